// The dictionary suite: typed entries, keys by name, and distinct codes for
// a missing entry, an entry of another type and a bad dictionary.
#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/host_codes.h"
#include "document_fixture.h"

namespace {

using DictionaryTest = DocumentTest;

// A key stands for the text of a name, so equal text gives an equal key wherever that text is
// stored, and a null or empty name gives key 0.
TEST_F(DictionaryTest, SameNameGivesTheSameKey) {
    VxDictKey a = dict->KeyForName("AbsWidth");
    EXPECT_NE(a, 0u);
    EXPECT_EQ(dict->KeyForName("AbsWidth"), a);
    EXPECT_NE(dict->KeyForName("AbsHeight"), a);
    EXPECT_NE(dict->KeyForName("absWidth"), a);  // names are case-sensitive
    EXPECT_EQ(dict->KeyForName(""), 0u);
    EXPECT_EQ(dict->KeyForName(nullptr), 0u);
    // A buffer used again for another name finds that name's key, not the one it held before.
    const VxDictKey height = dict->KeyForName("AbsHeight");
    // One address holds a series of names, so a lookup that recognised a name by its pointer would
    // answer with the previous name's key.
    char buffer[16];
    // AbsWidthX and AbsWidt differ from AbsWidth by one character at the end, so a comparison that
    // stops early or ignores the length would confuse them.
    for (const char *name : {"AbsWidth", "AbsHeight", "AbsWidth", "AbsWidthX", "AbsWidt", "AbsWidth", ""}) {
        std::strcpy(buffer, name);
        // The two known names expect the keys taken above. Any other non-empty name expects the
        // key found for the same text at a different address, and the empty name expects 0.
        const VxDictKey expected = std::strcmp(name, "AbsWidth") == 0    ? a
                                   : std::strcmp(name, "AbsHeight") == 0 ? height
                                   : *name                               ? dict->KeyForName(std::string(name).c_str())
                                                                         : 0u;
        EXPECT_EQ(dict->KeyForName(buffer), expected) << name;
    }
    EXPECT_NE(dict->KeyForName("AbsWidthX"), a);
}

TEST_F(DictionaryTest, EachTypeReadsBackWhatWasWritten) {
    VxRef d = store().NewDictionary("test");
    ASSERT_EQ(dict->WriteInteger(d, dict->KeyForName("Shape"), -7), 0);
    ASSERT_EQ(dict->WriteReal(d, dict->KeyForName("AbsWidth"), 0.1f), 0);
    // Any nonzero value counts as true and is stored as such: 5 goes in and 1 is read back below.
    ASSERT_EQ(dict->WriteBoolean(d, dict->KeyForName("On"), 5), 0);
    ASSERT_EQ(dict->WriteString(d, dict->KeyForName("DisplayString"), "Rounded Rectangle"), 0);

    int32_t i = 0;
    float r = 0;
    VxBool b = 0;
    char text[32];
    ASSERT_EQ(dict->ReadInteger(d, dict->KeyForName("Shape"), &i), 0);
    ASSERT_EQ(dict->ReadReal(d, dict->KeyForName("AbsWidth"), &r), 0);
    ASSERT_EQ(dict->ReadBoolean(d, dict->KeyForName("On"), &b), 0);
    ASSERT_EQ(dict->ReadString(d, dict->KeyForName("DisplayString"), text, sizeof text), 0);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(r, 0.1f);  // the very same float
    EXPECT_EQ(b, 1);
    EXPECT_STREQ(text, "Rounded Rectangle");
}

// A caller can tell an absent entry from one of another type, and its variable keeps its old value
// in both cases, so a default set beforehand survives a failed read.
TEST_F(DictionaryTest, MissingAndWrongTypeFailWithDistinctCodesAndLeaveTheValue) {
    VxRef d = store().NewDictionary();
    ASSERT_EQ(dict->WriteReal(d, dict->KeyForName("Real"), 2.5f), 0);
    ASSERT_EQ(dict->WriteInteger(d, dict->KeyForName("Int"), 3), 0);
    // Neither value is stored in the dictionary, so a stray write would be noticed.
    int32_t i = 42;
    float r = 4.25f;
    EXPECT_EQ(dict->ReadInteger(d, dict->KeyForName("Nothing"), &i), vx::kHostErrMissingKey);
    EXPECT_EQ(dict->ReadInteger(d, dict->KeyForName("Real"), &i), vx::kHostErrWrongType);
    EXPECT_EQ(dict->ReadReal(d, dict->KeyForName("Int"), &r), vx::kHostErrWrongType);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(r, 4.25f);
    // An ordinary miss is not a misuse of the host.
    EXPECT_TRUE(host.journal().Problems().empty());
}

// An entry's type belongs to its value and not to its key, so writing an integer over a real
// leaves one entry, now an integer.
TEST_F(DictionaryTest, AWriteReplacesAnEntryOfAnyType) {
    VxRef d = store().NewDictionary();
    VxDictKey key = dict->KeyForName("Shape");
    ASSERT_EQ(dict->WriteReal(d, key, 1.0f), 0);
    ASSERT_EQ(dict->WriteInteger(d, key, 2), 0);
    int32_t i = 0;
    ASSERT_EQ(dict->ReadInteger(d, key, &i), 0);
    EXPECT_EQ(i, 2);
    VxBool has = 0;
    ASSERT_EQ(dict->HasEntry(d, key, &has), 0);
    EXPECT_EQ(has, 1);
    ASSERT_EQ(dict->DeleteEntry(d, key), 0);
    ASSERT_EQ(dict->HasEntry(d, key, &has), 0);
    EXPECT_EQ(has, 0);
    // Deleting what is already gone reports a missing key and does not pass as success.
    EXPECT_EQ(dict->DeleteEntry(d, key), vx::kHostErrMissingKey);
}

// Entries are listed in order of name whatever order they were written in, each reads back its own
// value, and rewriting, deleting and copying touch only what they name: in a dictionary of a few
// entries and in ones of many.
TEST_F(DictionaryTest, EntriesListInOrderOfNameAndEachReadsItsOwnValue) {
    // The fixed seed makes the shuffled order repeat from run to run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (int count : {3, 13, 40}) {
        SCOPED_TRACE(count);
        const VxRef d = store().NewDictionary();
        std::vector<std::string> names;
        // The number at the end keeps the names distinct, and the letters make their sorted order
        // differ from the order of i. For i = 5 the letter is 'a' + 35 % 26, which is 'j', taken
        // twice, so the name is "jj5".
        for (int i = 0; i < count; ++i)
            names.push_back(std::string(size_t(1 + i % 4), char('a' + (i * 7) % 26)) + std::to_string(i));
        // Holds the indices 0 to count - 1, shuffled below, so entries are written in an order
        // unrelated to both i and the names.
        std::vector<int> order(size_t(count), 0);
        for (int i = 0; i < count; ++i) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order) ASSERT_EQ(dict->WriteInteger(d, dict->KeyForName(names[size_t(i)].c_str()), i), 0);
        ASSERT_EQ(dict->WriteInteger(d, dict->KeyForName(names[0].c_str()), 100), 0);  // replaced, not added

        // Finds the dictionary again at each call and walks its entries in stored order, so the
        // same helper serves before and after the deletions.
        auto listed = [&] {
            std::vector<std::string> out;
            for (const auto &[name, value] : store().Find(d)->entries) out.push_back(name);
            return out;
        };
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(listed(), sorted);
        for (int i = 0; i < count; ++i) {
            int32_t value = -1;
            ASSERT_EQ(dict->ReadInteger(d, dict->KeyForName(names[size_t(i)].c_str()), &value), 0) << names[size_t(i)];
            // Entry 0 was written a second time with 100, and the others keep their own index as
            // value.
            EXPECT_EQ(value, i == 0 ? 100 : i);
        }
        int32_t untouched = 5;
        // Both probes fall in different places among the names. With three entries, "a0", "hh1"
        // and "ooo2", the name "b" lies between the first two and "zzz" past the end. With more
        // entries "zzz" comes just before "zzzz11", which it begins.
        EXPECT_EQ(dict->ReadInteger(d, dict->KeyForName("b"), &untouched), vx::kHostErrMissingKey);
        EXPECT_EQ(dict->ReadInteger(d, dict->KeyForName("zzz"), &untouched), vx::kHostErrMissingKey);
        EXPECT_EQ(untouched, 5);

        // The copy is made before anything is deleted, so the checks at the end can tell whether
        // the two dictionaries share their entries.
        const VxRef copy = store().Duplicate(d, "copy");
        ASSERT_NE(copy, 0u);
        EXPECT_TRUE(store().Find(copy)->entries == store().Find(d)->entries);
        // Removes the names with index 0, 3, 6 and so on. Their places in sorted order are
        // scattered, so gaps open throughout the list, and with three entries just "a0" goes.
        for (int i = 0; i < count; i += 3) ASSERT_EQ(dict->DeleteEntry(d, dict->KeyForName(names[size_t(i)].c_str())), 0);
        std::vector<std::string> kept;
        // Walks the names in sorted order and looks up each one's original index, keeping those
        // not divisible by 3, so the expected list is sorted already.
        for (const std::string &name : sorted)
            if ((std::find(names.begin(), names.end(), name) - names.begin()) % 3 != 0) kept.push_back(name);
        EXPECT_EQ(listed(), kept);
        for (int i = 0; i < count; ++i) {
            // Starts at 2, which is neither answer, so HasEntry must have written the 0 or 1
            // compared below.
            VxBool has = 2;
            ASSERT_EQ(dict->HasEntry(d, dict->KeyForName(names[size_t(i)].c_str()), &has), 0);
            EXPECT_EQ(has, i % 3 == 0 ? 0 : 1) << names[size_t(i)];
        }
        EXPECT_EQ(store().Find(copy)->entries.size(), size_t(count));  // the copy keeps every entry
        EXPECT_FALSE(store().Find(copy)->entries == store().Find(d)->entries);
    }
}

// The size given is the whole buffer including the terminating 0, and text that does not fit is
// cut short while the call still succeeds.
TEST_F(DictionaryTest, ReadStringStaysInsideTheBuffer) {
    VxRef d = store().NewDictionary();
    VxDictKey key = dict->KeyForName("DisplayString");
    ASSERT_EQ(dict->WriteString(d, key, "Rectangle"), 0);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Five bytes hold four characters and the 0, so "Rectangle" comes back as "Rect". The buffer
    // itself is larger and filled with 'x', so a write past the fifth byte would show at index 5.
    ASSERT_EQ(dict->ReadString(d, key, buffer, 5), 0);
    EXPECT_STREQ(buffer, "Rect");
    EXPECT_EQ(buffer[5], 'x');
    // A size of 0 leaves no room even for the terminating 0, so it is an error and not an empty
    // string.
    EXPECT_EQ(dict->ReadString(d, key, buffer, 0), vx::kHostErrBadArgument);
    EXPECT_EQ(dict->ReadString(d, key, nullptr, 5), vx::kHostErrBadArgument);
    EXPECT_EQ(dict->WriteString(d, key, nullptr), vx::kHostErrBadArgument);
}

TEST_F(DictionaryTest, BadDictionariesAndKeysAreRefusedWithTheirCodes) {
    VxRef d = store().NewDictionary();
    VxRef gone = store().NewDictionary();
    store().Dispose(gone);
    VxDictKey key = dict->KeyForName("Shape");
    // A live reference of another kind, to show that being live is not enough to pass as a
    // dictionary.
    VxArtRef someArt = doc().AddGroup(0);
    int32_t i = 0;
    struct Case {
        const char *what;
        VxRef dictionary;
        VxDictKey key;
        VxErr code;
    } cases[] = {
        {"null dictionary", 0, key, vx::kHostErrBadReference},
        {"disposed dictionary", gone, key, vx::kHostErrStaleReference},
        {"art as dictionary", someArt, key, vx::kHostErrWrongKind},
        {"null key", d, 0, vx::kHostErrBadReference},
        {"dictionary as key", d, d, vx::kHostErrWrongKind},
    };
    // Each row is tried with a read and a write, which must refuse with the same code. In the rows
    // with a bad key the dictionary is sound, so the code comes from the key.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dict->ReadInteger(c.dictionary, c.key, &i), c.code);
        EXPECT_EQ(dict->WriteInteger(c.dictionary, c.key, 1), c.code);
        ASSERT_FALSE(host.journal().Problems().empty());
    }
}

// The rule counts calls of WriteReal and refuses the second one, so the writes before and after it
// succeed.
TEST_F(DictionaryTest, InjectedFaultsReachTheCaller) {
    VxRef d = store().NewDictionary();
    vx::FaultRule rule;
    rule.suite = kVxDictionarySuite;
    rule.operation = "WriteReal";
    rule.mode = vx::FaultRule::Mode::Nth;
    rule.n = 2;
    host.faults().AddRule(rule);
    EXPECT_EQ(dict->WriteReal(d, dict->KeyForName("A"), 1), 0);
    EXPECT_EQ(dict->WriteReal(d, dict->KeyForName("B"), 2), vx::kHostErrInjected);
    EXPECT_EQ(dict->WriteReal(d, dict->KeyForName("C"), 3), 0);
    // Starts at 1 so that the 0 below is an answer. The refused write must have left no entry for
    // "B".
    VxBool has = 1;
    ASSERT_EQ(dict->HasEntry(d, dict->KeyForName("B"), &has), 0);
    EXPECT_EQ(has, 0);
}

// KeyForName's entry shows the name as the caller gave it, quoted and escaped, whatever the caller
// does with its buffer afterwards, echoed or not, refused or answered.
TEST_F(DictionaryTest, KeyForNameJournalsTheNameItWasGiven) {
    std::ostringstream echoed;
    vx::FaultRule rule;
    rule.suite = kVxDictionarySuite;
    rule.operation = "KeyForName";
    rule.mode = vx::FaultRule::Mode::Nth;
    // Counts each KeyForName call, including the one with an empty name, so the fourth is the one
    // given "Faulted".
    rule.n = 4;
    host.faults().AddRule(rule);
    char buffer[16];
    // The name holds quotes and a line break, which must be escaped for the entry to stay on one
    // line.
    std::strcpy(buffer, "Abs\"W\"\n");
    const VxDictKey first = dict->KeyForName(buffer);
    // Overwrites the first name while its entry is still in the journal. An entry that kept the
    // pointer would later show "Other" or whatever came after it.
    std::strcpy(buffer, "Other");
    host.journal().SetEcho(&echoed);
    EXPECT_EQ(dict->KeyForName("Abs\"W\"\n"), first);  // the same key, echoed as it is made
    host.journal().SetEcho(nullptr);
    EXPECT_EQ(dict->KeyForName(""), 0u);
    std::strcpy(buffer, "Faulted");
    // KeyForName returns a key and has no way to return an error code, so the caller sees 0 and
    // the injected code appears in the journal alone.
    EXPECT_EQ(dict->KeyForName(buffer), 0u);  // the fourth call is refused
    std::strcpy(buffer, "Gone");
    EXPECT_EQ(dict->KeyForName(nullptr), 0u);
    std::vector<std::string> lines;
    // Entries are turned into text after the buffer has changed several times, which is when a
    // name held by pointer would come out wrong.
    for (const vx::JournalEntry &entry : host.journal().Entries()) lines.push_back(vx::FormatEntry(entry));
    const std::string answer = " -> " + vx::DescribeRef(first);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "#1 VX Dictionary Suite.KeyForName(name=\"Abs\\\"W\\\"\\n\")" + answer,
                         "#2 VX Dictionary Suite.KeyForName(name=\"Abs\\\"W\\\"\\n\")" + answer,
                         "#3 VX Dictionary Suite.KeyForName(name=\"\") -> 0 !! name is null or empty; the null key is returned",
                         "#4 VX Dictionary Suite.KeyForName(name=\"Faulted\") -> " + vx::CodeText(vx::kHostErrInjected) + " [injected]",
                         "#5 VX Dictionary Suite.KeyForName(name=null) -> 0 !! name is null or empty; the null key is returned",
                     }));
    // The echo was on for the second call alone, so it holds that one line, identical to the line
    // formatted later.
    EXPECT_EQ(echoed.str(), lines[1] + "\n");
}

}  // namespace
