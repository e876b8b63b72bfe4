// The built module through its lifecycle: before startup, a start refused at
// each step, unload and reload, and what it leaves to the host at shutdown.
#include "support/module_session_fixture.h"

#include <algorithm>
#include <cctype>

#include "host/all_suites.h"
#include "suites/host_strings.h"

namespace vx {
namespace {

// Drives the built module through a simulated host and checks what each lifecycle step returns,
// registers, frees and leaves behind. The tests share one fixture: `session` sends the messages,
// `host` injects faults and journals calls, and `records` holds what the module registered. A
// fault rule must be in place before the call it is meant to hit, and the journal is cleared
// wherever a count must cover only the step that follows. Expected suite lists are derived from
// ModuleSuiteTable, so most of them follow the table when it changes.
constexpr VxErr kRefused = VX_FOURCC('N', 'O', 'P', 'E');

// Writes one held suite as "name version xcount", so a suite acquired twice shows as x2 and fails
// a comparison with EveryTableSuiteOnce. The lines are not sorted here: they keep the order
// HeldSuites gives, which has to agree with the sorted text on the other side.
std::vector<std::string> AllHeldSuites(const Host &host) {
    std::vector<std::string> held;
    for (const auto &suite : host.suites().HeldSuites())
        held.push_back(suite.name + " " + std::to_string(suite.version) + " x" + std::to_string(suite.count));
    return held;
}

// The expected state whenever the module holds its full tables: each entry with a count of one.
// Sorting happens on the finished text, not on the pairs, so versions compare as characters: for
// one name, "14 x1" comes before "8 x1".
std::vector<std::string> EveryTableSuiteOnce() {
    std::vector<std::string> held;
    for (const auto &[name, version] : ModuleSuiteTable()) held.push_back(name + " " + std::to_string(version) + " x1");
    std::sort(held.begin(), held.end());
    return held;
}

using BeforeStartup = ModuleSessionTest;

// No start is sent here, so the module has no object to work with. Two of the pairs differ from
// the real "Startup" selector only in case, which pins down that the selector is matched exactly:
// a match that ignored case would create the object and fill the slot.
TEST_F(BeforeStartup, EveryPairAnswersZeroAndTouchesNothing) {
    const std::pair<const char *, const char *> pairs[] = {
        {"Orb Interface", "About"},  {"VX Live Effect", "VX Live Effect Go Live"},
        {"Orb Interface", "startup"}, {"Orb Interface", "STARTUP"},
        {"Orb Interface", "Shutdown"}, {"Orb Access", "Reload"},
        {"Orb Access", "Unload"},     {"VX Notifier", "VX Notify"}};
    for (const auto &[caller, selector] : pairs) {
        EXPECT_EQ(SendPadded(caller, selector), 0) << caller << "/" << selector;
        // Checked after each message, so a failure names the pair that filled the slot and not
        // just the fact that one did.
        EXPECT_EQ(session.Globals(), nullptr) << caller << "/" << selector;
    }
    // The journal is not cleared in the loop, so this zero covers all eight messages together.
    EXPECT_EQ(ModuleCalls(), 0u);
    EXPECT_TRUE(host.RetainedAtShutdown().Empty());
}

using Startup = ModuleSessionTest;

TEST_F(Startup, WithTheObjectsMemoryRefusedAnswersOutOfMemoryAndLeavesTheSlotEmpty) {
    // The first allocation of a start is the object itself, ahead of the default record and the
    // suite set, so refusing number 1 stops the start before any of the module's own state exists.
    // The rule hits that one call only, which is why the later start in this test succeeds without
    // clearing the faults.
    host.faults().AddRule({"Basic Suite", "AllocateHostBlock", FaultRule::Mode::Nth, 1, kHostErrNoMemory});
    EXPECT_EQ(session.Startup(), kVxErrNoMemory);
    EXPECT_EQ(session.Globals(), nullptr);
    // A refused start falls back to Loaded, not to an unloaded state, so the same session can be
    // started again.
    EXPECT_EQ(session.state(), ModuleSession::State::Loaded);
    EXPECT_TRUE(host.RetainedAtShutdown().Empty());
    // Nothing of the table was asked for; '!MEM' has no text anywhere, so no alert.
    EXPECT_TRUE(SuiteCalls("AcquireHostSuite", false) ==
                (std::vector<std::pair<std::string, int32_t>>{{"Kiva Basic Suite", 8}}));
    EXPECT_TRUE(records.alerts.empty());
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    // A later start is a fresh start.
    EXPECT_EQ(session.Startup(), 0);
    EXPECT_NE(session.Globals(), nullptr);
}

TEST_F(Startup, RegistersTheNameTheNotifierTheEffectAndItsMenu) {
    ASSERT_EQ(session.Startup(), 0);
    EXPECT_EQ(session.state(), ModuleSession::State::Running);
    EXPECT_EQ(records.pluginNames.at(session.PluginRef()), "Formix v2");

    ASSERT_EQ(records.notifiers.Live(), 1u);
    // Exactly one notifier is live at this point, so the body runs once. Without the count check
    // before it, an empty table would skip these expectations and pass unnoticed.
    records.notifiers.ForEach([&](VxRef, const NotifierRecord &notifier) {
        EXPECT_EQ(notifier.plugin, session.PluginRef());
        EXPECT_EQ(notifier.name, "Formix v2 App Started Notifier");
        EXPECT_EQ(notifier.type, kVxApplicationStartedNotifier);
    });

    // Looks the effect up by its internal name; the title compared below is a separate string. A
    // reference of 0 means not found and has to stop the test before the record is dereferenced.
    VxRef effect = records.EffectNamed("Norvale Formix");
    ASSERT_NE(effect, 0u);
    const LiveEffectRecord &definition = *records.liveEffects.Get(effect);
    EXPECT_EQ(definition.plugin, session.PluginRef());
    EXPECT_EQ(definition.title, "Shape");
    EXPECT_EQ(definition.majorVersion, 1u);
    EXPECT_EQ(definition.minorVersion, 0u);
    EXPECT_EQ(definition.preferredInputs, 0x0002FFFFu);
    EXPECT_EQ(definition.styleFilterFlags, 0x00030001u);

    const std::pair<const char *, const char *> items[] = {{"Rectangle", "&Rectangle..."},
                                                           {"Rounded Rectangle", "Roun&ded Rectangle..."},
                                                           {"Ellipse", "&Ellipse..."}};
    // Asserted, not just expected, because the loop below indexes the first three entries.
    ASSERT_EQ(records.menuItemOrder.size(), 3u);
    VxRef group = records.GroupOfTitle("Con&vert to Shape");
    ASSERT_NE(group, 0u);
    // Menu items are compared by position, so the order in which the module adds them is part of
    // the contract, not only their texts.
    for (size_t i = 0; i < 3; ++i) {
        const MenuItemRecord &item = *records.menuItems.Get(records.menuItemOrder[i]);
        EXPECT_EQ(item.effect, effect);
        EXPECT_EQ(item.itemName, items[i].first);
        EXPECT_EQ(item.itemText, items[i].second);
        EXPECT_EQ(item.options, 0xF0000000u);
        EXPECT_EQ(item.group, group);
    }
    // The module clears bit 0 of the group's options and keeps the rest.
    EXPECT_EQ(records.menuGroups.Get(group)->options, PluginRecords::kNewGroupOptions & ~1u);
    // One live group for three items shows that they share it: the later items join the group made
    // for the first instead of each creating another.
    EXPECT_EQ(records.menuGroups.Live(), 1u);
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    EXPECT_TRUE(records.alerts.empty());
}

// A "no" from RuntimeFlag and a RuntimeFlag that failed look alike to the module (a failed
// one answers no), so the menu items are offered either way: a user always finds the effect
// in a menu. Only a host that shows the items lets a refused item end the start.
struct RuntimeFlagCase {
    const char *name;
    bool flag;
    bool flagFails;
    // Refuses the second AddEffectMenuItem call, so the first item is already in place when the
    // refusal comes.
    bool itemRefused;
    VxErr startup;
    // Items left after a start that succeeded. NoWithARefusedItem expects 1 and not 2: the first
    // is added, the second refused, and the third is never tried, since the rule would have let it
    // through.
    size_t items;
};

// Makes a failing case print its name; without it the test framework would dump the raw bytes of
// the struct.
void PrintTo(const RuntimeFlagCase &c, std::ostream *os) { *os << c.name; }

class StartupRuntimeFlag : public ModuleSessionTest, public testing::WithParamInterface<RuntimeFlagCase> {};

TEST_P(StartupRuntimeFlag, OffersTheMenuItemsWhateverTheAnswer) {
    const RuntimeFlagCase &c = GetParam();
    records.runtimeFlag = c.flag;
    // The Failed case also sets the flag to true, so the recorded answer and the answer the module
    // sees differ. All three items are still expected.
    if (c.flagFails) host.faults().AddRule({kVxRuntimeSuite, "RuntimeFlag", FaultRule::Mode::Always, 1, kRefused});
    if (c.itemRefused)
        host.faults().AddRule({kVxLiveEffectSuite, "AddEffectMenuItem", FaultRule::Mode::Nth, 2, kRefused});
    ASSERT_EQ(session.Startup(), c.startup);
    // After a refused start the registrations are gone, so the checks below hold only for a start
    // that succeeded.
    if (c.startup != 0) return;
    EXPECT_NE(records.EffectNamed("Norvale Formix"), 0u);
    EXPECT_EQ(records.menuItemOrder.size(), c.items);
    EXPECT_EQ(records.menuGroups.Live(), 1u);
    EXPECT_EQ(host.journal().Count(kVxRuntimeSuite, "RuntimeFlag"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRuntimeFlag,
    testing::Values(RuntimeFlagCase{"Yes", true, false, false, 0, 3}, RuntimeFlagCase{"No", false, false, false, 0, 3},
                    RuntimeFlagCase{"Failed", true, true, false, 0, 3},
                    RuntimeFlagCase{"NoWithARefusedItem", false, false, true, 0, 1},
                    RuntimeFlagCase{"YesWithARefusedItem", true, false, true, kRefused, 0}),
    [](const testing::TestParamInfo<RuntimeFlagCase> &info) { return std::string(info.param.name); });

// Refusing the suite at one position of the module's tables.
class SuiteRefused : public ModuleSessionTest, public testing::WithParamInterface<size_t> {};

// With the refusal at position 2, the module asks for entries 0, 1 and 2 and gives back 0 and 1.
// Releases are expected in table order, not in reverse. At position 0 nothing of the table is
// given back and only the suite borrowed for the report appears.
TEST_P(SuiteRefused, GivesBackExactlyTheEarlierSuitesAndNeverAsksForLaterOnes) {
    const auto &table = ModuleSuiteTable();
    const size_t position = GetParam();
    host.faults().RefuseSuite(table[position].first, table[position].second, kRefused);

    EXPECT_EQ(session.Startup(), kRefused);
    EXPECT_EQ(session.Globals(), nullptr);

    // The extra one takes in the refused entry, since it was asked for; the give-back list below
    // stops short of it, because a suite that was refused must not be released.
    std::vector<std::pair<std::string, int32_t>> asked(table.begin(), table.begin() + position + 1);
    std::vector<std::pair<std::string, int32_t>> givenBack(table.begin(), table.begin() + position);
    // The failed start's report borrows "Kiva Basic Suite" 8 for its lookup and gives it back.
    asked.push_back({"Kiva Basic Suite", 8});
    givenBack.push_back({"Kiva Basic Suite", 8});
    EXPECT_EQ(SuiteCalls("AcquireHostSuite", false), asked);
    EXPECT_EQ(SuiteCalls("ReleaseHostSuite", true), givenBack);
    EXPECT_TRUE(host.RetainedAtShutdown().Empty()) << testing::PrintToString(host.RetainedAtShutdown().Lines());
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    // Registration starts only once every suite is held, so a refusal at any position must come
    // before the plugin is named.
    EXPECT_EQ(host.journal().Count(kVxOrbPluginsSuite, "NamePlugin"), 0u);
}

// Makes one test per table entry, so a suite added to the table is covered without a change here.
// Test names may hold only letters, digits and underscores, so other characters are dropped: "VX
// Art Suite" at position 0 would become 0_VXArtSuite. The position keeps names distinct when one
// suite is listed in two versions.
INSTANTIATE_TEST_SUITE_P(EachPosition, SuiteRefused, testing::Range(size_t(0), ModuleSuiteTable().size()), [](const auto &info) {
    std::string name = ModuleSuiteTable()[info.param].first;
    // The cast matters: isalnum is undefined for a negative char value.
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(uint8_t(c)); }), name.end());
    return std::to_string(info.param) + "_" + name;
});

struct RefusedCallCase {
    const char *name;
    const char *suite;
    const char *operation;
    // Which call of the operation is refused, counted from 1. Earlier calls of the same operation
    // succeed.
    uint32_t nth;
    VxErr code;
    size_t menuItemsAdded;  // before the refusal
    // Must not be null, since the test reads its first character to tell whether an alert is
    // expected.
    const char *alert;  // empty: none
};

class RegistrationRefused : public ModuleSessionTest, public testing::WithParamInterface<RefusedCallCase> {};

// By now all suites are held, and a failure from here on is treated differently from a refused
// suite: the object goes away but the suites are kept, the same end state as after a normal
// shutdown.
TEST_P(RegistrationRefused, EndsTheStartWithTheHostsCodeAndLeavesTheSuitesHeld) {
    const RefusedCallCase &c = GetParam();
    host.faults().AddRule({c.suite, c.operation, FaultRule::Mode::Nth, c.nth, c.code});
    EXPECT_EQ(session.Startup(), c.code);
    EXPECT_EQ(session.Globals(), nullptr);
    // Taken from the journal because the host's records are already empty after the failed start.
    // Only calls that returned 0 count, so the refused one is left out.
    std::vector<std::string> added;
    for (const JournalEntry &entry : host.journal().Entries())
        if (entry.operation == "AddEffectMenuItem" && entry.result == 0) added.push_back(entry.arguments);
    EXPECT_EQ(added.size(), c.menuItemsAdded);
    if (c.menuItemsAdded) {
        EXPECT_NE(added[0].find("\"Rectangle\""), std::string::npos) << added[0];
    }
    // A module that failed to start has forgotten its registrations, and so has the host.
    EXPECT_TRUE(records.menuItemOrder.empty());
    EXPECT_EQ(records.liveEffects.Live(), 0u);
    EXPECT_EQ(records.notifiers.Live(), 0u);

    // The object and its default record are freed; the suite set stays, suites and all.
    RetainedReport retained = host.RetainedAtShutdown();
    EXPECT_EQ(AllHeldSuites(host), EveryTableSuiteOnce());
    // Three blocks were allocated before the registrations and two of them are freed again, so a
    // second retained block would mean that the object or its default record leaked.
    ASSERT_EQ(retained.blocks.size(), 1u);
    EXPECT_EQ(retained.blocks[0].serial, 3u);

    if (*c.alert) {
        ASSERT_EQ(records.alerts.size(), 1u);
        EXPECT_EQ(records.alerts[0].text, c.alert);
    } else {
        EXPECT_TRUE(records.alerts.empty());
    }
}

// The MenuGroupOptions case expects one added item because the group's options are changed
// straight after the first item and before the second. The two NamePlugin cases differ only in the
// code: 108 has a text in the host's strings and raises an alert, while kRefused has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationRefused,
    testing::Values(
        RefusedCallCase{"NamePlugin", kVxOrbPluginsSuite, "NamePlugin", 1, kRefused, 0, ""},
        RefusedCallCase{"NamePluginWithAHostText", kVxOrbPluginsSuite, "NamePlugin", 1, 108, 0,
                        "There is not enough memory to complete the operation."},
        RefusedCallCase{"RegisterNotifier", kVxNotifierSuite, "RegisterNotifier", 1, kRefused, 0, ""},
        RefusedCallCase{"RegisterLiveEffect", kVxLiveEffectSuite, "RegisterLiveEffect", 1, kRefused, 0, ""},
        RefusedCallCase{"RoundedRectangleMenuItem", kVxLiveEffectSuite, "AddEffectMenuItem", 2, kRefused, 1, ""},
        RefusedCallCase{"MenuGroupOptions", kVxMenuSuite, "SetMenuGroupOptions", 1, kRefused, 1, ""}),
    [](const auto &info) { return info.param.name; });

// The same refusal as in the NamePluginWithAHostText case, but with the host's string for 108
// removed first. The start still returns 108; only the alert disappears.
TEST_F(Startup, AHostTextForTheCodeIsShownOnlyWhenTheHostHasOne) {
    host.Get<HostStrings>().RemoveString(257, 108);
    host.faults().AddRule({kVxOrbPluginsSuite, "NamePlugin", FaultRule::Mode::Nth, 1, 108});
    EXPECT_EQ(session.Startup(), 108);
    EXPECT_TRUE(records.alerts.empty());
}

using Shutdown = ModuleSessionTest;

TEST_F(Shutdown, LeavesEverySuiteAcquiredAndTheSuiteSetAllocated) {
    ASSERT_EQ(session.Startup(), 0);
    ASSERT_EQ(session.Shutdown(), 0);
    EXPECT_EQ(session.Globals(), nullptr);
    EXPECT_EQ(AllHeldSuites(host), EveryTableSuiteOnce());
    RetainedReport retained = host.RetainedAtShutdown();
    ASSERT_EQ(retained.blocks.size(), 1u);
    // The third block of the start is the suite set: object, default record, suite set.
    EXPECT_EQ(retained.blocks[0].serial, 3u);
    // Compares the size of the retained block with the third allocation, which ties the leftover
    // to that request and does not rely on its serial number alone.
    std::vector<std::string> allocations = Calls("Basic Suite", "AllocateHostBlock");
    ASSERT_EQ(allocations.size(), 3u);
    EXPECT_EQ(allocations[2], "Basic Suite.AllocateHostBlock(size=" + std::to_string(retained.blocks[0].size) + ") -> 0");
    // A fixed number, not derived from the table: the last line is the block, and the lines before
    // it are the suites. A change to the module's suite table means a new number here.
    EXPECT_EQ(retained.Lines().size(), 20u);
    EXPECT_EQ(retained.Lines().back(),
              "retained by the module at shutdown: block #3 of " + std::to_string(retained.blocks[0].size) + " bytes");
    // The journal still covers the whole session, so neither the start nor the shutdown released a
    // suite. The two frees below balance two of the three allocations.
    EXPECT_EQ(host.journal().Count("Basic Suite", "ReleaseHostSuite"), 0u);
    EXPECT_EQ(host.journal().Count("Basic Suite", "FreeHostBlock"), 2u);
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    // A second shutdown finds no object.
    host.journal().Clear();
    // Answers 0 with an empty slot, and the cleared journal shows that it made no host call at
    // all.
    EXPECT_EQ(session.Shutdown(), 0);
    EXPECT_EQ(ModuleCalls(), 0u);
}

using UnloadAndReload = ModuleSessionTest;

TEST_F(UnloadAndReload, WhileUnloadedOnlyReloadAndShutdownReachTheObject) {
    ASSERT_EQ(session.Startup(), 0);
    // Kept to show later that unload and reload work on this same object and do not build a new
    // one.
    void *object = session.Globals();
    // Sends only the message, so the module's code stays in place. Taking the code away as well is
    // tested separately with session.Unload.
    ASSERT_EQ(SendPadded("Orb Access", "Unload"), 0);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
    EXPECT_EQ(session.Globals(), object);

    host.journal().Clear();
    EXPECT_EQ(SendPadded("VX Live Effect", "VX Live Effect Go Live"), 0);
    EXPECT_EQ(SendPadded("Orb Interface", "About"), 0);
    EXPECT_EQ(ModuleCalls(), 0u);
    EXPECT_TRUE(records.aboutBoxes.empty());

    // Reload is served although no suite is held, and acquires the tables again.
    EXPECT_EQ(SendPadded("Orb Access", "Reload"), 0);
    EXPECT_EQ(AllHeldSuites(host), EveryTableSuiteOnce());
    EXPECT_EQ(session.Globals(), object);
    EXPECT_EQ(SendPadded("Orb Interface", "About"), 0);
    EXPECT_EQ(records.aboutBoxes.size(), 1u);
    // Nothing is registered a second time.
    EXPECT_EQ(host.journal().Count(kVxLiveEffectSuite, ""), 0u);
    EXPECT_EQ(host.journal().Count(kVxOrbPluginsSuite, ""), 0u);
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
}

// A reload is all or nothing: the suites acquired before the refused one are given back too. The
// object then behaves as if still unloaded, answering About with 0 and no host call, until a later
// reload succeeds.
TEST_F(UnloadAndReload, AReloadRefusedASuiteLeavesTheObjectWithoutSuites) {
    ASSERT_EQ(session.Startup(), 0);
    ASSERT_EQ(SendPadded("Orb Access", "Unload"), 0);
    host.faults().RefuseSuite("VX Art Suite", 14, kRefused);
    EXPECT_EQ(SendPadded("Orb Access", "Reload"), kRefused);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
    host.journal().Clear();
    EXPECT_EQ(SendPadded("Orb Interface", "About"), 0);
    EXPECT_EQ(ModuleCalls(), 0u);
    // The refusal of the suite stays in force until it is cleared, so the next reload would fail
    // without this.
    host.faults().Clear();
    EXPECT_EQ(SendPadded("Orb Access", "Reload"), 0);
    EXPECT_EQ(AllHeldSuites(host), EveryTableSuiteOnce());
}

TEST_F(UnloadAndReload, TheObjectSurvivesItsCodeMovingToANewAddress) {
    ASSERT_EQ(session.Startup(), 0);
    void *object = session.Globals();
    // Starts at a value other than 0, so the check after Unload shows that the module's answer was
    // really stored.
    VxErr result = -1;
    std::string error;
    ASSERT_TRUE(session.Unload(&result, &error)) << error;
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(session.Reload(&result, &error)) << error;
    EXPECT_EQ(result, 0);
    // The test proves nothing unless the code really moved, so an unchanged base address counts as
    // a failure.
    EXPECT_NE(session.Range().base, session.PreviousRange().base);
    EXPECT_EQ(session.Globals(), object);
    // Uses the old object from the new code. An address into the previous image still kept in the
    // object and used on this path would now be stale.
    EXPECT_EQ(session.About(), 0);
    ASSERT_EQ(records.aboutBoxes.size(), 1u);
    EXPECT_EQ(records.aboutBoxes[0].title, "Formix");
    ASSERT_EQ(session.Shutdown(), 0);
    EXPECT_EQ(AllHeldSuites(host), EveryTableSuiteOnce());
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
}

using Running = ModuleSessionTest;

TEST_F(Running, AboutShowsTheTitleAndTextOfTheModulesStrings) {
    ASSERT_EQ(session.Startup(), 0);
    ASSERT_EQ(session.About(), 0);
    ASSERT_EQ(records.aboutBoxes.size(), 1u);
    EXPECT_EQ(records.aboutBoxes[0].plugin, session.PluginRef());
    EXPECT_EQ(records.aboutBoxes[0].title, "Formix");
    // The credit line, its key resolved away.
    EXPECT_NE(records.aboutBoxes[0].text.find("Norvale"), std::string::npos) << records.aboutBoxes[0].text;
    EXPECT_EQ(records.aboutBoxes[0].text.find("$$$/"), std::string::npos) << records.aboutBoxes[0].text;
}

TEST_F(Running, AboutWithTheStringsMissingShowsThemEmpty) {
    ASSERT_EQ(session.Startup(), 0);
    // Set after the start, so only the lookups made by About fail. It still returns 0 and shows
    // its box: missing strings give empty texts, not an error.
    host.faults().AddRule({kVxKivaBasicSuite, "GetIndexedString", FaultRule::Mode::Always, 1, kRefused});
    ASSERT_EQ(session.About(), 0);
    ASSERT_EQ(records.aboutBoxes.size(), 1u);
    EXPECT_EQ(records.aboutBoxes[0].title, "");
    EXPECT_EQ(records.aboutBoxes[0].text, "");
}

// The second message comes from the session, which delivers the notifier itself after a start that
// returned 0. After a refused start there is only the Startup message and no context is entered.
TEST_F(Startup, IsFollowedByTheApplicationStartedNotifierOnlyWhenItSucceeds) {
    ASSERT_EQ(session.Startup(), 0);
    std::vector<std::string> sent = Calls("Module");
    EXPECT_EQ(sent, (std::vector<std::string>{"Module.main(caller=\"Orb Interface\" selector=\"Startup\") -> 0",
                                              "Module.main(caller=\"VX Notifier\" selector=\"VX Notify\") -> 0"}));
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "EnterAppContext"), 1u);
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "LeaveAppContext"), 1u);
    EXPECT_TRUE(records.contextStack.empty());
    // Ends the first run so that the same session can start again with the refusal in place.
    ASSERT_EQ(session.Shutdown(), 0);

    host.journal().Clear();
    host.faults().AddRule({kVxLiveEffectSuite, "RegisterLiveEffect", FaultRule::Mode::Nth, 1, kRefused});
    EXPECT_EQ(session.Startup(), kRefused);
    EXPECT_EQ(Calls("Module").size(), 1u);
    EXPECT_EQ(host.journal().Count(kVxContextSuite, ""), 0u);
}

TEST_F(Running, TheApplicationStartedNotifierRunsInsideOneApplicationContext) {
    ASSERT_EQ(session.Startup(), 0);
    std::vector<VxRef> started = records.NotifiersOfType(kVxApplicationStartedNotifier);
    ASSERT_EQ(started.size(), 1u);
    // Drops the calls of the start, including its own notifier delivery, so the exact comparison
    // below sees one enter and one leave.
    host.journal().Clear();
    EXPECT_EQ(session.Notify(kVxApplicationStartedNotifier, started[0]), 0);
    // Startup already delivered this notifier once, in context#0.1; this delivery gets the slot's next generation.
    EXPECT_EQ(Calls(kVxContextSuite),
              (std::vector<std::string>{"VX Context Suite.EnterAppContext(plugin=plugin#0.1) -> context#0.2",
                                        "VX Context Suite.LeaveAppContext(context=context#0.2) -> 0"}));
    EXPECT_TRUE(records.contextStack.empty());
}

TEST_F(Running, ARefusedContextIsStillLeftOnceAndTheHostSaysSo) {
    ASSERT_EQ(session.Startup(), 0);
    host.faults().AddRule({kVxContextSuite, "EnterAppContext", FaultRule::Mode::Always, 1, kRefused});
    host.journal().Clear();
    // The refused enter does not become the result: the notifier still answers 0.
    EXPECT_EQ(session.Notify(kVxApplicationStartedNotifier), 0);
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "LeaveAppContext"), 1u);
    // The module leaves the null context the refused enter left it, as it must; the host
    // answers that leave as a real host does, and it is no misuse.
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    EXPECT_EQ(Calls(kVxContextSuite, "LeaveAppContext"),
              (std::vector<std::string>{"VX Context Suite.LeaveAppContext(context=null) -> 0"}));
    EXPECT_TRUE(records.alerts.empty());
}

TEST_F(Running, HostLocksHoldAccessReferencesAndKeepTheCodeLoaded) {
    ASSERT_EQ(session.Startup(), 0);
    ASSERT_EQ(session.Lock(), 0);
    ASSERT_EQ(session.Lock(), 0);
    EXPECT_EQ(records.accesses.Live(), 2u);
    VxErr result = 0;
    std::string error;
    // Two access references are out, so the loader must refuse to take the code away and must say
    // why. The unload further down succeeds once both are returned.
    EXPECT_FALSE(session.Unload(&result, &error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(session.Unlock(), 0);
    EXPECT_EQ(session.Unlock(), 0);
    EXPECT_EQ(records.accesses.Live(), 0u);
    // With no reference left, a third unlock is an error. It never reaches the host's release
    // call, which is why the release count below is 2 and not 3.
    EXPECT_EQ(session.Unlock(), kHostErrBadState);
    EXPECT_TRUE(session.Unload(&result, &error)) << error;
    EXPECT_EQ(host.journal().Count(kVxOrbAccessSuite, "AcquirePluginAccess"), 2u);
    EXPECT_EQ(host.journal().Count(kVxOrbAccessSuite, "ReleasePluginAccess"), 2u);
}

}  // namespace
}  // namespace vx
