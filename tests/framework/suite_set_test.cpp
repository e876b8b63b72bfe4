// SuiteSet against vxhost's registry: acquisition in table order, refusal
// and give-back, sharing through the count, optional suites.
#include <new>
#include <vector>

#include "framework/plugin.h"
#include "framework/suite_set.h"
#include "support/in_process_module.h"

namespace {

// Takes SuiteSet through acquisition, sharing, refusal and release, comparing the host's record of
// held suites and calls with the module's own slots and gSuiteRefCount. The two helpers join the
// required and main tables into one list in acquisition order and read the pointer a row's slot
// holds; the refusal test's index checks rely on that order. The first set asks the host, a second
// one shares the result, and deleting the last one releases the suites and clears the slots. The
// optional-suite tests bring small tables of their own and drive the retries through
// Plugin::Dispatch.
std::vector<SuiteImport> AllRows() {
    std::vector<SuiteImport> rows(kRequiredSuites, kRequiredSuites + kRequiredSuiteCount);
    for (const SuiteImport *row = kMainSuites; row->suiteName != nullptr; ++row) rows.push_back(*row);
    return rows;
}

// The slots are global pointers of different suite types. Copying the bytes out reads any of them
// without going through a pointer of the wrong type.
const void *SlotValue(const SuiteImport &row) {
    const void *value;
    std::memcpy(&value, row.suiteSlot, sizeof value);
    return value;
}

using SuiteSetTest = ModuleHostTest;

TEST_F(SuiteSetTest, TablesNameTheNineteenSuitesInOrder) {
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"Orb Access Suite", 3},     {"Orb Plug-ins Suite", 4},   {"VX Notifier Suite", 2},
        {"VX Context Suite", 4},     {"Kiva Basic Suite", 10},    {"Kiva Dialog Suite", 10},
        {"Kiva Entry Suite", 2},     {"Kiva Item Suite", 7},      {"Kiva List Suite", 1},
        {"Kiva Notifier Suite", 1},  {"Kiva Tracker Suite", 2},   {"VX Art Suite", 14},
        {"VX Art Style Suite", 5},   {"VX Dictionary Suite", 6},  {"VX Live Effect Suite", 4},
        {"VX Menu Suite", 9},        {"VX Path Suite", 8},        {"VX Preference Suite", 4},
        {"VX Runtime Suite", 10},
    };
    std::vector<std::pair<std::string, int32_t>> rows;
    for (const SuiteImport &row : AllRows()) rows.emplace_back(row.suiteName, row.suiteVersion);
    EXPECT_EQ(rows, expected);
    // The main table's rows are what the expected list names beyond the required table.
    const SuiteImport *terminator = kMainSuites + (expected.size() - kRequiredSuiteCount);
    // A null name with version 0 ends the table for good. A null name with kOptionalSuitesFollow
    // would announce optional rows instead.
    EXPECT_EQ(terminator->suiteName, nullptr);
    EXPECT_EQ(terminator->suiteVersion, 0);
}

TEST_F(SuiteSetTest, AcquiresEverySuiteAndReleasesThemAll) {
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->error, 0);
    // requiredCount covers the main table alone; the rows of the required table are not included
    // in it.
    EXPECT_EQ(set->requiredCount, AllRows().size() - kRequiredSuiteCount) << "every main-table row before the terminator";
    EXPECT_EQ(set->optionalCount, 0);
    EXPECT_EQ(gSuiteRefCount, 1);
    for (const SuiteImport &row : AllRows()) {
        EXPECT_EQ(Held(row.suiteName, row.suiteVersion), 1) << row.suiteName;
        EXPECT_NE(SlotValue(row), nullptr) << row.suiteName;
    }
    // The system's tables have no optional rows: nothing is asked for.
    const size_t before = host.journal().Entries().size();
    set->AcquireOptionalSuites();
    EXPECT_EQ(host.journal().Entries().size(), before);

    DeleteSuiteSet(set);
    EXPECT_EQ(gSuiteRefCount, 0);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
    for (const SuiteImport &row : AllRows()) EXPECT_EQ(SlotValue(row), nullptr) << row.suiteName;
}

TEST_F(SuiteSetTest, RefusedSixthMainSuiteGivesBackExactlyTheTenBefore) {
    const VxErr refusal = VX_FOURCC('N', 'O', 'P', 'E');
    // The rule has to be in place before NewSuiteSet, because the suites are acquired while the
    // set is being built. The set is returned even on refusal and carries the host's code in
    // error.
    host.faults().RefuseSuite("Kiva Tracker Suite", 2, refusal);
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->error, refusal);
    EXPECT_EQ(gSuiteRefCount, 0) << "a failed acquisition leaves the count to the owner";
    const std::vector<SuiteImport> rows = AllRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Kiva Tracker Suite is row 10 counting from zero. Rows 0 to 9 were acquired and are still
        // held, row 10 was asked for and refused, and the rows from 11 on were not asked for.
        const bool before = i < 10;
        EXPECT_EQ(Held(rows[i].suiteName, rows[i].suiteVersion), before ? 1 : 0) << rows[i].suiteName;
        EXPECT_EQ(AskedFor(rows[i].suiteName, rows[i].suiteVersion), i <= 10 ? 1u : 0u) << rows[i].suiteName;
    }
    gSuiteRefCount = 1;  // what the owner does, so that the destruction releases
    DeleteSuiteSet(set);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
    // Ten releases, not eleven: the refused row gave nothing to return.
    EXPECT_EQ(host.journal().Count("Basic Suite", "ReleaseHostSuite"), 10u);
    for (const SuiteImport &row : rows) EXPECT_EQ(SlotValue(row), nullptr) << row.suiteName;
}

TEST_F(SuiteSetTest, SecondSetSharesTheFirstsAcquisition) {
    SuiteSet *first = NewSuiteSet();
    ASSERT_NE(first, nullptr);
    // Counted after the first set is complete, so any further ask would have to come from the
    // second.
    const size_t asks = host.journal().Count("Basic Suite", "AcquireHostSuite");
    SuiteSet *second = NewSuiteSet();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->error, 0);
    EXPECT_EQ(host.journal().Count("Basic Suite", "AcquireHostSuite"), asks);
    EXPECT_EQ(gSuiteRefCount, 2);

    DeleteSuiteSet(second);
    EXPECT_EQ(gSuiteRefCount, 1);
    // The count only fell from 2 to 1, so the host sees no release and the first set's globals
    // stay usable.
    EXPECT_EQ(host.journal().Count("Basic Suite", "ReleaseHostSuite"), 0u);
    EXPECT_NE(gArtSuite, nullptr);

    DeleteSuiteSet(first);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
}

TEST_F(SuiteSetTest, RefusedReleaseStopsTheRelease) {
    SuiteSet *set = NewSuiteSet();
    ASSERT_NE(set, nullptr);
    // The third release (of "VX Notifier Suite") is refused.
    vx::FaultRule rule;
    // Releases run in table order, so the third call is the one for the third row; the two before
    // it succeed.
    rule.suite = "Basic Suite";
    rule.operation = "ReleaseHostSuite";
    rule.mode = vx::FaultRule::Mode::Nth;
    rule.n = 3;
    host.faults().AddRule(rule);
    DeleteSuiteSet(set);
    EXPECT_EQ(gOrbAccessSuite, nullptr);
    EXPECT_EQ(gNotifierSuite, nullptr) << "the refused row's global is cleared too";
    EXPECT_NE(gContextSuite, nullptr) << "later rows stay held";
    // The slot is cleared although the host refused, so the host still counts a suite that the
    // module no longer points to.
    EXPECT_EQ(Held("VX Notifier Suite", 2), 1);
    EXPECT_EQ(Held("VX Context Suite", 4), 1);
    EXPECT_EQ(host.journal().Count("Basic Suite", "ReleaseHostSuite"), 3u);
}

// A table pair with one optional suite after an 'OPTS' terminator.
const VxPreferenceSuite *gTestOptionalSuite = nullptr;
// The test tables fill slots of their own, which leaves the module's real suite globals out of
// these tests.
const VxArtSuite *gTestMainSuite = nullptr;
const VxOrbAccessSuite *gTestRequiredSuite = nullptr;
// Has no terminator row, so its length goes to the constructor as a separate argument, the 1 in
// SuiteSet(kTestRequired, 1, kTestMain).
const SuiteImport kTestRequired[] = {{kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &gTestRequiredSuite}};
const SuiteImport kTestMain[] = {
    {kVxArtSuite, kVxArtSuiteVersion, &gTestMainSuite},
    {nullptr, kOptionalSuitesFollow, nullptr},
    {kVxPreferenceSuite, kVxPreferenceSuiteVersion, &gTestOptionalSuite},
    {nullptr, 0, nullptr},
};

class OptionalSuiteTest : public ModuleHostTest {
protected:
    // The slots are globals and outlive a test. Without the reset, a pointer left by an earlier
    // test could pass for a fresh acquisition.
    void SetUp() override {
        ModuleHostTest::SetUp();
        gTestOptionalSuite = nullptr;
        gTestMainSuite = nullptr;
        gTestRequiredSuite = nullptr;
    }
};

TEST_F(OptionalSuiteTest, MissingOptionalSuiteIsRetriedOnEveryDispatchedCallUntilAcquired) {
    host.faults().RefuseSuite(kVxPreferenceSuite, kVxPreferenceSuiteVersion, VX_FOURCC('G', 'O', 'N', 'E'));
    // Custom tables need the constructor itself, so the set is placed in module memory by hand and
    // must be destroyed and freed by hand in that order.
    void *memory = AllocateModuleMemory(sizeof(SuiteSet));
    ASSERT_NE(memory, nullptr);
    auto *set = new (memory) SuiteSet(kTestRequired, 1, kTestMain);
    // A missing optional suite is no error: the set is usable and just leaves the slot null.
    EXPECT_EQ(set->error, 0);
    EXPECT_EQ(set->requiredCount, 1);
    EXPECT_EQ(set->optionalCount, 1);
    EXPECT_EQ(set->optionalAcquired, 0);
    EXPECT_EQ(gTestOptionalSuite, nullptr);
    EXPECT_NE(gTestMainSuite, nullptr);
    EXPECT_EQ(AskedFor(kVxPreferenceSuite, kVxPreferenceSuiteVersion), 1u);

    Plugin plugin(pluginRef);
    plugin.suites = set;
    EXPECT_EQ(plugin.Dispatch("Nobody", "Nothing", &header), kVxErrNotHandled);
    EXPECT_EQ(plugin.Dispatch("VX Tool", "VX Reselect", &header), 0);
    // One ask came from the constructor and one from each of the two dispatches, even the one
    // nobody handled. The first dispatch after the refusal is lifted makes the fourth ask and
    // succeeds, so the last dispatch adds none.
    EXPECT_EQ(AskedFor(kVxPreferenceSuite, kVxPreferenceSuiteVersion), 3u);
    EXPECT_EQ(gTestOptionalSuite, nullptr);

    host.faults().Clear();  // the host now has it
    plugin.Dispatch("Nobody", "Nothing", &header);
    EXPECT_NE(gTestOptionalSuite, nullptr);
    EXPECT_EQ(set->optionalAcquired, 1);
    plugin.Dispatch("Nobody", "Nothing", &header);
    EXPECT_EQ(AskedFor(kVxPreferenceSuite, kVxPreferenceSuiteVersion), 4u) << "no more asks once held";

    // The plugin lives until the end of the test, longer than the set, so it must let go of the
    // pointer first.
    plugin.suites = nullptr;
    set->~SuiteSet();
    FreeModuleMemory(set);
    EXPECT_EQ(gTestOptionalSuite, nullptr);
    EXPECT_TRUE(host.suites().HeldSuites().empty()) << "the optional suite is released with the others";
}

TEST_F(OptionalSuiteTest, WithoutSuitesTheOperationDoesNothing) {
    Plugin plugin(pluginRef);
    EXPECT_EQ(plugin.AcquireOptionalSuites(), 0);
    EXPECT_EQ(host.journal().Count("Basic Suite", "AcquireHostSuite"), 0u);
}

}  // namespace
