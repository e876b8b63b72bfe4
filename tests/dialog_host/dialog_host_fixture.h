// A host with every suite offered and the built module's resources loaded
// (layout 16000, menu 16000, strings), for driving the dialog manager through
// its suites from C callbacks the way a module does.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/loaded_modules.h"
#include "dialog/dialog_manager.h"
#include "host/kiva_dialog_suite.h"
#include "host/kiva_entry_suite.h"
#include "host/kiva_item_suite.h"
#include "host/kiva_list_suite.h"
#include "host/kiva_notifier_suite.h"
#include "host/kiva_tracker_suite.h"
#include "loader/module_resources.h"
#include "loader/res_file.h"
#include "suites/suite_catalog.h"

namespace dialog_host_test {

// Prepares a vx::Host for dialog tests. LoadBuiltResources reads the built resource file, parses
// it into a ResourceSet and loads that into the host's ModuleResources, from which
// ReadModuleLayout then takes layout 16000, or an empty string if there is none. DialogHostTest
// does the loading in SetUp, fetches the suite tables and registers a plug-in, so its tests can
// call the suites directly and look at the host's journal afterwards.
inline std::string ReadModuleLayout(vx::Host &host) {
    auto layout = host.Get<vx::ModuleResources>().Layout(16000);
    return layout ? *layout : std::string();
}

inline void LoadBuiltResources(vx::Host &host) {
    std::ifstream in(FORMIX_RES_PATH, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << FORMIX_RES_PATH;
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vx::ResourceSet set;
    std::string error;
    ASSERT_TRUE(vx::ParseResFile(bytes.data(), bytes.size(), FORMIX_RES_PATH, &set, &error)) << error;
    ASSERT_TRUE(host.Get<vx::ModuleResources>().Load(set, FORMIX_RES_PATH, &error)) << error;
}

// A plug-in reference of a module the host has loaded (the dialog suites check it).
inline VxPluginRef LoadedPlugin(vx::Host &host) {
    return host.Get<vx::LoadedModules>().plugins.Add(std::make_unique<vx::LoadedModule>());
}

class DialogHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The suites are offered first because the Table calls below look them up in the host.
        vx::OfferAllSuites(host);
        LoadBuiltResources(host);
        dlg = Table<KivaDialogSuite>(kKivaDialogSuite, kKivaDialogSuiteVersion);
        item = Table<KivaItemSuite>(kKivaItemSuite, kKivaItemSuiteVersion);
        list = Table<KivaListSuite>(kKivaListSuite, kKivaListSuiteVersion);
        entry = Table<KivaEntrySuite>(kKivaEntrySuite, kKivaEntrySuiteVersion);
        notifier = Table<KivaNotifierSuite>(kKivaNotifierSuite, kKivaNotifierSuiteVersion);
        tracker = Table<KivaTrackerSuite>(kKivaTrackerSuite, kKivaTrackerSuiteVersion);
        plugin = LoadedPlugin(host);
    }
    template <class T>
    const T *Table(const char *name, int32_t version) {
        // The cast is unchecked, so T has to be the struct that belongs to this name and version.
        auto table = static_cast<const T *>(host.suites().Table(name, version));
        // ASSERT_NE cannot be used in a function that returns a value, so a missing table is
        // reported here and the null pointer is still returned.
        EXPECT_NE(table, nullptr) << name;
        return table;
    }
    vx::dialog::DialogManager &manager() { return host.Get<vx::dialog::DialogManager>(); }
    void Script(const std::string &json) {
        vx::dialog::UserScript script;
        std::string error;
        // A script that does not parse fails the test here and leaves the manager's script unset.
        ASSERT_TRUE(vx::dialog::ParseUserScript(json, "test script", &script, &error)) << error;
        manager().SetScript(std::move(script));
    }
    std::vector<vx::JournalEntry> Problems() { return host.journal().Problems(); }

    vx::Host host;
    VxPluginRef plugin = 0;
    const KivaDialogSuite *dlg = nullptr;
    const KivaItemSuite *item = nullptr;
    const KivaListSuite *list = nullptr;
    const KivaEntrySuite *entry = nullptr;
    const KivaNotifierSuite *notifier = nullptr;
    const KivaTrackerSuite *tracker = nullptr;
};

}  // namespace dialog_host_test
