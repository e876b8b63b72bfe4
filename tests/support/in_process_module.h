// The module's core linked into the test and served by a real vxhost in this
// process: every suite offered, one loaded-module record for the plug-in
// reference, the module's compiled resources loaded as a ModuleSession would
// load them, the module's globals as they are at load, and a calendar clock
// the test sets. Tests then go through the module's own entry logic (Start,
// Main), so the suite globals, plug-in object and menu items are the real
// ones, or give the core its suites without starting it (AcquireSuites).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/loaded_modules.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "effect/formix_plugin.h"
#include "framework/entry.h"
#include "framework/error_reporting.h"
#include "framework/module_memory.h"
#include "framework/plugin.h"
#include "framework/suite_set.h"
#include "framework/suite_tables.h"
#include "loader/module_resources.h"
#include "loader/plugin_session.h"
#include "loader/res_file.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"
#include "support/dialog_script.h"

// Every module global back to its state at load.
inline void ResetModuleGlobals() {
    const void *null = nullptr;
    for (size_t i = 0; i < kRequiredSuiteCount; ++i) std::memcpy(kRequiredSuites[i].suiteSlot, &null, sizeof null);
    for (const SuiteImport *row = kMainSuites; row->suiteName != nullptr; ++row) {
        std::memcpy(row->suiteSlot, &null, sizeof null);
    }
    gSuiteRefCount = 0;
    gBasicSuite = nullptr;
    gPluginObject = nullptr;
}

class InProcessModule {
public:
    InProcessModule() {
        ResetModuleGlobals();
        vx::OfferAllSuites(host);
        pluginRef = host.Get<vx::LoadedModules>().plugins.Add(
            std::make_unique<vx::LoadedModule>(vx::LoadedModule{FORMIX_MODULE_PATH, "Formix v2"}));
        EXPECT_NE(pluginRef, 0u);
        LoadModuleResources();
        host.Get<vx::PreferenceStore>().SetReporter(nullptr);
        header = {0, pluginRef, nullptr, host.basicSuite()};
        gBasicSuite = host.basicSuite();
        Now() = 1000000;
        SetCalendarClock(TestClock);
    }
    ~InProcessModule() {
        if (started == 0) ModuleMain(kVxCallerOrbInterface, kVxSelectorShutdown, &header);
        host.faults().Clear();
        suites.reset();
        SetCalendarClock(nullptr);
        ResetModuleGlobals();
    }
    InProcessModule(const InProcessModule &) = delete;
    InProcessModule &operator=(const InProcessModule &) = delete;

    // "Orb Interface"/"Startup" through the module's entry; the module is shut down at the end.
    VxErr Start() {
        started = ModuleMain(kVxCallerOrbInterface, kVxSelectorStartup, &header);
        EXPECT_EQ(started, 0) << "the module did not start in-process";
        return started;
    }
    // Every suite of the module's tables acquired from the host by the module's own SuiteSet,
    // the module itself not started.
    void AcquireSuites() {
        suites = std::make_unique<SuiteSet>();
        EXPECT_EQ(suites->error, 0);
    }

    VxErr Main(const char *caller, const char *selector) { return ModuleMain(caller, selector, &header); }
    Plugin *Object() const { return static_cast<Plugin *>(header.globals); }

    // The calendar the module's error reporting reads.
    static int64_t &Now() {
        static int64_t now = 1000000;
        return now;
    }
    static int64_t TestClock() { return Now(); }

    vx::dialog::DialogManager &Dialogs() { return host.Get<vx::dialog::DialogManager>(); }
    // The next modal run plays these actions (JSON array, as in a script file).
    void Script(const std::string &actions) { ScriptNextModal(Dialogs(), actions); }

    vx::PluginRecords &Records() { return host.Get<vx::PluginRecords>(); }
    std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const auto &alert : Records().alerts) texts.push_back(alert.text);
        return texts;
    }
    size_t Calls(const char *suite, const char *operation) const {
        return const_cast<vx::Host &>(host).journal().Count(suite, operation);
    }
    std::string Problems() {
        std::string all;
        for (const vx::JournalEntry &entry : host.journal().Problems()) all += vx::FormatEntry(entry) + "\n";
        return all;
    }
    // How often the module asked the host for that suite.
    size_t AskedFor(const std::string &name, int32_t version) {
        const std::string arguments = "name=\"" + name + "\" version=" + std::to_string(version);
        size_t count = 0;
        for (const auto &entry : host.journal().Entries()) {
            if (entry.operation == "AcquireHostSuite" && entry.arguments == arguments) ++count;
        }
        return count;
    }
    int Held(const std::string &name, int32_t version) { return host.suites().AcquisitionCount(name, version); }

    vx::Host host;
    // Stands for the module where the host needs a module proxy; it loads no file.
    vx::ModuleSession session{host};
    VxPluginRef pluginRef = 0;
    VxMessageHeader header{};
    VxErr started = -1;
    std::unique_ptr<SuiteSet> suites;

private:
    void LoadModuleResources() {
        std::ifstream in(FORMIX_RES_PATH, std::ios::binary);
        ASSERT_TRUE(in) << FORMIX_RES_PATH;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        vx::ResourceSet set;
        std::string error;
        ASSERT_TRUE(vx::ParseResFile(bytes.data(), bytes.size(), FORMIX_RES_PATH, &set, &error)) << error;
        ASSERT_TRUE(host.Get<vx::ModuleResources>().Load(set, FORMIX_RES_PATH, &error)) << error;
    }
};

// A test whose fixture is the module in this process.
class ModuleHostTest : public testing::Test, public InProcessModule {};
