// The suites a plug-in uses to introduce itself: contexts, access, notifiers,
// indexed strings, alerts, live effects and menus, served in-process.
#include <gtest/gtest.h>

#include <cstring>

#include "core/host.h"
#include "core/host_codes.h"
#include "core/loaded_modules.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "host/all_suites.h"
#include "loader/module_resources.h"
#include "suites/host_strings.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

// Calls the plug-in-facing suites through their function tables on a host in the same process,
// then checks the returned codes, what PluginRecords holds and which misuse the journal noted.
// SetUp offers the suites and adds one module, whose reference the tests pass as the calling
// plug-in. Tests fetch tables by name and version, and prepare strings, fault rules or flags on
// the host beforehand. GoogleTest builds a new fixture for each test, so none of this carries over
// to the next.
class PluginSuites : public testing::Test {
protected:
    void SetUp() override {
        OfferAllSuites(host);
        plugin = host.Get<LoadedModules>().plugins.Add(std::make_unique<LoadedModule>(LoadedModule{"test.vxp", "Test"}));
    }
    // Finds a function table by name and version. The table comes back untyped, so T must be the
    // struct that belongs to that pair; the compiler cannot notice a wrong one. The check is
    // EXPECT because ASSERT needs a function returning void.
    template <class T>
    const T &Suite(const char *name, int32_t version) {
        const void *table = host.suites().Table(name, version);
        EXPECT_NE(table, nullptr) << name << " " << version;
        return *static_cast<const T *>(table);
    }
    // Copies the problem texts noted so far. The list grows during a test, so a later count
    // includes the earlier misuse.
    std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        for (const JournalEntry &entry : host.journal().Problems()) problems.push_back(entry.problem);
        return problems;
    }
    // Must stay declared before records, whose initializer already uses the host: members are
    // initialized in the order of declaration.
    Host host;
    VxPluginRef plugin = 0;
    PluginRecords &records = host.Get<PluginRecords>();
};

TEST_F(PluginSuites, ContextsNestAndLeaveInnermostFirst) {
    const auto &context = Suite<VxContextSuite>(kVxContextSuite, kVxContextSuiteVersion);
    VxContextRef outer = 0, inner = 0;
    ASSERT_EQ(context.EnterAppContext(plugin, &outer), 0);
    ASSERT_EQ(context.EnterAppContext(plugin, &inner), 0);
    // The stack runs from the outermost context to the innermost.
    EXPECT_EQ(records.contextStack, (std::vector<VxRef>{outer, inner}));

    // Leaving the outer one first is refused and changes nothing.
    EXPECT_EQ(context.LeaveAppContext(outer), kHostErrBadState);
    EXPECT_EQ(records.contextStack.size(), 2u);
    ASSERT_EQ(Problems().size(), 1u);
    EXPECT_NE(Problems()[0].find("out of order"), std::string::npos) << Problems()[0];

    EXPECT_EQ(context.LeaveAppContext(inner), 0);
    EXPECT_EQ(context.LeaveAppContext(outer), 0);
    EXPECT_TRUE(records.contextStack.empty());
    // A second leave of the same context is a stale reference.
    EXPECT_EQ(context.LeaveAppContext(outer), kHostErrStaleReference);
    EXPECT_EQ(context.LeaveAppContext(0), kHostErrBadReference);
    // The three are the leave out of order, the stale leave and the null leave.
    EXPECT_EQ(Problems().size(), 3u);
}

TEST_F(PluginSuites, TheNullContextOfAFailedEnterIsLeftWithoutMisuse) {
    const auto &context = Suite<VxContextSuite>(kVxContextSuite, kVxContextSuiteVersion);
    // Stays 0 through both failed enters, so the leaves below pass a null context, as a caller
    // does that leaves without looking at the enter's result.
    VxContextRef entered = 0;
    // An enter refused by the host, and one with a plug-in reference the host never gave.
    host.faults().AddRule({kVxContextSuite, "EnterAppContext", FaultRule::Mode::Nth, 1, kHostErrNoMemory});
    // The rule fails the first call of EnterAppContext. That is a simulated lack of memory and no
    // fault of the caller, so it adds no problem to the journal.
    EXPECT_EQ(context.EnterAppContext(plugin, &entered), kHostErrNoMemory);
    EXPECT_EQ(context.LeaveAppContext(entered), 0);
    EXPECT_NE(context.EnterAppContext(0x7FFFFFFF, &entered), 0);
    EXPECT_EQ(context.LeaveAppContext(entered), 0);
    EXPECT_EQ(entered, 0u);
    EXPECT_EQ(Problems().size(), 1u) << "only the foreign plug-in reference is misuse";
    EXPECT_TRUE(records.contextStack.empty());
    // Each failed enter answers one null leave; one more is a leave of nothing entered.
    EXPECT_EQ(context.LeaveAppContext(0), kHostErrBadReference);
    EXPECT_EQ(Problems().size(), 2u);
}

TEST_F(PluginSuites, PluginReferencesAreChecked) {
    const auto &context = Suite<VxContextSuite>(kVxContextSuite, kVxContextSuiteVersion);
    const auto &plugins = Suite<VxOrbPluginsSuite>(kVxOrbPluginsSuite, kVxOrbPluginsSuiteVersion);
    const auto &notifier = Suite<VxNotifierSuite>(kVxNotifierSuite, kVxNotifierSuiteVersion);
    VxContextRef entered = 0;
    // Enters a real context first, so that the wrong-kind check below gets a live reference and
    // fails on its kind alone.
    ASSERT_EQ(context.EnterAppContext(plugin, &entered), 0);
    // A context reference where a plug-in is expected, a stale plug-in, nothing at all.
    EXPECT_EQ(plugins.NamePlugin(entered, "x"), kHostErrWrongKind);
    // Adding a module and removing it at once yields a reference that was valid and no longer is,
    // which the host reports as stale rather than bad.
    VxPluginRef gone = host.Get<LoadedModules>().plugins.Add(std::make_unique<LoadedModule>());
    host.Get<LoadedModules>().plugins.Remove(gone);
    EXPECT_EQ(notifier.RegisterNotifier(gone, "n", "t", nullptr), kHostErrStaleReference);
    EXPECT_EQ(context.EnterAppContext(0, &entered), kHostErrBadReference);
    EXPECT_EQ(Problems().size(), 3u);
    EXPECT_TRUE(records.pluginNames.empty());
    EXPECT_EQ(records.notifiers.Live(), 0u);
}

TEST_F(PluginSuites, NamesNotifiersAndAccessAreRecorded) {
    const auto &plugins = Suite<VxOrbPluginsSuite>(kVxOrbPluginsSuite, kVxOrbPluginsSuiteVersion);
    const auto &notifier = Suite<VxNotifierSuite>(kVxNotifierSuite, kVxNotifierSuiteVersion);
    const auto &access = Suite<VxOrbAccessSuite>(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion);
    ASSERT_EQ(plugins.NamePlugin(plugin, "Formix v2"), 0);
    EXPECT_EQ(records.pluginNames.at(plugin), "Formix v2");

    VxNotifierRef first = 0;
    ASSERT_EQ(notifier.RegisterNotifier(plugin, "A", kVxApplicationStartedNotifier, &first), 0);
    // The last argument, which receives the new reference, may be null; the notifier is registered
    // all the same.
    ASSERT_EQ(notifier.RegisterNotifier(plugin, "B", "Other", nullptr), 0);
    ASSERT_EQ(notifier.RegisterNotifier(plugin, "C", kVxApplicationStartedNotifier, nullptr), 0);
    auto started = records.NotifiersOfType(kVxApplicationStartedNotifier);
    // "B" has another type and is left out; "A" and "C" come back in the order they were
    // registered.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], first);
    EXPECT_EQ(records.notifiers.Get(started[1])->name, "C");
    EXPECT_EQ(notifier.RegisterNotifier(plugin, nullptr, "T", nullptr), kHostErrBadArgument);

    VxAccessRef held = 0;
    ASSERT_EQ(access.AcquirePluginAccess(plugin, &held), 0);
    EXPECT_EQ(records.accesses.Live(), 1u);
    EXPECT_EQ(access.ReleasePluginAccess(held), 0);
    // The first release ended the access, so the same reference is now stale and the live count
    // stays at 0.
    EXPECT_EQ(access.ReleasePluginAccess(held), kHostErrStaleReference);
    EXPECT_EQ(records.accesses.Live(), 0u);
}

// One call of GetIndexedString and what the buffer holds afterwards. For a module, list and index
// add up to the string's id: list 16000 with index 5 reads string 16005. The host's own strings
// are looked up by list and index separately. The size is what the suite is told, which may be
// less than the test's 32-byte buffer.
struct StringCase {
    const char *name;
    bool hostSource;
    int32_t list, index, size;
    VxErr result;
    const char *buffer;  // afterwards; "untouched" keeps the fill
};

// Adds the parameter through WithParamInterface, since PluginSuites already brings testing::Test
// and TestWithParam would bring it a second time.
class IndexedStrings : public PluginSuites, public testing::WithParamInterface<StringCase> {};

TEST_P(IndexedStrings, CopyBoundedAndTerminated) {
    host.Get<ModuleResources>().SetString(16005, "$$$/Formix/Str/16005=Con&vert to Shape");
    host.Get<ModuleResources>().SetString(16602, "plain text, no key");
    host.Get<HostStrings>().SetString(257, 300, "Host text for 300.");
    const auto &basic = Suite<VxKivaBasicSuite>(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion);
    const auto &init = Suite<VxHostInitSuite>(kVxHostInitSuite, kVxHostInitSuiteVersion);
    const StringCase &c = GetParam();
    char buffer[32];
    // The fill reveals any write: a call that leaves the buffer alone leaves 31 letters u. The
    // zero in the last byte keeps the buffer readable as a string even then.
    std::memset(buffer, 'u', sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    VxStringSource source = c.hostSource ? init.HostStringSource() : plugin;
    EXPECT_EQ(basic.GetIndexedString(source, c.list, c.index, buffer, c.size), c.result);
    std::string expected = c.buffer;
    if (expected == "untouched") expected = std::string(sizeof buffer - 1, 'u');
    EXPECT_EQ(std::string(buffer), expected);
    // Asking for a string that does not exist returns an error code but is not misuse, so the
    // journal stays without problems in these cases too.
    EXPECT_TRUE(Problems().empty());
}

// The size includes the closing zero, so 6 leaves room for "plain" and 1 for nothing but the zero.
// The key is resolved before the cut: size 5 gives "Con&", not the start of the "$$$/" key. List
// 16005 with index 0 would add up to the existing string 16005, so its refusal shows that indexes
// start at 1. The host's longer text is cut to 31 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexedStrings,
    testing::Values(StringCase{"KeyedTextResolvedAccessKeyKept", false, 16000, 5, 32, 0, "Con&vert to Shape"},
                    StringCase{"PlainTextAsItIs", false, 16600, 2, 32, 0, "plain text, no key"},
                    StringCase{"CutToTheBuffer", false, 16600, 2, 6, 0, "plain"},
                    StringCase{"OneByteHoldsOnlyTheZero", false, 16000, 5, 1, 0, ""},
                    StringCase{"ResolvedTextCut", false, 16000, 5, 5, 0, "Con&"},
                    StringCase{"NoSuchString", false, 16000, 9, 32, kHostErrNoSuchString, "untouched"},
                    StringCase{"IndexZeroIsNoString", false, 16005, 0, 32, kHostErrNoSuchString, "untouched"},
                    StringCase{"HostListByCode", true, 257, 108, 32, 0, "There is not enough memory to c"},
                    StringCase{"HostListSetByTest", true, 257, 300, 32, 0, "Host text for 300."},
                    StringCase{"HostListGap", true, 257, 109, 32, kHostErrNoSuchString, "untouched"},
                    StringCase{"ModuleListsAreNotTheHosts", true, 16000, 5, 32, kHostErrNoSuchString, "untouched"}),
    [](const auto &info) { return info.param.name; });

TEST_F(PluginSuites, IndexedStringsRefuseBadSourcesAndBuffers) {
    const auto &basic = Suite<VxKivaBasicSuite>(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion);
    // The string exists, so the plug-in calls below can fail only because of their buffer or size.
    host.Get<ModuleResources>().SetString(16001, "text");
    char buffer[8] = "keep";
    // Puts together a reference with the kind of a string source that the host did not hand out,
    // to show that the right kind alone is not enough.
    VxRef foreign = (uint32_t(RefKind::StringSource) << 27) | (1u << 21) | 5u;
    EXPECT_EQ(basic.GetIndexedString(foreign, 257, 108, buffer, 8), kHostErrBadReference);
    EXPECT_EQ(basic.GetIndexedString(0, 16000, 1, buffer, 8), kHostErrBadReference);
    EXPECT_EQ(basic.GetIndexedString(plugin, 16000, 1, nullptr, 8), kHostErrBadArgument);
    EXPECT_EQ(basic.GetIndexedString(plugin, 16000, 1, buffer, 0), kHostErrBadArgument);
    EXPECT_EQ(basic.GetIndexedString(plugin, 16000, 1, buffer, -4), kHostErrBadArgument);
    EXPECT_STREQ(buffer, "keep");
    // Unlike a missing string, each of these five calls counts as misuse.
    EXPECT_EQ(Problems().size(), 5u);
}

TEST_F(PluginSuites, AlertsAndAboutBoxesAreRecorded) {
    // The same suite is offered in two versions, and an alert shown through the older table lands
    // in the same records.
    const auto &basic8 = Suite<VxKivaBasicSuite>(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion);
    const auto &basic = Suite<VxKivaBasicSuite>(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion);
    ASSERT_EQ(basic8.ShowAlert("Something failed."), 0);
    ASSERT_EQ(basic.ShowAboutBox(plugin, "Title", "Text"), 0);
    EXPECT_EQ(basic.ShowAlert(nullptr), kHostErrBadArgument);
    EXPECT_EQ(basic.ShowAboutBox(plugin, "Title", nullptr), kHostErrBadArgument);
    // The calls with a null text were refused and left no record.
    ASSERT_EQ(records.alerts.size(), 1u);
    EXPECT_EQ(records.alerts[0].text, "Something failed.");
    ASSERT_EQ(records.aboutBoxes.size(), 1u);
    EXPECT_EQ(records.aboutBoxes[0].title, "Title");
    EXPECT_EQ(records.aboutBoxes[0].text, "Text");
}

TEST_F(PluginSuites, LiveEffectsKeepCopiesOfTheirDefinitionAndMenuItems) {
    const auto &effects = Suite<VxLiveEffectSuite>(kVxLiveEffectSuite, kVxLiveEffectSuiteVersion);
    const auto &menus = Suite<VxMenuSuite>(kVxMenuSuite, kVxMenuSuiteVersion);
    // Writable arrays, so that the test can change the texts after handing them over.
    char name[16] = "Effect", title[16] = "Title";
    VxLiveEffectDefinition definition{plugin, name, title, 1, 0, 0x0002FFFF, 0x00030001};
    VxLiveEffectRef effect = 0;
    ASSERT_EQ(effects.RegisterLiveEffect(&definition, &effect), 0);
    // Overwrites the caller's texts after the registration; the record must still hold the old
    // ones, since a plug-in may reuse or free its memory after the call.
    std::strcpy(name, "changed");
    std::strcpy(title, "changed");
    const LiveEffectRecord *record = records.liveEffects.Get(effect);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Effect");
    EXPECT_EQ(record->title, "Title");
    EXPECT_EQ(record->majorVersion, 1u);
    EXPECT_EQ(record->preferredInputs, 0x0002FFFFu);
    EXPECT_EQ(record->styleFilterFlags, 0x00030001u);
    // The name is the effect's identity: a second one is refused.
    std::strcpy(name, "Effect");
    VxLiveEffectRef again = 0;
    EXPECT_EQ(effects.RegisterLiveEffect(&definition, &again), kHostErrBadArgument);
    EXPECT_EQ(again, 0u);

    char group[32] = "Con&vert", text[32] = "&First";
    // Holds pointers to the two arrays, so copying a new text into the array changes what the next
    // call passes.
    VxEffectMenuData data{group, text, 0xF0000000};
    VxMenuItemRef first = 0, second = 0, third = 0;
    VxMenuGroupRef made = 0, found = 0;
    ASSERT_EQ(effects.AddEffectMenuItem(effect, "First", &data, &first, &made), 0);
    // Changes the item's text but not the group's title, so the following items join the group
    // made by the first.
    std::strcpy(text, "&Second");
    ASSERT_EQ(effects.AddEffectMenuItem(effect, "Second", &data, &second, nullptr), 0);
    ASSERT_EQ(effects.AddEffectMenuItem(effect, "Third", &data, &third, &found), 0);
    EXPECT_NE(made, 0u);
    EXPECT_EQ(found, made);  // one group per title
    EXPECT_EQ(records.menuGroups.Live(), 1u);
    EXPECT_EQ(records.menuItemOrder, (std::vector<VxRef>{first, second, third}));
    const MenuItemRecord *item = records.menuItems.Get(second);
    EXPECT_EQ(item->itemName, "Second");
    EXPECT_EQ(item->itemText, "&Second");
    EXPECT_EQ(item->groupTitle, "Con&vert");
    EXPECT_EQ(item->options, 0xF0000000u);
    EXPECT_EQ(item->group, made);
    EXPECT_EQ(item->effect, effect);

    uint32_t options = 0;
    ASSERT_EQ(menus.GetMenuGroupOptions(made, &options), 0);
    EXPECT_EQ(options, PluginRecords::kNewGroupOptions);
    // Clearing the low bit leaves 0, as checked next, so a new group starts with no other option
    // set.
    ASSERT_EQ(menus.SetMenuGroupOptions(made, options & ~1u), 0);
    EXPECT_EQ(records.menuGroups.Get(made)->options, 0u);
    // A menu item where a group belongs, then a group where an effect belongs: both references are
    // live, so they are refused for their kind and not as stale.
    EXPECT_EQ(menus.GetMenuGroupOptions(first, &options), kHostErrWrongKind);
    EXPECT_EQ(effects.AddEffectMenuItem(made, "X", &data, &third, nullptr), kHostErrWrongKind);
    EXPECT_EQ(effects.AddEffectMenuItem(effect, "X", nullptr, &third, nullptr), kHostErrBadArgument);
    // The two refused calls added no item.
    EXPECT_EQ(records.menuItems.Live(), 3u);
}

TEST_F(PluginSuites, RuntimeFlagAnswersTheSetting) {
    const auto &runtime = Suite<VxRuntimeSuite>(kVxRuntimeSuite, kVxRuntimeSuiteVersion);
    EXPECT_EQ(runtime.RuntimeFlag(), 1);
    // The suite reads the setting at each call, so the change shows at once through the table
    // already fetched.
    records.runtimeFlag = false;
    EXPECT_EQ(runtime.RuntimeFlag(), 0);
    // The journal numbers its entries from 1, and the second call of the flag is entry 2: fetching
    // the table adds no entry.
    EXPECT_EQ(FormatEntry(host.journal().Entries().back()), "#2 VX Runtime Suite.RuntimeFlag() -> 0");
}

TEST(SuiteCatalog, OffersBothTablesOfTheModuleAndTheReportingSuites) {
    Host host;
    OfferAllSuites(host);
    // Names and versions are written out instead of taken from the constants, so a changed
    // constant fails here.
    const std::pair<const char *, int32_t> expected[] = {
        {"Orb Access Suite", 3},   {"Orb Plug-ins Suite", 4},  {"VX Notifier Suite", 2},   {"VX Context Suite", 4},
        {"Kiva Basic Suite", 10},  {"Kiva Dialog Suite", 10},  {"Kiva Entry Suite", 2},    {"Kiva Item Suite", 7},
        {"Kiva List Suite", 1},    {"Kiva Notifier Suite", 1}, {"Kiva Tracker Suite", 2},  {"VX Art Suite", 14},
        {"VX Art Style Suite", 5}, {"VX Dictionary Suite", 6}, {"VX Live Effect Suite", 4}, {"VX Menu Suite", 9},
        {"VX Path Suite", 8},      {"VX Preference Suite", 4}, {"VX Runtime Suite", 10},   {"Kiva Basic Suite", 8},
        {"Lexa Host Init Suite", 1}};
    for (const auto &[name, version] : expected) EXPECT_TRUE(host.suites().Offers(name, version)) << name << " " << version;
    // The equal count rules out suites beyond the list. Kiva Basic Suite counts twice, once for
    // version 10 and once for version 8.
    EXPECT_EQ(host.suites().Offered().size(), std::size(expected));
}

TEST_F(PluginSuites, KeyedModuleStringsFollowTheHostsTranslations) {
    host.Get<ModuleResources>().SetString(16005, "$$$/Formix/Str/16005=Shape");
    host.Get<ModuleResources>().SetString(16006, "$$$/Formix/Str/16006=Rectangle");
    dialog::TranslationTable table;
    // The table's key is the part between "$$$/" and "=", so string 16005 is found under
    // "Formix/Str/16005" and its own text "Shape" gives way to "Forme".
    table.Set("Formix/Str/16005", "Forme");
    host.Get<dialog::DialogManager>().SetTranslations(std::move(table));
    const auto &basic = Suite<VxKivaBasicSuite>(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion);
    char buffer[32] = {};
    ASSERT_EQ(basic.GetIndexedString(plugin, 16000, 5, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Forme");
    ASSERT_EQ(basic.GetIndexedString(plugin, 16000, 6, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Rectangle") << "a key without a translation gives its English text";
}

}  // namespace
}  // namespace vx
