// The base services of Plugin and the registration of FormixPlugin, run
// in-process against vxhost; the lifecycle through the loaded module is
// covered end to end in tests/loader/lifecycle_test.cpp.
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app_context_scope.h"
#include "framework/suite_set.h"
#include "support/in_process_module.h"
#include "recording_plugin.h"

namespace {

// Records the hooks of the base services.
class HookPlugin : public Plugin {
public:
    using Plugin::Plugin;
    std::vector<std::string> hooks;
    std::vector<Plugin *> published;
    // A value other than 0 makes StartupPlugin end with that code before OnLoaded.
    VxErr startedAnswer = 0;
    VxErr OnStarted() override {
        hooks.push_back("OnStarted");
        return startedAnswer;
    }
    VxErr OnLoaded() override {
        hooks.push_back("OnLoaded");
        return 5;  // not used by the caller
    }
    VxErr OnUnloading() override {
        hooks.push_back("OnUnloading");
        return 5;
    }
    // Only records what it is given, so the last entry shows whether the object or null was
    // published most recently.
    VxErr SetGlobal(Plugin *object) override {
        published.push_back(object);
        return 0;
    }
};

using PluginServicesTest = ModuleHostTest;

TEST_F(PluginServicesTest, StartupNamesThePluginAndRegistersTheStartedNotifier) {
    HookPlugin plugin(pluginRef);
    std::strcpy(plugin.name, "Tester");
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    EXPECT_EQ(plugin.published, std::vector<Plugin *>{&plugin});
    // The order matters: OnStarted can still refuse the start, and OnLoaded follows only after it
    // has succeeded.
    EXPECT_EQ(plugin.hooks, (std::vector<std::string>{"OnStarted", "OnLoaded"}));
    EXPECT_EQ(Records().pluginNames[pluginRef], "Tester");
    const std::vector<VxRef> notifiers = Records().NotifiersOfType(kVxApplicationStartedNotifier);
    ASSERT_EQ(notifiers.size(), 1u);
    EXPECT_EQ(Records().notifiers.Get(notifiers[0])->name, "Tester App Started Notifier");
    EXPECT_EQ(gSuiteRefCount, 1);
    plugin.ShutdownPlugin(&header);
    EXPECT_EQ(plugin.suites, nullptr);
    EXPECT_EQ(plugin.published.back(), nullptr);
    // Shutdown must give back every suite that the start acquired, not merely drop the pointer to
    // the set.
    EXPECT_TRUE(host.suites().HeldSuites().empty());
}

TEST_F(PluginServicesTest, NotifierNameOfALongNameStaysBounded) {
    HookPlugin plugin(pluginRef);
    std::memset(plugin.name, 'N', sizeof plugin.name);  // no terminator in the field
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    const std::vector<VxRef> notifiers = Records().NotifiersOfType(kVxApplicationStartedNotifier);
    ASSERT_EQ(notifiers.size(), 1u);
    // All 256 bytes of the field are used and reading stops there, so the suffix follows directly
    // even though no terminator was found.
    EXPECT_EQ(Records().notifiers.Get(notifiers[0])->name, std::string(256, 'N') + " App Started Notifier");
    plugin.ShutdownPlugin(&header);
}

TEST_F(PluginServicesTest, FailedOnStartedEndsTheStartWithoutOnLoaded) {
    HookPlugin plugin(pluginRef);
    plugin.startedAnswer = 321;
    EXPECT_EQ(plugin.StartupPlugin(&header), 321);
    EXPECT_EQ(plugin.hooks, std::vector<std::string>{"OnStarted"});
    EXPECT_NE(plugin.suites, nullptr) << "a start failing after the suites keeps them";
    // The failed start still holds its suites, so the test has to shut the plugin down to give
    // them back.
    plugin.ShutdownPlugin(&header);
}

TEST_F(PluginServicesTest, StartupWithItsSetMemoryRefusedIsOutOfMemory) {
    HookPlugin plugin(pluginRef);
    vx::FaultRule rule;
    rule.suite = "Basic Suite";
    // The suite set itself lives in host memory. Refusing that block ends the start before any set
    // is counted, hence the null pointer and the count of 0.
    rule.operation = "AllocateHostBlock";
    host.faults().AddRule(rule);
    EXPECT_EQ(plugin.StartupPlugin(&header), kVxErrNoMemory);
    EXPECT_EQ(plugin.suites, nullptr);
    EXPECT_EQ(gSuiteRefCount, 0);
}

TEST_F(PluginServicesTest, UnloadReleasesAndReloadAcquiresAgain) {
    HookPlugin plugin(pluginRef);
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    plugin.hooks.clear();
    // OnUnloading answers 5, but the unload still reports 0: the hook cannot stop it.
    EXPECT_EQ(plugin.UnloadPlugin(&header), 0);
    EXPECT_EQ(plugin.hooks, std::vector<std::string>{"OnUnloading"});
    EXPECT_EQ(plugin.published.back(), nullptr);
    EXPECT_EQ(plugin.suites, nullptr);
    EXPECT_TRUE(host.suites().HeldSuites().empty());

    EXPECT_EQ(plugin.ReloadPlugin(&header), 0);
    EXPECT_EQ(plugin.published.back(), &plugin);
    EXPECT_NE(plugin.suites, nullptr);
    EXPECT_EQ(Held(kVxArtSuite, kVxArtSuiteVersion), 1);
    // The list was not cleared between the two calls, so it shows both hooks in order, and that a
    // reload does not run OnStarted again.
    EXPECT_EQ(plugin.hooks, (std::vector<std::string>{"OnUnloading", "OnLoaded"}));
    plugin.ShutdownPlugin(&header);
}

TEST_F(PluginServicesTest, ReloadWithoutUnloadKeepsTheSet) {
    HookPlugin plugin(pluginRef);
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    SuiteSet *set = plugin.suites;
    // Taken after the start as a baseline. An equal count after the reload proves that no suite
    // was requested a second time.
    const size_t asks = host.journal().Count("Basic Suite", "AcquireHostSuite");
    gSuiteRefCount = 7;  // whatever happened meanwhile, a reload makes it 1
    plugin.hooks.clear();
    EXPECT_EQ(plugin.ReloadPlugin(&header), 0);
    EXPECT_EQ(plugin.suites, set);
    EXPECT_EQ(gSuiteRefCount, 1);
    EXPECT_EQ(host.journal().Count("Basic Suite", "AcquireHostSuite"), asks);
    EXPECT_EQ(plugin.hooks, std::vector<std::string>{"OnLoaded"});
    plugin.ShutdownPlugin(&header);
    // This depends on the count being back at 1: the single shutdown is then the last user and
    // releases everything, despite the 7 set above.
    EXPECT_TRUE(host.suites().HeldSuites().empty());
}

TEST_F(PluginServicesTest, RefusedReloadLeavesTheObjectWithoutSuites) {
    HookPlugin plugin(pluginRef);
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    plugin.UnloadPlugin(&header);
    // Refusing one suite must undo the whole set: the suites already acquired are released and
    // their global pointers, such as gArtSuite, become null again.
    host.faults().RefuseSuite(kVxMenuSuite, kVxMenuSuiteVersion, VX_FOURCC('N', 'O', 'P', 'E'));
    EXPECT_EQ(plugin.ReloadPlugin(&header), VX_FOURCC('N', 'O', 'P', 'E'));
    EXPECT_EQ(plugin.suites, nullptr);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
    EXPECT_EQ(gArtSuite, nullptr);
}

TEST_F(PluginServicesTest, OnlyTheFirstLockAndTheLastUnlockCallTheHost) {
    HookPlugin plugin(pluginRef);
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    // Each row gives the state expected after one SetLocked call. The acquires and releases are
    // running totals since the start of the test, not calls made by that step.
    struct Step {
        bool lock;
        int32_t count;
        size_t acquires;
        size_t releases;
    };
    // The second lock only raises the count from 1 to 2, and the first unlock only lowers it. The
    // release comes on the step from 1 to 0, the surplus unlock stays at 0, and the next lock
    // acquires anew.
    const Step steps[] = {
        {false, 0, 0, 0},  // an unlock without a lock changes nothing
        {true, 1, 1, 0},  {true, 2, 1, 0}, {false, 1, 1, 0}, {false, 0, 1, 1},
        {false, 0, 1, 1}, {true, 1, 2, 1},
    };
    for (const Step &step : steps) {
        EXPECT_EQ(plugin.SetLocked(step.lock), 0);
        EXPECT_EQ(plugin.lockCount, step.count);
        EXPECT_EQ(host.journal().Count(kVxOrbAccessSuite, "AcquirePluginAccess"), step.acquires);
        EXPECT_EQ(host.journal().Count(kVxOrbAccessSuite, "ReleasePluginAccess"), step.releases);
        // The access reference is nonzero exactly while at least one lock is open, so it can never
        // be released twice.
        EXPECT_EQ(plugin.accessRef != 0, step.count > 0);
    }
    // The table ends with a lock, so one access is still open and has to be released before the
    // shutdown.
    EXPECT_EQ(Records().accesses.Live(), 1u);
    plugin.SetLocked(false);
    EXPECT_EQ(Records().accesses.Live(), 0u);
    plugin.ShutdownPlugin(&header);
}

TEST_F(PluginServicesTest, AboutShowsTitleAndTextOfList16600) {
    HookPlugin plugin(pluginRef);
    ASSERT_EQ(plugin.StartupPlugin(&header), 0);
    // Only the text is replaced. The title expected below comes from the module's own compiled
    // resources.
    host.Get<vx::ModuleResources>().SetString(16602, "Credit line");
    EXPECT_EQ(plugin.About(&header), 0);
    ASSERT_EQ(Records().aboutBoxes.size(), 1u);
    EXPECT_EQ(Records().aboutBoxes[0].title, "Formix");
    EXPECT_EQ(Records().aboutBoxes[0].text, "Credit line");
    plugin.ShutdownPlugin(&header);
}

TEST_F(PluginServicesTest, NotifierHandlingRunsInOneApplicationContext) {
    // Notes how deep the host's context stack is inside each of the two handlers that one started
    // notification reaches.
    class ContextProbe : public RecordingPlugin {
    public:
        vx::PluginRecords *records = nullptr;
        std::vector<size_t> depths;
        VxErr ApplicationStarted() override {
            depths.push_back(records->contextStack.size());
            return 0;
        }
        VxErr Notify(void *) override {
            depths.push_back(records->contextStack.size());
            return 0;
        }
    };
    ContextProbe plugin;
    plugin.pluginRef = pluginRef;
    plugin.records = &Records();
    // StartupPlugin is not run here, so the test makes the suite set itself. The context calls go
    // through suites that this set acquires.
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    plugin.suites = set;
    VxNotifierMessage message = {};
    message.d = header;
    message.type = kVxApplicationStartedNotifier;
    EXPECT_EQ(plugin.Dispatch("VX Notifier", "VX Notify", &message), 0);
    // Both handlers see a depth of 1. A context for each would show in the journal as two enters,
    // and a nested one as a depth of 2.
    EXPECT_EQ(plugin.depths, (std::vector<size_t>{1, 1}));
    EXPECT_TRUE(Records().contextStack.empty());
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "EnterAppContext"), 1u);
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "LeaveAppContext"), 1u);
    EXPECT_TRUE(host.journal().Problems().empty());
    DeleteSuiteSet(set);
    // The set is already deleted, so the object must not keep a pointer to it.
    plugin.suites = nullptr;
}

TEST_F(PluginServicesTest, ContextIsLeftEvenWhenEnterFailed) {
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    vx::FaultRule rule;
    rule.suite = kVxContextSuite;
    rule.operation = "EnterAppContext";
    host.faults().AddRule(rule);
    {
        // The inner block ends the scope's life, so that its leave call is in the journal before
        // the count is read.
        AppContextScope scope(pluginRef);
        EXPECT_EQ(scope.context, 0u);
    }
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "LeaveAppContext"), 1u);
    DeleteSuiteSet(set);
}

// ---- main's own handling, in-process ----

using EntryTest = ModuleHostTest;

TEST_F(EntryTest, StartupRegistersTheEffectAndItsMenuItems) {
    ASSERT_EQ(Main("Orb Interface", "Startup"), 0);
    // The globals slot is untyped and Object returns the base class. The dynamic cast proves that
    // Startup created the derived plugin.
    auto *object = dynamic_cast<FormixPlugin *>(Object());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(gPluginObject, object);
    EXPECT_STREQ(object->name, "Formix v2");
    EXPECT_NE(object->defaultParams, nullptr);
    EXPECT_EQ(Records().pluginNames[pluginRef], "Formix v2");
    const std::vector<VxRef> notifiers = Records().NotifiersOfType(kVxApplicationStartedNotifier);
    ASSERT_EQ(notifiers.size(), 1u);
    EXPECT_EQ(Records().notifiers.Get(notifiers[0])->name, "Formix v2 App Started Notifier");

    const vx::LiveEffectRecord *effect = Records().liveEffects.Get(object->liveEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->plugin, pluginRef);
    EXPECT_EQ(effect->name, "Norvale Formix");
    EXPECT_EQ(effect->title, "Shape");
    EXPECT_EQ(effect->majorVersion, 1u);
    EXPECT_EQ(effect->minorVersion, 0u);
    EXPECT_EQ(effect->preferredInputs, 0x0002FFFFu);
    EXPECT_EQ(effect->styleFilterFlags, 0x00030001u);

    // The items are looked up by kind, so the expected menu order does not depend on the numeric
    // values of ShapeKind.
    const std::vector<VxRef> order = {object->menuItems[ShapeKind::Rectangle],
                                      object->menuItems[ShapeKind::RoundedRectangle],
                                      object->menuItems[ShapeKind::Ellipse]};
    EXPECT_EQ(Records().menuItemOrder, order);
    const std::pair<const char *, const char *> items[] = {
        {"Rectangle", "&Rectangle..."},
        {"Rounded Rectangle", "Roun&ded Rectangle..."},
        {"Ellipse", "&Ellipse..."},
    };
    for (size_t i = 0; i < 3; ++i) {
        const vx::MenuItemRecord *item = Records().menuItems.Get(order[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->effect, object->liveEffect);
        EXPECT_EQ(item->itemName, items[i].first);
        EXPECT_EQ(item->itemText, items[i].second);
        EXPECT_EQ(item->groupTitle, "Con&vert to Shape");
        EXPECT_EQ(item->options, 0xF0000000u);
    }
    const VxRef group = Records().GroupOfTitle("Con&vert to Shape");
    ASSERT_NE(group, 0u);
    EXPECT_EQ(Records().menuGroups.Get(group)->options & 1u, 0u) << "bit 0 of the group's options is cleared";

    EXPECT_EQ(Main("Orb Interface", "Shutdown"), 0);
    // Shutdown has to empty the slot, or the next call would be given a destroyed object.
    EXPECT_EQ(header.globals, nullptr);
}

TEST_F(EntryTest, DispatchedCodesReachTheHostAndAreReportedOnce) {
    // An object of the test's own class stands in the globals slot.
    struct Answering : RecordingPlugin {
        std::vector<VxErr> reported;
        // Replaces the user-facing report with a list, so the test can count the codes that main
        // passes on.
        void ReportError(VxErr code, const char *, const char *, void *) override { reported.push_back(code); }
    } plugin;
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    plugin.suites = set;
    header.globals = &plugin;

    // Not handled is an answer meant for main alone: the host gets 0 and nothing is reported.
    plugin.answer = kVxErrNotHandled;
    EXPECT_EQ(Main("VX Live Effect", "VX Live Effect Go Live"), 0);
    plugin.answer = 0;
    EXPECT_EQ(Main("VX Live Effect", "VX Live Effect Go Live"), 0);
    plugin.answer = 4321;
    EXPECT_EQ(Main("VX Live Effect", "VX Live Effect Go Live"), 4321);
    // The object would still answer 4321, so the 0 shows that an unknown caller and selector never
    // get as far as that answer.
    EXPECT_EQ(Main("Nobody", "Nothing"), 0);
    EXPECT_EQ(plugin.reported, std::vector<VxErr>{4321});

    plugin.suites = nullptr;  // unloaded: nothing but Reload and Shutdown reaches the object
    plugin.calls.clear();
    EXPECT_EQ(Main("VX Live Effect", "VX Live Effect Go Live"), 0);
    EXPECT_TRUE(plugin.calls.empty());
    // The object is a local of this test while the header belongs to the fixture, so the slot must
    // not outlive it.
    header.globals = nullptr;
    DeleteSuiteSet(set);
}

TEST_F(EntryTest, NoExceptionLeavesMain) {
    struct Throwing : RecordingPlugin {
        VxErr GoLive(void *) override { throw std::runtime_error("escaped"); }
    } plugin;
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    plugin.suites = set;
    header.globals = &plugin;
    // An exception from a handler is turned into the out-of-memory code, because the host is
    // called through a plain function interface.
    EXPECT_EQ(Main("VX Live Effect", "VX Live Effect Go Live"), kVxErrNoMemory);
    // An exception in an ordinary call leaves the object in place. Only a failed start destroys
    // it.
    EXPECT_EQ(header.globals, &plugin);
    plugin.suites = nullptr;
    header.globals = nullptr;
    DeleteSuiteSet(set);
}

// A host whose NamePlugin fails: by a code, or by throwing out of the callback.
struct FailingNamePlugin {
    // These are static because the suite callbacks carry no context argument. The real basic suite
    // is kept so that Acquire can forward to it.
    static inline const VxBasicSuite *host = nullptr;
    static inline bool throws = false;
    static VxErr VXAPI Name(VxPluginRef, const char *) {
        if (throws) throw std::runtime_error("the host's callback failed");
        return VX_FOURCC('N', 'A', 'M', 'E');
    }
    static constexpr VxOrbPluginsSuite kSuite = {Name};
    // The real host is asked first, so its acquisition counts stay correct. Only then is the table
    // of the one suite exchanged, and a refusal is passed on unchanged.
    static VxErr VXAPI Acquire(const char *name, int32_t version, const void **suite) {
        const VxErr code = host->AcquireHostSuite(name, version, suite);
        if (code == 0 && std::string(name) == kVxOrbPluginsSuite) *suite = &kSuite;
        return code;
    }
};

// However the start fails, the half-started object is destroyed and the globals slot emptied.
TEST_F(EntryTest, AStartEndedByAnExceptionIsAFailedStart) {
    // Indexed by throws: element 0 is the start ended by a code, element 1 the one ended by an
    // exception.
    size_t liveAfterFailure[2] = {};
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "answers a code");
        // The previous round leaves its suites held, so the globals have to be cleared for the
        // second start to acquire through its own basic suite.
        ResetModuleGlobals();
        // A copy, so that replacing one entry does not change the host's own table.
        VxBasicSuite failing = *host.basicSuite();
        FailingNamePlugin::host = host.basicSuite();
        FailingNamePlugin::throws = throws;
        failing.AcquireHostSuite = FailingNamePlugin::Acquire;
        header = {0, pluginRef, nullptr, &failing};
        // Measured anew in each round, because the block left by the first round is still live
        // during the second.
        const size_t liveBefore = host.blocks().Stats().liveBlocks;
        // The two rounds fail with different codes, so only the failure itself is checked.
        EXPECT_NE(Main("Orb Interface", "Startup"), 0);
        EXPECT_EQ(header.globals, nullptr);
        EXPECT_EQ(gPluginObject, nullptr);
        liveAfterFailure[throws] = host.blocks().Stats().liveBlocks - liveBefore;
    }
    // Only the suite set stays behind, as after any start that failed once the suites were held.
    EXPECT_EQ(liveAfterFailure[0], 1u);
    EXPECT_EQ(liveAfterFailure[1], liveAfterFailure[0]);
}

TEST_F(EntryTest, EveryCallKeepsTheLatestBasicSuite) {
    // The copy has the same contents at another address, so comparing pointers shows that main
    // stored the header's suite again. No object exists here, so this happens even for a call that
    // nothing handles.
    VxBasicSuite other = *host.basicSuite();
    header.basic = &other;
    EXPECT_EQ(Main("VX Tool", "VX Select"), 0);
    EXPECT_EQ(gBasicSuite, &other);
}

}  // namespace
