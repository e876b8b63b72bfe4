// Item values through the suites: numeric fields held within their limits and
// shown with their precision, typed text read back, popup lists filled from
// the module's menu 16000, and misuse answered rather than followed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/host_codes.h"
#include "dialog/numeric_field.h"
#include "dialog_host_fixture.h"

namespace dialog_host_test {
namespace {

using vx::dialog::NumericField;

// A number of the suite's own, filled by SetUp with a script of four items, so these tests do not
// depend on the module's layout.
constexpr int32_t kLayout = 910;

// Each test starts with one open modeless dialog and the references to its items already looked
// up. The suites are called straight from the test body, with no callbacks in between, so what a
// test sees comes only from the calls it made itself.
class ItemValues : public DialogHostTest {
protected:
    void SetUp() override {
        DialogHostTest::SetUp();
        manager().SetLayout(kLayout,
                            "dialog(name: 'Values') {\n"
                            "  edit_text(item_id: 7, width: 90);\n"
                            "  check_box(item_id: 20, name: 'Check');\n"
                            "  popup(item_id: 4, resource_id: 16000);\n"
                            "  button(item_id: 1, name: 'OK');\n"
                            "}\n");
        // The null init callback leaves field 7 without limits, units, precision or value. A test
        // has to set what it relies on, and the fault test below counts on the field still reading
        // 0.
        dialog = dlg->CreateDialog(plugin, "values", kLayout, 0, nullptr, nullptr, 0);
        ASSERT_NE(dialog, 0u);
        field = dlg->FindItem(dialog, 7);
        check = dlg->FindItem(dialog, 20);
        popupList = item->GetItemList(dlg->FindItem(dialog, 4));
        ASSERT_NE(field, 0u);
        ASSERT_NE(popupList, 0u);
    }
    // Takes a new snapshot on each call, so it gives the text as it is now and not as it was at
    // SetUp. Without a snapshot it gives "?", which no test expects, and an id the dialog lacks
    // makes at() throw, which fails the test.
    std::string Shown(int32_t id) {
        auto snapshot = manager().Snapshot(dialog, "now");
        return snapshot ? snapshot->items.at(id).shown : "?";
    }
    KivaDialogRef dialog = 0;
    KivaItemRef field = 0, check = 0;
    KivaListRef popupList = 0;
};

// Setting a value outside the limits is ordinary use: the nearer limit is held in its place. A
// minimum of 0.001 turns 0 and -5 into 0.001, and a maximum of 16384 turns 20000 and even infinity
// into 16384.
TEST_F(ItemValues, AFieldHoldsEveryValueWithinItsLimitsWhicheverComesFirst) {
    const float kMin = 0.001f, kMax = 16384.0f;
    struct Case {
        const char *name;
        bool limitsFirst;
        float value;
        float held;
        const char *shown;
    };
    // The third column of numbers is what GetFloat answers and the last is what the dialog shows.
    // They differ for a third: the field holds the exact float while precision 4 shows 0.3333.
    const Case cases[] = {
        {"ZeroBelowTheMinimum", true, 0.0f, kMin, "0.001 pt"},
        {"NegativeBelowTheMinimum", true, -5.0f, kMin, "0.001 pt"},
        {"AboveTheMaximum", true, 20000.0f, kMax, "16384 pt"},
        {"InsideKeepsItsExactValue", true, 1.0f / 3.0f, 1.0f / 3.0f, "0.3333 pt"},
        {"InfinityHeldAtTheMaximum", true, std::numeric_limits<float>::infinity(), kMax, "16384 pt"},
        {"ValueBeforeLimitsIsHeldWhenTheyCome", false, 0.0f, kMin, "0.001 pt"},
        {"LargeValueBeforeLimits", false, 1e9f, kMax, "16384 pt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        item->SetFieldPrecision(field, 4);
        item->SetFieldUnits(field, kKivaUnitsDocumentLength);
        if (c.limitsFirst) {
            item->SetMinFloat(field, kMin);
            item->SetMaxFloat(field, kMax);
            item->SetFloat(field, c.value);
        } else {
            item->SetFloat(field, c.value);
            item->SetMinFloat(field, kMin);
            item->SetMaxFloat(field, kMax);
        }
        // Compared exactly and without a tolerance, because a held limit is the limit itself and a
        // value inside the limits must come back untouched.
        EXPECT_EQ(item->GetFloat(field), c.held);
        EXPECT_EQ(Shown(7), c.shown);
    }
    // Holding a value at a limit must not be journaled as misuse, unlike the NaN and the crossed
    // limits further down.
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ItemValues, ShownTextFollowsPrecisionAndUnits) {
    struct Case {
        int32_t precision;
        int32_t units;
        float value;
        const char *shown;
    };
    // Trailing zeros and an empty fraction are dropped, so 12.5 at precision 4 is not 12.5000. The
    // tie 2.5 at precision 0 goes to the even 2. The float nearest 1.005 is about 1.004999995, so
    // two decimals give 1.00, shown as 1. A tiny negative that rounds to zero loses its sign too.
    const Case cases[] = {{4, 101, 12.5f, "12.5 pt"}, {4, 101, 2.0f / 3.0f, "0.6667 pt"}, {0, 101, 2.5f, "2 pt"},
                          {2, 0, 1.005f, "1"},        {4, 101, -0.00001f, "0 pt"},       {6, 0, 0.001f, "0.001"}};
    for (const Case &c : cases) {
        item->SetFieldPrecision(field, c.precision);
        item->SetFieldUnits(field, c.units);
        item->SetFloat(field, c.value);
        EXPECT_EQ(Shown(7), c.shown) << c.value << " at precision " << c.precision;
        EXPECT_EQ(item->GetFloat(field), c.value) << "the value itself is not rounded";
    }
}

// The answers are read from the journal, where each refused call leaves an entry with its
// operation and code. The value 5 set at the start must survive all nine refusals.
TEST_F(ItemValues, MisuseIsAnsweredWithACodeAndTheValueKept) {
    item->SetFloat(field, 5);
    struct Case {
        const char *operation;
        std::function<void()> call;
        VxErr code;
    };
    // The code tells how far the check got. Reference 0 is a bad reference, and a dialog passed as
    // an item is the wrong kind. A check box passed to SetFloat is a true item reference, so it
    // counts as a bad argument, like NaN, precision 40 or units 7.
    const Case cases[] = {
        {"SetFloat", [&] { item->SetFloat(field, std::nanf("")); }, vx::kHostErrBadArgument},
        {"SetMinFloat", [&] { item->SetMinFloat(field, std::nanf("")); }, vx::kHostErrBadArgument},
        {"SetFieldPrecision", [&] { item->SetFieldPrecision(field, -1); }, vx::kHostErrBadArgument},
        {"SetFieldPrecision", [&] { item->SetFieldPrecision(field, 40); }, vx::kHostErrBadArgument},
        {"SetFieldUnits", [&] { item->SetFieldUnits(field, 7); }, vx::kHostErrBadArgument},
        {"SetFloat", [&] { item->SetFloat(check, 1); }, vx::kHostErrBadArgument},
        {"SetBoolean", [&] { item->SetBoolean(field, 1); }, vx::kHostErrBadArgument},
        {"GetFloat", [&] { item->GetFloat(dialog); }, vx::kHostErrWrongKind},
        {"SetFloat", [&] { item->SetFloat(0, 1); }, vx::kHostErrBadReference},
    };
    for (const Case &c : cases) {
        // Cleared before each call, so that the single problem asserted below can only come from
        // this case.
        host.journal().Clear();
        c.call();
        auto problems = Problems();
        ASSERT_EQ(problems.size(), 1u) << c.operation;
        EXPECT_EQ(problems[0].operation, c.operation);
        EXPECT_EQ(problems[0].result, c.code) << problems[0].problem;
    }
    EXPECT_EQ(item->GetFloat(field), 5.0f);
}

// The steps run 50, then 10 under the maximum, then 20 once the minimum of 20 arrives above that
// maximum. Only the call that makes the limits cross is reported, which is why one problem is
// expected.
TEST_F(ItemValues, CrossedLimitsAreReportedAndTheMinimumWins) {
    item->SetFloat(field, 50);
    item->SetMaxFloat(field, 10);
    item->SetMinFloat(field, 20);
    EXPECT_EQ(item->GetFloat(field), 20.0f);
    ASSERT_EQ(Problems().size(), 1u);
    EXPECT_NE(Problems()[0].problem.find("minimum is above the maximum"), std::string::npos);
}

// Works on a NumericField directly, with no dialog or suite. Text in other units is converted to
// points: an inch or 25.4 mm is 72 and a pica is 12. Unit names may be in capitals, and spaces
// around the text are ignored.
TEST(NumericFieldText, TypedTextIsReadInPointsAndRoundedToThePrecision) {
    NumericField field;
    field.SetUnits(kKivaUnitsDocumentLength);
    field.SetPrecision(4);
    struct Case {
        const char *typed;
        bool ok;
        float value;
    };
    // Infinity, NaN and hexadecimal are refused although the C library's number readers accept
    // them. The range is checked after conversion too: 3e38 fits a float, whose largest value is
    // about 3.4e38, but 3e38 inches is 72 times as much and does not.
    const Case cases[] = {
        {"12", true, 12.0f},           {" 12.5 pt ", true, 12.5f},   {"1 in", true, 72.0f},
        {"25.4mm", true, 72.0f},       {"2.54 CM", true, 72.0f},     {"1pc", true, 12.0f},
        {"-3", true, -3.0f},           {"1.23456", true, 1.2346f},   {"1e3", true, 1000.0f},
        {"abc", false, 0},             {"", false, 0},               {"1 furlong", false, 0},
        {"inf", false, 0},             {"nan", false, 0},            {"0x10", false, 0},
        {"1e40", false, 0},            {"12 pt 3", false, 0},        {"3e38 in", false, 0},
        {"-3e38 in", false, 0},        {"3e38", true, 3e38f},
    };
    for (const Case &c : cases) {
        float value = -1;
        std::string problem;
        EXPECT_EQ(field.Parse(c.typed, &value, &problem), c.ok) << "'" << c.typed << "': " << problem;
        if (c.ok) {
            // Compared within a few units in the last place, because converting units and rounding
            // to the precision are floating point steps.
            EXPECT_FLOAT_EQ(value, c.value) << c.typed;
        } else {
            EXPECT_FALSE(problem.empty()) << c.typed;
        }
    }
    NumericField plain;
    float value;
    std::string problem;
    EXPECT_FALSE(plain.Parse("3 pt", &value, &problem)) << "a field without units takes plain numbers";
}

// Asking for an entry that does not exist is allowed: an index of 3 or -1 and an empty selection
// all answer the null entry 0, and nothing is journaled.
TEST_F(ItemValues, ThePopupListsMenu16000InMenuOrder) {
    ASSERT_EQ(list->LoadEntriesFromMenu(popupList, 16000), 0);
    auto snapshot = manager().Snapshot(dialog, "now");
    std::vector<std::string> expected = {"Rectangle", "Rounded Rectangle", "Ellipse"};
    EXPECT_EQ(snapshot->popupEntries.at(4), expected);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(entry->GetEntryIndex(list->GetEntryByIndex(popupList, i)), i);
    EXPECT_EQ(list->GetEntryByIndex(popupList, 3), 0u);
    EXPECT_EQ(list->GetEntryByIndex(popupList, -1), 0u);
    EXPECT_EQ(list->GetSelectedEntry(popupList), 0u);
    EXPECT_EQ(entry->GetEntryIndex(list->GetSelectedEntry(popupList)), -1) << "null entry: -1, without misuse";
    EXPECT_TRUE(Problems().empty());

    // These two references are taken before the list is loaded again, and the end of the test uses
    // the first to show that a reload makes old references stale.
    KivaEntryRef first = list->GetEntryByIndex(popupList, 0), last = list->GetEntryByIndex(popupList, 2);
    entry->SelectEntry(first, 1);
    entry->SelectEntry(last, 1);
    EXPECT_EQ(list->GetSelectedEntry(popupList), last) << "selecting one deselects the others";
    EXPECT_EQ(Shown(4), "Ellipse");
    item->SetValueKnown(dlg->FindItem(dialog, 4), 0);
    EXPECT_EQ(Shown(4), "") << "known false shows no value";
    entry->SelectEntry(last, 0);
    EXPECT_EQ(list->GetSelectedEntry(popupList), 0u);

    // Loading again replaces the entries: the old ones are gone.
    ASSERT_EQ(list->LoadEntriesFromMenu(popupList, 16000), 0);
    // The answer is the same -1 as for a null entry, so only the journal tells a stale reference
    // from an empty selection.
    EXPECT_EQ(entry->GetEntryIndex(first), -1);
    EXPECT_EQ(Problems().back().result, vx::kHostErrStaleReference);
}

// The last call passes a check box item where a list reference belongs. The reference itself is
// live, so it is refused for its kind and the menu number does not matter.
TEST_F(ItemValues, AMenuTheModuleLacksIsAnError) {
    EXPECT_EQ(list->LoadEntriesFromMenu(popupList, 999), vx::kDialogErrNoMenu);
    EXPECT_NE(Problems().back().problem.find("no menu 999"), std::string::npos);
    EXPECT_EQ(list->LoadEntriesFromMenu(check, 16000), vx::kHostErrWrongKind);
}

// The way a fault shows depends on what the call returns. LoadEntriesFromMenu and RunModal return
// the code itself, while FindItem and CreateDialog can only return 0, with the code left in the
// journal.
TEST_F(ItemValues, InjectedFaultsAnswerTheirCodeOrANullValue) {
    vx::FaultRule rule;
    rule.suite = "*";
    rule.operation = "*";
    host.faults().AddRule(rule);
    EXPECT_EQ(list->LoadEntriesFromMenu(popupList, 16000), VX_FOURCC('F', 'A', 'L', 'T'));
    EXPECT_EQ(dlg->FindItem(dialog, 7), 0u);
    EXPECT_EQ(dlg->CreateDialog(plugin, "x", kLayout, 0, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(host.journal().Entries().back().result, VX_FOURCC('F', 'A', 'L', 'T'));
    EXPECT_EQ(dlg->RunModal(plugin, "x", kLayout, 0, nullptr, nullptr, 0), VX_FOURCC('F', 'A', 'L', 'T'));
    item->SetFloat(field, 3);
    // The rule matches every suite and operation, so it has to go before GetFloat can give a true
    // answer.
    host.faults().Clear();
    EXPECT_EQ(item->GetFloat(field), 0.0f) << "a faulted SetFloat changed nothing";
}

TEST_F(ItemValues, APluginReferenceTheHostDidNotGiveOpensNoDialog) {
    // Three ways to be wrong: the null reference, a live reference of another kind, and a number
    // near the plugin's that was not given out.
    const VxRef foreign[] = {0, dialog, plugin + 5};
    for (VxRef ref : foreign) {
        host.journal().Clear();
        EXPECT_EQ(dlg->CreateDialog(ref, "x", kLayout, 0, nullptr, nullptr, 0), 0u);
        // Read before RunModal is called, since back() would then be that call's entry.
        // CreateDialog itself says no more than 0.
        EXPECT_NE(host.journal().Entries().back().result, 0);
        EXPECT_NE(dlg->RunModal(ref, "x", kLayout, 0, nullptr, nullptr, 0), 0);
        EXPECT_EQ(Problems().size(), 2u);
    }
    // The one dialog left is the one SetUp opened, so none of the six refused calls left a dialog
    // behind.
    EXPECT_EQ(manager().dialogs.Live(), 1u);
}

}  // namespace
}  // namespace dialog_host_test
