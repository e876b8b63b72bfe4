// The module's core started in this process against a real vxhost: the
// compiled resources are loaded as a ModuleSession would load them, and
// "Orb Interface"/"Startup" goes through the module's own entry logic, so
// the module's suite globals, plug-in object and menu items are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/loaded_modules.h"
#include "dialog/dialog_manager.h"
#include "framework/entry.h"
#include "loader/module_resources.h"
#include "loader/res_file.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"

class InProcessModule {
public:
    InProcessModule() {
        vx::OfferAllSuites(host);
        std::ifstream in(FORMIX_RES_PATH, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        vx::ResourceSet resources;
        std::string error;
        EXPECT_TRUE(vx::ParseResFile(bytes.data(), bytes.size(), FORMIX_RES_PATH, &resources, &error)) << error;
        EXPECT_TRUE(host.Get<vx::ModuleResources>().Load(resources, FORMIX_RES_PATH, &error)) << error;
        pluginRef = host.Get<vx::LoadedModules>().plugins.Add(
            std::make_unique<vx::LoadedModule>(vx::LoadedModule{FORMIX_RES_PATH, "Formix v2"}));
        host.Get<vx::PreferenceStore>().SetReporter(nullptr);
        header.plugin = pluginRef;
        header.basic = host.basicSuite();
        started = ModuleMain(kVxCallerOrbInterface, kVxSelectorStartup, &header);
        EXPECT_EQ(started, 0) << "the module did not start in-process";
    }
    ~InProcessModule() {
        if (started == 0) ModuleMain(kVxCallerOrbInterface, kVxSelectorShutdown, &header);
    }

    vx::dialog::DialogManager &Dialogs() { return host.Get<vx::dialog::DialogManager>(); }
    // The next modal run plays these actions (JSON array, as in a script file).
    void Script(const std::string &actions) {
        vx::dialog::UserScript script;
        std::string error;
        ASSERT_TRUE(vx::dialog::ParseUserScript(actions, "test script", &script, &error)) << error;
        Dialogs().SetScript(std::move(script));
    }
    size_t Calls(const char *suite, const char *operation) const {
        return const_cast<vx::Host &>(host).journal().Count(suite, operation);
    }
    std::string Problems() {
        std::string all;
        for (const vx::JournalEntry &entry : host.journal().Problems()) all += vx::FormatEntry(entry) + "\n";
        return all;
    }

    vx::Host host;
    VxPluginRef pluginRef = 0;
    VxMessageHeader header{};
    VxErr started = -1;
};
