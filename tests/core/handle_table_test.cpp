// Typed references: stale, foreign and wrong-kind references are answered, never followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/handle_table.h"
#include "core/host.h"

namespace vx {
namespace {

// Checks HandleTable, which gives out numbered references in place of pointers and answers a bad
// one with a code and a sentence. A reference holds the kind from bit 27 up, then a generation,
// then a slot in the low bits; the kind decides how the lower 27 bits are split. Remove frees a
// slot, and the next object there gets the next generation, which is how an old copy is known to
// be stale. Add takes an object the caller made, while Emplace makes it inside the table. Thing is
// a bare payload whose value tells objects apart.
struct Thing {
    int value;
};

TEST(HandleTable, FindsWhatItGaveOut) {
    HandleTable<Thing> things(RefKind::Art);
    VxRef a = things.Add(std::make_unique<Thing>(Thing{1}));
    VxRef b = things.Add(std::make_unique<Thing>(Thing{2}));
    // Zero is what a full table answers, so a real reference must differ from it.
    ASSERT_NE(a, 0u);
    ASSERT_NE(a, b);
    EXPECT_EQ(KindOfRef(a), RefKind::Art);
    EXPECT_EQ(things.Get(a)->value, 1);
    EXPECT_EQ(things.Get(b)->value, 2);
    EXPECT_EQ(things.Live(), 2u);
    // The text is kind, slot, generation: slots are filled from 0 and generations start at 1.
    EXPECT_EQ(DescribeRef(a), "art#0.1");
    EXPECT_EQ(DescribeRef(b), "art#1.1");
}

struct BadRefCase {
    const char *name;
    // A plain function pointer, so the case lambdas can capture nothing; they get the table under
    // test as an argument and prepare it themselves.
    VxRef (*make)(HandleTable<Thing> &);
    VxErr error;
    const char *problem;
};

class HandleTableBadRef : public testing::TestWithParam<BadRefCase> {};

TEST_P(HandleTableBadRef, AnswersWithACodeAndASentence) {
    HandleTable<Thing> things(RefKind::Art);
    VxRef ref = GetParam().make(things);
    auto found = things.Find(ref);
    // Find reports a failure in three ways at once: no object, a code for the caller and a
    // sentence for people. The sentence is matched in part, so a case gives only the words that
    // matter to it.
    EXPECT_EQ(found.object, nullptr);
    EXPECT_EQ(found.error, GetParam().error);
    EXPECT_NE(found.problem.find(GetParam().problem), std::string::npos) << found.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandleTableBadRef,
    testing::Values(
        BadRefCase{"Null", [](HandleTable<Thing> &) -> VxRef { return 0; }, kHostErrBadReference, "null art reference"},
        BadRefCase{"Stale",
                   [](HandleTable<Thing> &t) {
                       VxRef r = t.Add(std::make_unique<Thing>());
                       t.Remove(r);
                       return r;
                   },
                   kHostErrStaleReference, "art#0.1 is stale"},
        BadRefCase{"StaleAfterSlotReuse",
                   [](HandleTable<Thing> &t) {
                       VxRef r = t.Add(std::make_unique<Thing>());
                       t.Remove(r);
                       t.Add(std::make_unique<Thing>());  // same slot, next generation
                       // r still carries generation 1 while the slot now holds generation 2. Going
                       // by the slot alone would reach an object this reference was never given
                       // for.
                       return r;
                   },
                   kHostErrStaleReference, "is stale"},
        BadRefCase{"SlotNeverUsed",
                   [](HandleTable<Thing> &t) {
                       t.Add(std::make_unique<Thing>());
                       return VxRef((uint32_t(RefKind::Art) << 27) | (1u << 21) | 7u);
                   },
                   kHostErrBadReference, "never given out"},
        BadRefCase{"FutureGeneration",
                   [](HandleTable<Thing> &t) {
                       VxRef r = t.Add(std::make_unique<Thing>());
                       return VxRef((r & ~(0x3Fu << 21)) | (5u << 21));
                   },
                   kHostErrBadReference, "never given out"},
        BadRefCase{"GenerationZero",
                   [](HandleTable<Thing> &t) {
                       VxRef r = t.Add(std::make_unique<Thing>());
                       // Art keeps its generation in bits 25 and 26, both among the six bits
                       // cleared here. What is left names slot 0, which is in use, with generation
                       // 0, which is never given out.
                       return VxRef(r & ~(0x3Fu << 21));
                   },
                   kHostErrBadReference, "never given out"},
        BadRefCase{"WrongKind",
                   [](HandleTable<Thing> &) {
                       // This table is gone when the lambda returns; only the number gets out. The
                       // art table is empty here, yet the answer is about the kind, so the kind is
                       // judged before the slot.
                       HandleTable<Thing> dictionaries(RefKind::Dictionary);
                       return dictionaries.Add(std::make_unique<Thing>());
                   },
                   kHostErrWrongKind, "dictionary#0.1 is of the wrong kind: expected art"},
        BadRefCase{"NoKindAtAll", [](HandleTable<Thing> &) -> VxRef { return 0xFFFFFFFFu; }, kHostErrWrongKind,
                   "ref 0xFFFFFFFF"}),
    [](const auto &info) { return info.param.name; });

// A repeated removal must not destroy the slot's next owner. The old reference is refused once
// while the slot is empty and again while b lives in it.
TEST(HandleTable, RemoveOfABadReferenceChangesNothing) {
    HandleTable<Thing> things(RefKind::Art);
    VxRef a = things.Add(std::make_unique<Thing>(Thing{1}));
    EXPECT_TRUE(things.Remove(a));
    EXPECT_FALSE(things.Remove(a));
    VxRef b = things.Add(std::make_unique<Thing>(Thing{2}));
    EXPECT_FALSE(things.Remove(a));  // stale copy of the slot b now uses
    EXPECT_EQ(things.Get(b)->value, 2);
    EXPECT_EQ(things.Live(), 1u);
}

TEST(HandleTable, AUsedUpSlotIsRetiredSoOldReferencesStayStale) {
    HandleTable<Thing> things(RefKind::Item);
    VxRef first = things.Add(std::make_unique<Thing>());
    VxRef last = first;
    // One slot goes through every generation 1..63.
    for (int generation = 1; generation < 63; ++generation) {
        ASSERT_TRUE(things.Remove(last));
        last = things.Add(std::make_unique<Thing>());
        // The low 21 bits are the slot for the Item kind, so this checks that the freed slot is
        // taken again each time instead of a fresh one.
        ASSERT_EQ(last & 0x1FFFFF, first & 0x1FFFFF) << "generation " << generation;
    }
    // The loop runs 62 times from generation 1, so last is at 1 + 62 = 63, the highest value six
    // bits hold.
    EXPECT_EQ((last >> 21) & 0x3F, 63u);
    ASSERT_TRUE(things.Remove(last));
    // A wrapped generation would hand out 'first' again; the slot is retired instead.
    VxRef next = things.Add(std::make_unique<Thing>());
    EXPECT_NE(next & 0x1FFFFF, first & 0x1FFFFF);
    EXPECT_NE(next, first);
    // Retiring the slot must not lose its past: its first and last references are both still
    // answered as stale, not as never given out.
    EXPECT_EQ(things.Find(first).error, kHostErrStaleReference);
    EXPECT_EQ(things.Find(last).error, kHostErrStaleReference);
    EXPECT_NE(things.Get(next), nullptr);
}

TEST(HandleTable, ForEachVisitsLiveObjectsWithTheirReferences) {
    HandleTable<Thing> things(RefKind::MenuItem);
    VxRef a = things.Add(std::make_unique<Thing>(Thing{1}));
    VxRef b = things.Add(std::make_unique<Thing>(Thing{2}));
    VxRef c = things.Add(std::make_unique<Thing>(Thing{3}));
    things.Remove(b);
    std::vector<std::pair<VxRef, int>> seen;
    // The callback gets the same reference that Add returned, so a caller can pass it back to the
    // table. The gap left by b is skipped, and the rest come in slot order.
    things.ForEach([&](VxRef ref, const Thing &thing) { seen.push_back({ref, thing.value}); });
    EXPECT_EQ(seen, (std::vector<std::pair<VxRef, int>>{{a, 1}, {c, 3}}));
}

// Kinds of which a drawing holds several per object have room for 4 million objects and
// more; a slot of any kind is retired after its last generation, never wrapped.
struct LayoutCase {
    const char *name;
    RefKind kind;
    uint32_t slotBits;
    // Also the mask of the generation field: 25 slot bits leave 2 of the 27, so 3; 21 slot bits
    // leave 6, so 63.
    uint32_t lastGeneration;
    const char *highestSlot;  // DescribeRef of the highest slot at generation 1
};

class HandleTableLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(HandleTableLayout, SlotAndGenerationBitsFitTheKind) {
    const LayoutCase &c = GetParam();
    const RefLayout layout = LayoutOf(c.kind);
    EXPECT_EQ(layout.slotBits, c.slotBits);
    EXPECT_EQ(layout.GenerationMask(), c.lastGeneration);
    // Generation 1 with all slot bits set; for Art the slot is 2^25 - 1 = 33554431. DescribeRef
    // and KindOfRef work from the number alone, so no table has to hold such an object.
    const VxRef highest = (uint32_t(c.kind) << 27) | (1u << c.slotBits) | ((1u << c.slotBits) - 1);
    EXPECT_EQ(DescribeRef(highest), c.highestSlot);
    EXPECT_EQ(KindOfRef(highest), c.kind);

    HandleTable<Thing> things(c.kind);
    EXPECT_EQ(things.Capacity(), size_t(1) << c.slotBits);
    const VxRef first = things.Add(std::make_unique<Thing>());
    VxRef last = first;
    // Starts at 2 because first already spent generation 1. An Art slot gets through this in two
    // rounds, an Item slot in 62.
    for (uint32_t generation = 2; generation <= c.lastGeneration; ++generation) {
        ASSERT_TRUE(things.Remove(last));
        last = things.Add(std::make_unique<Thing>());
        ASSERT_EQ(layout.SlotOf(last), layout.SlotOf(first)) << "generation " << generation;
        ASSERT_EQ(layout.GenerationOf(last), generation);
    }
    ASSERT_TRUE(things.Remove(last));
    const VxRef next = things.Add(std::make_unique<Thing>());
    // The slot was freed, but its generations are spent, so the table must open another one.
    EXPECT_NE(layout.SlotOf(next), layout.SlotOf(first));
    EXPECT_EQ(things.Find(first).error, kHostErrStaleReference);
    EXPECT_EQ(things.Find(last).error, kHostErrStaleReference);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HandleTableLayout,
                         testing::Values(LayoutCase{"Art", RefKind::Art, 25, 3, "art#33554431.1"},
                                         LayoutCase{"ArtStyle", RefKind::ArtStyle, 25, 3, "art-style#33554431.1"},
                                         LayoutCase{"Dictionary", RefKind::Dictionary, 25, 3, "dictionary#33554431.1"},
                                         LayoutCase{"Item", RefKind::Item, 21, 63, "item#2097151.1"},
                                         LayoutCase{"DictKey", RefKind::DictKey, 21, 63, "key#2097151.1"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HandleTable, AFullTableAnswersZeroAndTellsTheHostOnce) {
    Host host;
    // The second argument lowers the capacity to 2, so the table can be filled without making
    // millions of objects. The table is not handed the host, yet its message arrives there.
    HandleTable<Thing> things(RefKind::Art, 2);
    const VxRef a = things.Add(std::make_unique<Thing>());
    ASSERT_NE(things.Add(std::make_unique<Thing>()), 0u);
    EXPECT_TRUE(host.Shortage().empty());
    EXPECT_EQ(things.Add(std::make_unique<Thing>()), 0u);
    EXPECT_EQ(host.Shortage(), "the host has no more art references: all 2 are in use");
    // The first shortage is kept, and a later note does not replace it, so the message still names
    // what ran out first.
    host.NoteShortage("something later");
    EXPECT_EQ(host.Shortage(), "the host has no more art references: all 2 are in use");
    EXPECT_EQ(things.Live(), 2u);
    // A freed slot is used again.
    ASSERT_TRUE(things.Remove(a));
    EXPECT_NE(things.Add(std::make_unique<Thing>()), 0u);
}

// Objects held in place: counted so that a test sees each one made and destroyed once.
struct Counted {
    // Shared by all tests that use Counted, so each of them sets it to 0 before making its first
    // object.
    static inline int alive = 0;
    int value;
    explicit Counted(int v) : value(v) {
        // Throws before the count goes up. C++ runs no destructor for an object whose constructor
        // threw, so counting first would leave alive one too high.
        if (v < 0) throw std::runtime_error("refused");
        ++alive;
    }
    // Copies are destroyed too, so they have to be counted. Declaring this also leaves the class
    // without an implicit move constructor, so a move comes here and is counted as well.
    Counted(const Counted &other) : value(other.value) { ++alive; }
    ~Counted() { --alive; }
};

TEST(HandleTableInPlace, ObjectsKeepTheirPlaceAsTheTableGrowsAndAreDestroyedOnce) {
    Counted::alive = 0;
    {
        // The inner block ends the table's life before the last check, so that its destructor has
        // run by then.
        HandleTable<Counted, SlotStorage::InPlace> things(RefKind::Art);
        const VxRef first = things.Emplace(7);
        // The address is kept to prove that growth adds storage and never moves objects already
        // made; a pointer from Get would otherwise dangle after a later Emplace.
        const Counted *where = things.Get(first);
        std::vector<VxRef> refs;
        for (int i = 0; i < 5000; ++i) refs.push_back(things.Emplace(i));  // several chunks
        EXPECT_EQ(things.Get(first), where);
        EXPECT_EQ(things.Get(first)->value, 7);
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(things.Get(refs[size_t(i)])->value, i);
        EXPECT_EQ(Counted::alive, 5001);

        ASSERT_TRUE(things.Remove(refs[4000]));
        EXPECT_EQ(Counted::alive, 5000);
        EXPECT_EQ(things.Find(refs[4000]).error, kHostErrStaleReference);
        const VxRef again = things.Emplace(99);  // the freed slot, one generation on
        // 25 is the number of slot bits of the Art kind. Equal slots with different generations
        // show reuse without reviving the old reference.
        EXPECT_EQ(RefLayout{25}.SlotOf(again), RefLayout{25}.SlotOf(refs[4000]));
        EXPECT_EQ(things.Find(refs[4000]).error, kHostErrStaleReference);
        EXPECT_EQ(things.Get(again)->value, 99);
        EXPECT_EQ(things.Live(), 5001u);
    }
    EXPECT_EQ(Counted::alive, 0) << "the table destroys what it still holds";
}

TEST(HandleTableInPlace, AnObjectWhoseMakingThrowsTakesNoReference) {
    Counted::alive = 0;
    HandleTable<Counted, SlotStorage::InPlace> things(RefKind::Art);
    const VxRef a = things.Emplace(1);
    EXPECT_THROW(things.Emplace(-1), std::runtime_error);
    // The failed making must leave no trace: not in the live count, not as a reference, and below
    // not as an object ForEach would visit.
    EXPECT_EQ(things.Live(), 1u);
    EXPECT_EQ(Counted::alive, 1);
    const VxRef b = things.Emplace(2);
    EXPECT_EQ(DescribeRef(b), "art#1.1") << "the slot of the failed making is used, its generation unspent";
    std::vector<int> seen;
    things.ForEach([&](VxRef, const Counted &thing) { seen.push_back(thing.value); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(things.Get(a)->value, 1);
}

TEST(HandleTableInPlace, AFullTableMakesNothing) {
    Counted::alive = 0;
    Host host;
    HandleTable<Counted, SlotStorage::InPlace> things(RefKind::Art, 1);
    ASSERT_NE(things.Emplace(1), 0u);
    EXPECT_EQ(things.Emplace(2), 0u);
    // The refused Emplace leaves no second object behind, and the one already held is untouched.
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(host.Shortage(), "the host has no more art references: all 1 are in use");
}

// Go Live's pattern: a working group and a copy made and disposed of around each lasting
// result. Brief objects use up the early generations, so the results take the slots' last
// generations and no slot is retired empty: about one slot for each result.
TEST(HandleTableInPlace, BriefObjectsLeaveTheLastGenerationsToLastingOnes) {
    HandleTable<Thing, SlotStorage::InPlace> things(RefKind::Art);
    const RefLayout layout = LayoutOf(RefKind::Art);
    std::vector<VxRef> results, gone;
    uint32_t highestSlot = 0;
    for (int round = 0; round < 300; ++round) {
        // An Art slot has three generations and each round uses three references, two of them
        // brief. 300 rounds need 900 references, which fit into 300 slots only if each lasting
        // object sits on a last generation; one placed at generation 1 would block the two after
        // it.
        const VxRef working = things.EmplaceBrief(Thing{0});
        const VxRef copy = things.EmplaceBrief(Thing{1});
        const VxRef result = things.Emplace(Thing{round});
        ASSERT_TRUE(working && copy && result);
        for (VxRef ref : {working, copy, result}) highestSlot = std::max(highestSlot, layout.SlotOf(ref));
        ASSERT_TRUE(things.Remove(copy));
        ASSERT_TRUE(things.Remove(working));
        results.push_back(result);
        gone.push_back(working);
        gone.push_back(copy);
    }
    // Slots count from 0, so 300 full slots end at 299; the bound leaves a little room for slots
    // only partly used at the end.
    EXPECT_LE(highestSlot, 300u + 3u);
    // Round i stored the value i, so a reference that led to another round's object would show
    // here.
    for (size_t i = 0; i < results.size(); ++i) ASSERT_EQ(things.Get(results[i])->value, int(i));
    for (VxRef ref : gone) ASSERT_EQ(things.Find(ref).error, kHostErrStaleReference) << DescribeRef(ref);
    EXPECT_EQ(things.Live(), 300u);
}

}  // namespace
}  // namespace vx
