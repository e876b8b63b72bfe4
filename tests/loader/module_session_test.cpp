// Opening modules: what is checked before any code is mapped, and the
// reload copies a session makes. (The lifecycle itself is in lifecycle_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "host/live_effect_suite.h"
#include "host/menu_suite.h"
#include "image_builders.h"
#include "loader/module_file.h"
#include "loader/module_resources.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

using namespace loader_test;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("loader-test-" + std::to_string(::getpid()) +
                                             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Write(const std::string &name, const Bytes &bytes) const {
        const fs::path p = path_ / name;
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }

private:
    fs::path path_;
};

Bytes ModuleBytes() {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(vx::ReadFileBytes(FORMIX_MODULE_PATH, &bytes, &error)) << error;
    return bytes;
}

// The built module with the entry point its property list names changed; code and exports stay as built.
Bytes WithEntryPointNamed(const char (&name)[5]) {
    Bytes bytes = ModuleBytes();
    // 'wx86' as stored: vendor "LVRN", key "68xw", id 0, length 8, then the text.
    const Bytes header{'L', 'V', 'R', 'N', '6', '8', 'x', 'w', 0, 0, 0, 0, 8, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
    EXPECT_NE(at, bytes.end()) << "no 'wx86' property in the built module";
    if (at != bytes.end()) std::copy(name, name + 4, at + 16);
    return bytes;
}

struct OpenCase {
    const char *what;
    Bytes (*make)();
    const char *expected;  // part of the error, after the file name
};

class ModuleSessionOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ModuleSessionOpen, RefusesBeforeMappingCodeAndNamesTheFile) {
    TempDir dir;
    const std::string path = dir.Write("broken.vxp", GetParam().make());
    vx::Host host;
    vx::ModuleSession session(host);
    vx::OfferAllSuites(host);
    std::string error;
    EXPECT_FALSE(session.Open(path, &error));
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(session.state(), vx::ModuleSession::State::Closed);
    EXPECT_EQ(session.Range().base, 0u);
    EXPECT_EQ(session.Send("Orb Interface", "Startup"), vx::kHostErrBadState);
    EXPECT_EQ(host.Get<vx::ModuleResources>().String(16001), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSessionOpen,
    ::testing::Values(
        OpenCase{"not a module", [] { return Bytes{'t', 'e', 'x', 't'}; }, "not a module"},
        // Not loadable code at all: were code mapped first, the error would come from the system loader.
        OpenCase{"no property list",
                 [] { return BuildElf(true, {{".vxres", BuildRes({{Id("EXVW"), Id(16000), 0x409, Bytes{'x'}}})}}); },
                 "no plug-in property list (resource PIPL 1)"},
        OpenCase{"broken property list",
                 [] {
                     auto props = GoodProperties();
                     props[1].vendor = Code("ACME");
                     return BuildElf(false, {{".vxres", BuildRes({{Id("PIPL"), Id(1), 0x409, BuildPropertyList(props)}})}});
                 },
                 "PIPL 1: property list: property 2 'ivrs' at offset 30 has vendor 'ACME'"},
        OpenCase{"entry point not exported", [] { return WithEntryPointNamed("mxin"); },
                 "the entry point 'mxin' named by the property list is not exported"}),
    [](const ::testing::TestParamInfo<OpenCase> &info) {
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(ModuleSession, EachReloadMapsAFreshCopyElsewhereAndTheCopiesGoWithTheSession) {
    std::vector<std::string> copies;
    {
        vx::Host host;
        vx::ModuleSession session(host);
        vx::OfferAllSuites(host);
        std::string error;
        ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
        EXPECT_EQ(host.Get<vx::ModuleResources>().Properties()->pluginName, "Formix v2");
        ASSERT_EQ(session.Startup(), 0);
        void *object = session.Globals();
        VxErr result = -1;
        EXPECT_FALSE(session.Reload(&result, &error));  // still loaded
        EXPECT_NE(error.find("unload it first"), std::string::npos) << error;
        std::vector<uintptr_t> bases{session.Range().base};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(session.Unload(&result, &error)) << error;
            EXPECT_EQ(session.Send("VX Tool", "VX Reselect"), vx::kHostErrBadState);
            EXPECT_NE(session.LastError().find("not loaded"), std::string::npos) << session.LastError();
            ASSERT_TRUE(session.Reload(&result, &error)) << error;
            EXPECT_EQ(result, 0);
            EXPECT_EQ(session.PreviousRange().base, bases.back());
            bases.push_back(session.Range().base);
            EXPECT_NE(bases.back(), bases[bases.size() - 2]);
            copies.push_back(session.CodePath());
            EXPECT_NE(session.CodePath(), FORMIX_MODULE_PATH);
            EXPECT_TRUE(fs::exists(session.CodePath()));
            EXPECT_EQ(session.Globals(), object);
            EXPECT_EQ(session.Send("VX Tool", "VX Reselect"), 0);
        }
        EXPECT_EQ(session.Send("VX Tool", "VX Reselect", nullptr), vx::kHostErrBadArgument);
        EXPECT_EQ(session.Reloads(), 2);
        EXPECT_NE(copies[0], copies[1]);
        EXPECT_EQ(session.Shutdown(), 0);
    }
    for (const std::string &copy : copies) EXPECT_FALSE(fs::exists(copy)) << copy;
}

// A bare file name means the file in the current folder, for the code as for the resources.
TEST(ModuleSession, ABareFileNameLoadsTheCodeOfThatFile) {
    TempDir dir;
    const std::string copy = dir.Write("formix-bare.vxp", ModuleBytes());
    const fs::path before = fs::current_path();
    fs::current_path(fs::path(copy).parent_path());
    vx::Host host;
    vx::ModuleSession session(host);
    vx::OfferAllSuites(host);
    std::string error;
    const bool opened = session.Open("formix-bare.vxp", &error);
    fs::current_path(before);
    ASSERT_TRUE(opened) << error;
    EXPECT_TRUE(fs::path(session.CodePath()).is_absolute()) << session.CodePath();
    EXPECT_EQ(fs::path(session.CodePath()).filename(), "formix-bare.vxp");
    EXPECT_EQ(session.Startup(), 0);
    EXPECT_EQ(session.Shutdown(), 0);
}

// The caller and selector of every message the journal holds, oldest first.
std::vector<std::string> MessagesSent(vx::Host &host) {
    std::vector<std::string> sent;
    for (const vx::JournalEntry &entry : host.journal().Entries())
        if (entry.suite == "Module") sent.push_back(entry.arguments);
    return sent;
}

// The journal keeps the names of a message a caller sent as they were, though the caller's
// text changes after the call; the host's own names are shown the same way.
TEST(ModuleSession, TheJournalKeepsTheNamesOfEachMessage) {
    vx::Host host;
    vx::ModuleSession session(host);
    vx::OfferAllSuites(host);
    std::string error;
    ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
    ASSERT_EQ(session.Startup(), 0);
    std::string caller = "VX Tool", selector = "VX Reselect";
    EXPECT_EQ(session.Send(caller.c_str(), selector.c_str()), 0);
    caller.assign(caller.size(), 'x');
    selector.assign(selector.size(), 'y');
    EXPECT_EQ(session.Shutdown(), 0);
    EXPECT_EQ(MessagesSent(host), (std::vector<std::string>{"caller=\"Orb Interface\" selector=\"Startup\"",
                                                            "caller=\"VX Notifier\" selector=\"VX Notify\"",
                                                            "caller=\"VX Tool\" selector=\"VX Reselect\"",
                                                            "caller=\"Orb Interface\" selector=\"Shutdown\""}));
}

TEST(ModuleSession, StartupDeliversTheStartedNotifierTheModuleRegistered) {
    vx::Host host;
    vx::ModuleSession session(host);
    vx::OfferAllSuites(host);
    std::string error;
    ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
    ASSERT_EQ(session.Startup(), 0);
    // Once main has answered Startup, the notifier follows within the same host step.
    EXPECT_EQ(MessagesSent(host), (std::vector<std::string>{"caller=\"Orb Interface\" selector=\"Startup\"",
                                                            "caller=\"VX Notifier\" selector=\"VX Notify\""}));
    EXPECT_EQ(host.journal().Count("VX Context Suite", "EnterAppContext"), 1u);
    EXPECT_EQ(session.Shutdown(), 0);
}

// How a module can stop before it is started again in the same process.
struct StopCase {
    const char *name;
    const char *failingSuite;      // null: a clean start and Shutdown
    const char *failingOperation;  // the registration refused on the first start
    uint32_t nth;
};

class Restart : public ::testing::TestWithParam<StopCase> {};

TEST_P(Restart, InOneProcessRegistersTheModuleAfresh) {
    vx::Host host;
    vx::ModuleSession session(host);
    vx::OfferAllSuites(host);
    std::string error;
    ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
    if (GetParam().failingSuite) {
        host.faults().AddRule(
            {GetParam().failingSuite, GetParam().failingOperation, vx::FaultRule::Mode::Nth, GetParam().nth, 108});
        ASSERT_NE(session.Startup(), 0);
        ASSERT_EQ(session.state(), vx::ModuleSession::State::Loaded);
    } else {
        ASSERT_EQ(session.Startup(), 0);
        ASSERT_EQ(session.Shutdown(), 0);
    }
    // The host forgot what the stopped module registered, as the module's own state did.
    const vx::PluginRecords &records = host.Get<vx::PluginRecords>();
    EXPECT_EQ(records.liveEffects.Live(), 0u);
    EXPECT_EQ(records.menuItems.Live(), 0u);
    EXPECT_TRUE(records.menuItemOrder.empty());
    EXPECT_EQ(records.notifiers.Live(), 0u);

    host.faults().Clear();
    EXPECT_EQ(session.Startup(), 0);
    EXPECT_EQ(session.state(), vx::ModuleSession::State::Running);
    EXPECT_EQ(records.liveEffects.Live(), 1u);
    EXPECT_EQ(records.menuItemOrder.size(), 3u);
    EXPECT_EQ(records.notifiers.Live(), 1u);
    EXPECT_TRUE(host.journal().Problems().empty()) << host.journal().Problems().size() << " misuse(s)";
    EXPECT_EQ(session.Shutdown(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, Restart,
    ::testing::Values(StopCase{"after_shutdown", nullptr, nullptr, 0},
                      StopCase{"after_a_failed_second_menu_item", kVxLiveEffectSuite, "AddEffectMenuItem", 2},
                      StopCase{"after_a_failed_menu_group", kVxMenuSuite, "SetMenuGroupOptions", 1},
                      StopCase{"after_a_failed_effect_registration", kVxLiveEffectSuite, "RegisterLiveEffect", 1}),
    [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A pair sent without a message of its own gets zeros behind the header: the module meets
// null references, which the host refuses, and never reads past the message. Go Live reads
// no parameters from a null dictionary and leaves the input alone.
struct ZeroedPair {
    const char *selector;
    VxErr expected;
    bool readsTheNullDictionary;
};

class ZeroedMessage : public ::testing::TestWithParam<ZeroedPair> {};

TEST_P(ZeroedMessage, GivesTheModuleNullReferences) {
    vx::Host host;
    vx::ModuleSession session(host);
    vx::OfferAllSuites(host);
    std::string error;
    ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
    ASSERT_EQ(session.Startup(), 0);
    host.journal().Clear();
    EXPECT_EQ(session.Send("VX Live Effect", GetParam().selector), GetParam().expected);
    const vx::JournalEntry *firstRead = nullptr;
    for (const vx::JournalEntry &e : host.journal().Entries())
        if (!firstRead && e.suite == "VX Dictionary Suite" && e.operation != "KeyForName") firstRead = &e;
    if (!GetParam().readsTheNullDictionary) {
        EXPECT_EQ(firstRead, nullptr) << vx::FormatEntry(*firstRead);
    } else {
        ASSERT_NE(firstRead, nullptr);
        EXPECT_NE(firstRead->arguments.find("=null"), std::string::npos) << vx::FormatEntry(*firstRead);
        EXPECT_EQ(firstRead->result, vx::kHostErrBadReference);
    }
    EXPECT_EQ(session.Shutdown(), 0);
}

INSTANTIATE_TEST_SUITE_P(LiveEffectPairs, ZeroedMessage,
                         ::testing::Values(ZeroedPair{"VX Live Effect Go Live", 0, false},
                                           ZeroedPair{"VX Live Effect Scale Parameters", vx::kHostErrBadReference, true},
                                           ZeroedPair{"VX Live Effect Interpolate Parameters", vx::kHostErrBadReference,
                                                      true}));

}  // namespace
