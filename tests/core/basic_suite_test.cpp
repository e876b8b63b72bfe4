// The basic suite as the module sees it: registry counts, refusals, blocks,
// and the journal entry of each call.
#include <gtest/gtest.h>

#include <sstream>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_codes.h"

namespace vx {
namespace {

// The suites hand out addresses, so two distinct objects are enough to tell which version was
// returned; the numbers in them are not read.
const int kTableV1 = 1, kTableV2 = 2;

class BasicSuite : public testing::Test {
protected:
    void SetUp() override {
        host.suites().Offer("Test Suite", 1, &kTableV1);
        host.suites().Offer("Test Suite", 2, &kTableV2);
    }
    Host host;
    // Bound to the host's own table, so it must stay declared after host: members are initialised
    // in the order of their declaration.
    VxBasicSuite &basic = *host.basicSuite();
};

TEST_F(BasicSuite, CountsAcquisitionsPerVersion) {
    const void *table = nullptr;
    ASSERT_EQ(basic.AcquireHostSuite("Test Suite", 1, &table), 0);
    EXPECT_EQ(table, &kTableV1);
    ASSERT_EQ(basic.AcquireHostSuite("Test Suite", 2, &table), 0);
    EXPECT_EQ(table, &kTableV2);
    // The same version is acquired a second time, which returns the same table but adds to its
    // count, giving 1 for version 1 and 2 for version 2.
    ASSERT_EQ(basic.AcquireHostSuite("Test Suite", 2, &table), 0);
    EXPECT_EQ(host.suites().AcquisitionCount("Test Suite", 1), 1);
    EXPECT_EQ(host.suites().AcquisitionCount("Test Suite", 2), 2);

    // One release takes back one acquisition, not the whole hold: version 2 drops from 2 to 1 and
    // is still listed as held.
    ASSERT_EQ(basic.ReleaseHostSuite("Test Suite", 2), 0);
    auto held = host.suites().HeldSuites();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].version, 1);
    EXPECT_EQ(held[0].count, 1);
    EXPECT_EQ(held[1].version, 2);
    EXPECT_EQ(held[1].count, 1);
    EXPECT_TRUE(host.journal().Problems().empty());
}

TEST_F(BasicSuite, AnswersAnUnofferedVersionWithoutTouchingThePointer) {
    // Starting from a valid address instead of null lets the test notice a failed acquisition that
    // clears the pointer or stores something else in it.
    const void *table = &kTableV1;
    EXPECT_EQ(basic.AcquireHostSuite("Test Suite", 3, &table), kHostErrSuiteUnavailable);
    EXPECT_EQ(basic.AcquireHostSuite("No Such Suite", 1, &table), kHostErrSuiteUnavailable);
    EXPECT_EQ(table, &kTableV1);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
    // Asking for a suite the host lacks is normal, not misuse.
    EXPECT_TRUE(host.journal().Problems().empty());
}

TEST_F(BasicSuite, ARefusedSuiteIsRefusedInThatVersionOnly) {
    // 77 is a code of the test's own, so seeing it in the answer and in the journal shows that the
    // rule's code is passed on unchanged.
    host.faults().RefuseSuite("Test Suite", 1, 77);
    const void *table = nullptr;
    EXPECT_EQ(basic.AcquireHostSuite("Test Suite", 1, &table), 77);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(basic.AcquireHostSuite("Test Suite", 2, &table), 0);
    // A refused acquisition must not be counted, or the module would appear to hold a suite that
    // it never received.
    EXPECT_EQ(host.suites().AcquisitionCount("Test Suite", 1), 0);
    const JournalEntry &refused = host.journal().Entries().front();
    EXPECT_TRUE(refused.injected);
    EXPECT_EQ(refused.result, 77);
}

TEST_F(BasicSuite, AReleaseOfASuiteNotHeldIsMisuse) {
    EXPECT_EQ(basic.ReleaseHostSuite("Test Suite", 1), kHostErrBadState);
    auto problems = host.journal().Problems();
    // Unlike asking for a suite that is not offered, releasing one that is not held is an error in
    // the module's bookkeeping and enters the journal as a problem.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].problem.find("\"Test Suite\" version 1"), std::string::npos) << problems[0].problem;
}

TEST_F(BasicSuite, NullArgumentsAreMisuse) {
    const void *table = nullptr;
    void *block = nullptr;
    EXPECT_EQ(basic.AcquireHostSuite(nullptr, 1, &table), kHostErrBadArgument);
    EXPECT_EQ(basic.AcquireHostSuite("Test Suite", 1, nullptr), kHostErrBadArgument);
    EXPECT_EQ(basic.ReleaseHostSuite(nullptr, 1), kHostErrBadArgument);
    EXPECT_EQ(basic.AllocateHostBlock(8, nullptr), kHostErrBadArgument);
    // Freeing null is refused here, in contrast to the C library's free, which accepts it and does
    // nothing.
    EXPECT_EQ(basic.FreeHostBlock(nullptr), kHostErrBadArgument);
    // Each of the five refused calls leaves a problem of its own: two acquisitions, one release,
    // one allocation and one free.
    EXPECT_EQ(host.journal().Problems().size(), 5u);
    EXPECT_EQ(host.suites().AcquisitionCount("Test Suite", 1), 0);
    EXPECT_EQ(block, nullptr);
}

TEST_F(BasicSuite, BlockFaultsReachTheJournalAsProblems) {
    void *block = nullptr;
    ASSERT_EQ(basic.AllocateHostBlock(12, &block), 0);
    ASSERT_EQ(basic.FreeHostBlock(block), 0);
    // The pointer is only compared with what the allocator remembers of its freed blocks. The
    // second free returns an error, and the reason goes to the journal.
    EXPECT_EQ(basic.FreeHostBlock(block), kHostErrBadArgument);
    auto problems = host.journal().Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].operation, "FreeHostBlock");
    EXPECT_NE(problems[0].problem.find("double free"), std::string::npos);
}

TEST_F(BasicSuite, FaultRulesRefuseMemoryOrAnyAcquisition) {
    // An Nth rule with 2 lets the first matching call through and refuses the second. The Always
    // rule below names the operation and no suite version, so it refuses even a version that is on
    // offer.
    host.faults().AddRule({"Basic Suite", "AllocateHostBlock", FaultRule::Mode::Nth, 2, kVxErrNoMemory});
    host.faults().AddRule({"Basic Suite", "AcquireHostSuite", FaultRule::Mode::Always, 1, 99});
    void *first = nullptr, *second = nullptr;
    EXPECT_EQ(basic.AllocateHostBlock(8, &first), 0);
    EXPECT_EQ(basic.AllocateHostBlock(8, &second), kVxErrNoMemory);
    // A refused allocation leaves the caller's pointer alone and creates no block, so the count of
    // live blocks further down stays at 1.
    EXPECT_EQ(second, nullptr);
    const void *table = nullptr;
    EXPECT_EQ(basic.AcquireHostSuite("Test Suite", 2, &table), 99);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(host.blocks().Stats().liveBlocks, 1u);
    EXPECT_EQ(host.suites().AcquisitionCount("Test Suite", 2), 0);
}

TEST_F(BasicSuite, RetainedReportListsHeldSuitesAndLiveBlocks) {
    EXPECT_TRUE(host.RetainedAtShutdown().Empty());
    const void *table = nullptr;
    void *block = nullptr, *freed = nullptr;
    ASSERT_EQ(basic.AcquireHostSuite("Test Suite", 2, &table), 0);
    ASSERT_EQ(basic.AcquireHostSuite("Test Suite", 2, &table), 0);
    ASSERT_EQ(basic.AllocateHostBlock(4, &freed), 0);
    ASSERT_EQ(basic.AllocateHostBlock(48, &block), 0);
    ASSERT_EQ(basic.FreeHostBlock(freed), 0);
    // Repeated acquisitions of one version are folded into one line with their count. Block
    // numbers follow the order of allocation, so the block still live is #2 although #1 has been
    // freed. Suites come before blocks.
    EXPECT_EQ(host.RetainedAtShutdown().Lines(),
              (std::vector<std::string>{
                  "retained by the module at shutdown: suite \"Test Suite\" version 2 (2 acquisitions)",
                  "retained by the module at shutdown: block #2 of 48 bytes"}));
}

TEST(HostCall, JournalsArgumentsResultsAndProblems) {
    Host host;
    {
        // Arguments are given as pairs of a name and a value. The wrapper types decide how a value
        // is printed: text is quoted and escaped, while a zero reference and a null pointer both
        // print as null.
        HostCall call("VX Test Suite", "Do", "count", 3, "name", TextArg{"a \"b\"\n"}, "ref", RefArg{0}, "ptr",
                      PtrArg{nullptr});
        call.Finish(kVxErrNoMemory);
    }
    {
        HostCall call("VX Test Suite", "Look");
        // A note takes the place of the plain result in the printed entry, so a successful call
        // shows what it returned instead of 0.
        call.Note("item#2.1");
        call.Finish(0);
    }
    {
        HostCall call("VX Test Suite", "Break");
        // Misuse sets both the result and the problem text, so this call needs no Finish.
        call.Misuse(kHostErrStaleReference, "art#1.1 is stale");
    }
    { HostCall unfinished("VX Test Suite", "Quiet"); }
    // The scopes above matter, because a call is recorded at the latest when its object is
    // destroyed. The last one never calls Finish and is still recorded, with result 0.
    const auto &entries = host.journal().Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(FormatEntry(entries[0]),
              "#1 VX Test Suite.Do(count=3 name=\"a \\\"b\\\"\\n\" ref=null ptr=null) -> '!MEM'");
    EXPECT_EQ(FormatEntry(entries[1]), "#2 VX Test Suite.Look() -> item#2.1");
    EXPECT_EQ(FormatEntry(entries[2]), "#3 VX Test Suite.Break() -> 'STAL' !! art#1.1 is stale");
    EXPECT_EQ(entries[3].result, 0);
    EXPECT_EQ(host.journal().Count("VX Test Suite", ""), 4u);
    EXPECT_EQ(host.journal().Count("", "Look"), 1u);
    EXPECT_EQ(host.journal().Problems().size(), 1u);
}

// A text the host keeps for good is pointed at, not copied; when its owner goes first, the
// journal takes copies, and the entry reads the same afterwards.
TEST(HostCall, ALastingTextReadsTheSameAfterItsOwnerLetsGo) {
    Host host;
    std::string lasting = "Shape";
    {
        HostCall call("VX Test Suite", "Name", "name", TextArg{"Shape"}, "size", 5);
        // Index 0 is the first name and value pair, so the text Shape is replaced by a pointer to
        // the string that outlives the call, and the size at index 1 is untouched.
        call.PointAtLasting(0, lasting.c_str());
    }
    const JournalRecord &record = host.journal().Record(0);
    EXPECT_EQ(record.kinds[0], RawKind::Lasting);
    EXPECT_EQ(record.arguments[0].text, lasting.c_str());  // pointed at, not copied
    const std::string line = "#1 VX Test Suite.Name(name=\"Shape\" size=5) -> 0";
    EXPECT_EQ(FormatEntry(host.journal().Text(record)), line);
    // Copies must be taken before the owner changes or frees its text; in the other order the
    // record would point at spoilt or released storage.
    host.journal().KeepLastingTexts();
    lasting.assign("Spoilt, and long enough to leave the small buffer");
    EXPECT_EQ(FormatEntry(host.journal().Text(host.journal().Record(0))), line);
}

// The outermost call writes its record where the journal keeps it; a Clear while it runs keeps
// it, numbered after the cleared ones.
TEST(HostCall, AClearWhileACallRunsKeepsThatCall) {
    Host host;
    { HostCall before("VX Test Suite", "Before"); }
    {
        HostCall open("VX Test Suite", "Open", "n", 3);
        // Before has number 1 and is dropped. Open is still running, so it is neither counted in
        // the size nor lost, and it becomes #2 when its scope ends; numbering does not start again
        // after a clear.
        host.journal().Clear();
        EXPECT_EQ(host.journal().Size(), 0u);
        open.NoteNumber(7);
    }
    { HostCall next("VX Test Suite", "Next"); }
    const auto &entries = host.journal().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(FormatEntry(entries[0]), "#2 VX Test Suite.Open(n=3) -> 7");
    EXPECT_EQ(FormatEntry(entries[1]), "#3 VX Test Suite.Next() -> 0");
    EXPECT_FALSE(host.journal().HasProblems());
}

// What a call is told after its end changes nothing in its entry, which is the journal's by then.
TEST(HostCall, AnEndedCallChangesNothingInItsEntry) {
    Host host;
    {
        HostCall ended("VX Test Suite", "Ended", "n", 2, "name", TextArg{"x"});
        // Finish hands the entry over. The five calls after it would otherwise change the note,
        // the result, the problem, the injected mark or the text x, and the destructor must not
        // record the call a second time.
        ended.Finish(0);
        ended.Note("after the end");
        ended.NoteNumber(5);
        ended.Misuse(kHostErrBadArgument, "after the end");
        ended.Injected(kHostErrBadArgument);
        ended.PointAtLasting(1, "spoilt");
    }
    ASSERT_EQ(host.journal().Entries().size(), 1u);
    EXPECT_EQ(FormatEntry(host.journal().Entries()[0]), "#1 VX Test Suite.Ended(n=2 name=\"x\") -> 0");
    EXPECT_FALSE(host.journal().HasProblems());
}

// A call that runs others (one that calls the module) is recorded after the calls made meanwhile, in
// the order of their results, however far the journal grows meanwhile; readings while it runs leave
// it out, the echo prints each call as it ends, and a change after the end touches no entry.
TEST(HostCall, ACallThatRunsOthersIsRecordedAfterThem) {
    Host host;
    std::ostringstream echoed;
    { HostCall before("VX Test Suite", "Before"); }
    {
        // Numbers are given when calls end, not when they begin: Before is 1, Inner 2, the 300
        // short calls 3 to 302, the misused Inner 303, Outer 304 and After 305.
        HostCall outer("VX Test Suite", "Outer", "n", 1);
        { HostCall inner("VX Test Suite", "Inner", "name", TextArg{"x"}); }
        EXPECT_EQ(host.journal().Size(), 2u);
        EXPECT_EQ(host.journal().Count("VX Test Suite", "Outer"), 0u);
        ASSERT_EQ(host.journal().Entries().size(), 2u);
        EXPECT_EQ(FormatEntry(host.journal().Entries()[1]), "#2 VX Test Suite.Inner(name=\"x\") -> 0");
        // Each round creates and destroys one call, so 300 records are added while Outer is open
        // and its own record has to survive the growth of the journal.
        for (int i = 0; i < 300; ++i) HostCall many("VX Test Suite", "Many", "i", i);
        // The echo is switched on only now, so the expected output holds two lines: the misused
        // call and then Outer, in the order in which they end.
        host.journal().SetEcho(&echoed);
        {
            HostCall misused("VX Test Suite", "Inner", "name", TextArg{"y"});
            misused.Misuse(kHostErrBadArgument, "bad y");
        }
        outer.Note("done");
        outer.Finish(0);
        outer.Note("after the end");
        outer.Misuse(kHostErrBadArgument, "after the end");
    }
    // Switched off before the last call, which would otherwise add a third line to the echoed
    // text.
    host.journal().SetEcho(nullptr);
    { HostCall after("VX Test Suite", "After"); }
    const auto &entries = host.journal().Entries();
    ASSERT_EQ(entries.size(), 305u);
    const std::string misused = "#303 VX Test Suite.Inner(name=\"y\") -> " + CodeText(kHostErrBadArgument) + " !! bad y";
    EXPECT_EQ(FormatEntry(entries[0]), "#1 VX Test Suite.Before() -> 0");
    EXPECT_EQ(FormatEntry(entries[2]), "#3 VX Test Suite.Many(i=0) -> 0");
    EXPECT_EQ(FormatEntry(entries[301]), "#302 VX Test Suite.Many(i=299) -> 0");
    EXPECT_EQ(FormatEntry(entries[302]), misused);
    EXPECT_EQ(FormatEntry(entries[303]), "#304 VX Test Suite.Outer(n=1) -> done");
    EXPECT_EQ(FormatEntry(entries[304]), "#305 VX Test Suite.After() -> 0");
    // The sequence numbers run without a gap, so the open call did not reserve a number when it
    // started.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].sequence, i + 1);
    EXPECT_EQ(host.journal().Problems().size(), 1u);
    EXPECT_EQ(echoed.str(), misused + "\n" + FormatEntry(entries[303]) + "\n");
}

// The journal cleared while a call runs keeps that call, which is recorded when it ends; a call made
// with no host alive records nothing and answers as usual.
TEST(HostCall, ACallOutlivesAClearAndNeedsNoHost) {
    {
        // A HostCall is not given a host, so it has to find the living one itself. This block
        // therefore comes before the host is declared, and Finish must still pass its code through
        // for the caller to return.
        HostCall alone("VX Test Suite", "Alone", "n", 2);
        alone.Note("nobody keeps this");
        EXPECT_EQ(alone.Finish(kVxErrNoMemory), kVxErrNoMemory);
    }
    Host host;
    { HostCall first("VX Test Suite", "First"); }
    {
        HostCall running("VX Test Suite", "Running", "n", 3);
        host.journal().Clear();
        EXPECT_EQ(host.journal().Size(), 0u);
        // The misuse is reported after the clear, so the entry must still accept changes and must
        // be counted among the problems once it is recorded.
        running.Misuse(kHostErrBadArgument, "n is 3");
    }
    ASSERT_EQ(host.journal().Size(), 1u);
    EXPECT_EQ(FormatEntry(host.journal().Entries().at(0)),
              "#2 VX Test Suite.Running(n=3) -> " + CodeText(kHostErrBadArgument) + " !! n is 3");
    EXPECT_EQ(host.journal().Problems().size(), 1u);
}

TEST(HostCall, AFaultedCallAnswersTheInjectedCodeAndSaysSo) {
    Host host;
    host.faults().AddRule({"VX Test Suite", "Do", FaultRule::Mode::Nth, 2, VX_FOURCC('F', 'A', 'L', 'T')});
    std::vector<VxErr> results;
    for (int i = 0; i < 3; ++i) {
        HostCall call("VX Test Suite", "Do");
        // This is the pattern for a call that faults can hit: when Faulted says yes, the code to
        // return is already in Result and the work is skipped; otherwise Finish records the result
        // and returns it. The rule hits the second call, so the answers are 0, the injected code
        // and 0.
        results.push_back(call.Faulted() ? call.Result() : call.Finish(0));
    }
    EXPECT_EQ(results, (std::vector<VxErr>{0, VX_FOURCC('F', 'A', 'L', 'T'), 0}));
    EXPECT_EQ(FormatEntry(host.journal().Entries()[1]), "#2 VX Test Suite.Do() -> 'FALT' [injected]");
}

}  // namespace
}  // namespace vx
