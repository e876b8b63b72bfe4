// An in-process vxhost serving the module's static core: every suite
// offered, one loaded-module record for the plug-in reference, the module's
// compiled resources, and a calendar clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/loaded_modules.h"
#include "core/plugin_records.h"
#include "effect/formix_plugin.h"
#include "framework/entry.h"
#include "framework/error_reporting.h"
#include "framework/module_memory.h"
#include "framework/suite_tables.h"
#include "loader/module_resources.h"
#include "loader/res_file.h"
#include "suites/suite_catalog.h"

// Every module global back to its state at load.
inline void ResetModuleGlobals() {
    // Copying the bytes of a null pointer clears a slot without having to name the type of suite
    // pointer it holds.
    const void *null = nullptr;
    for (size_t i = 0; i < kRequiredSuiteCount; ++i) std::memcpy(kRequiredSuites[i].suiteSlot, &null, sizeof null);
    // The required suites are walked by count, but this table ends at a row whose name is null.
    for (const SuiteImport *row = kMainSuites; row->suiteName != nullptr; ++row) {
        std::memcpy(row->suiteSlot, &null, sizeof null);
    }
    gSuiteRefCount = 0;
    gBasicSuite = nullptr;
    gPluginObject = nullptr;
}

// Each test gets a new fixture and so a new host, but the module's globals outlive both. They are
// therefore reset before and after every test.
class ModuleHostTest : public testing::Test {
protected:
    // The clock is installed as a plain function without access to the fixture, so the time lives
    // in a static. A test moves it by assigning to the returned reference, and SetUp puts it back
    // to 1000000.
    static int64_t &Now() {
        static int64_t now = 1000000;
        return now;
    }
    static int64_t TestClock() { return Now(); }

    void SetUp() override {
        ResetModuleGlobals();
        vx::OfferAllSuites(host);
        auto module = std::make_unique<vx::LoadedModule>();
        module->path = FORMIX_MODULE_PATH;
        module->pluginName = "Formix v2";
        pluginRef = host.Get<vx::LoadedModules>().plugins.Add(std::move(module));
        ASSERT_NE(pluginRef, 0u);
        LoadModuleResources();
        // The globals slot starts null, as for a module that has not been started. The header
        // needs the reference just handed out by Add.
        header = {0, pluginRef, nullptr, host.basicSuite()};
        // Set here as well as in the header, so that tests calling plugin methods directly,
        // without ModuleMain, can still reach the host.
        gBasicSuite = host.basicSuite();
        Now() = 1000000;
        SetCalendarClock(TestClock);
    }

    void TearDown() override {
        SetCalendarClock(nullptr);
        // The host member is still alive here. Clearing the globals now keeps them from pointing
        // into it once the fixture is destroyed.
        ResetModuleGlobals();
    }

    void LoadModuleResources() {
        std::ifstream in(FORMIX_RES_PATH, std::ios::binary);
        ASSERT_TRUE(in) << FORMIX_RES_PATH;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        vx::ResourceSet set;
        std::string error;
        ASSERT_TRUE(vx::ParseResFile(bytes.data(), bytes.size(), FORMIX_RES_PATH, &set, &error)) << error;
        ASSERT_TRUE(host.Get<vx::ModuleResources>().Load(set, FORMIX_RES_PATH, &error)) << error;
    }

    // Every call passes the same header, so the object that Startup leaves in the globals slot is
    // the one later calls receive.
    VxErr Main(const char *caller, const char *selector) { return ModuleMain(caller, selector, &header); }
    Plugin *Object() const { return static_cast<Plugin *>(header.globals); }

    vx::PluginRecords &Records() { return host.Get<vx::PluginRecords>(); }
    std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const auto &alert : Records().alerts) texts.push_back(alert.text);
        return texts;
    }
    // How often the module asked the host for that suite.
    size_t AskedFor(const std::string &name, int32_t version) {
        // The journal keeps arguments as text, so this must match its spelling exactly, quotes and
        // spacing included.
        const std::string arguments = "name=\"" + name + "\" version=" + std::to_string(version);
        size_t count = 0;
        for (const auto &entry : host.journal().Entries()) {
            if (entry.operation == "AcquireHostSuite" && entry.arguments == arguments) ++count;
        }
        return count;
    }
    // Counts what is held at this moment, whereas AskedFor also counts requests whose suites were
    // released since.
    int Held(const std::string &name, int32_t version) { return host.suites().AcquisitionCount(name, version); }

    vx::Host host;
    VxPluginRef pluginRef = 0;
    VxMessageHeader header{};
};
