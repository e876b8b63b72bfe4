// Laying out the module's Shape Options dialog: labels end and fields begin in
// one column, whatever the label texts, and views stay inside their parents.
#include <gtest/gtest.h>

#include <cmath>

#include "dialog/layout_engine.h"
#include "dialog_host_fixture.h"

namespace dialog_host_test {
namespace {

using namespace vx::dialog;

// Runs parallel to the next array: the label at an index stands beside the field at the same
// index, such as 3 with popup 4 and 17 with field 18. ExpectOneColumn loops over this length and
// indexes both, so they must grow together.
constexpr int32_t kLabels[] = {3, 6, 8, 12, 14, 17};
constexpr int32_t kFieldsBeside[] = {4, 7, 9, 13, 15, 18};  // the popup, then the five fields

// Keeps the view definitions next to the laid out tree because the laid out views refer back to
// them through viewDef. The definitions have to live as long as the frames are examined.
struct Laid {
    ViewSpec viewDef;
    LaidOutView root;
};

// A missing item fails the test but still gives a rectangle, so the caller goes on with an empty
// frame and does not follow a null pointer. Otherwise the reference points into the given Laid and
// is good only while that lives.
const Rect &Frame(const Laid &laid, int32_t id) {
    const LaidOutView *view = FindLaidOutItem(laid.root, id);
    EXPECT_NE(view, nullptr) << "item " << id;
    static const Rect none;
    return view ? view->frame : none;
}

// Runs each test twice, with the measured font and with the fixed table, so that the alignment
// does not hold merely because of one set of widths.
class ShapeOptionsLayout : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        LoadBuiltResources(host);
        text = ReadModuleLayout(host);
        ASSERT_FALSE(text.empty());
        metrics = GetParam() ? MakeDefaultTextMetrics() : MakeFixedTextMetrics();
    }
    // Takes the layout from text to frames in three steps. The same metrics and translations go to
    // the template and to the engine: the script's own width expressions are worked out in the
    // first and the views are placed in the second, so margins and labels would disagree if the
    // two measured differently. It fills an argument because GoogleTest's ASSERT macros need a
    // function that returns void.
    void LayOut(const TranslationTable *translations, Laid *laid) {
        LayoutScript script;
        LayoutError error;
        ASSERT_TRUE(ParseLayoutScript(text, "layout 16000", &script, &error)) << error.Describe();
        TemplateContext context{"layout 16000", metrics.get(), translations};
        ASSERT_TRUE(BuildDialogTemplate(script, context, &laid->viewDef, &error)) << error.Describe();
        LayoutInputs inputs;
        inputs.metrics = metrics.get();
        inputs.translations = translations;
        // No dialog is open here whose list could be asked, so each popup is said to show this one
        // text.
        inputs.popupText = [](int32_t) { return std::string("Rounded Rectangle"); };
        laid->root = LayOutDialog(laid->viewDef, inputs);
    }
    vx::Host host;
    std::string text;
    std::unique_ptr<TextMetrics> metrics;
};

// The first row sets the two edges and the other rows are held against them. Labels are compared
// by their right ends, so they may start anywhere. Level is judged by the middles, within half a
// unit, because a label and its field need not be equally high.
void ExpectOneColumn(const Laid &laid) {
    double labelEnd = Frame(laid, kLabels[0]).Right();
    double fieldStart = Frame(laid, kFieldsBeside[0]).x;
    for (size_t row = 0; row < std::size(kLabels); ++row) {
        SCOPED_TRACE("row of label " + std::to_string(kLabels[row]));
        const Rect &label = Frame(laid, kLabels[row]);
        const Rect &field = Frame(laid, kFieldsBeside[row]);
        EXPECT_NEAR(label.Right(), labelEnd, 1e-9);
        EXPECT_NEAR(field.x, fieldStart, 1e-9);
        EXPECT_GT(field.x, label.Right()) << "a gap between label and field";
        EXPECT_LT(std::abs((label.y + label.height / 2) - (field.y + field.height / 2)), 0.5) << "label level with its field";
    }
}

// Goes down the whole tree. Child and parent frames are compared directly, as both are in the
// dialog's coordinates. Touching the parent's edge is allowed, and 1e-9 covers rounding in the
// sums.
void ExpectInsideParents(const LaidOutView &view) {
    for (const auto &child : view.children) {
        SCOPED_TRACE(std::string(ViewKindName(child.viewDef->kind)) + " at line " + std::to_string(child.viewDef->pos.line));
        EXPECT_GE(child.frame.x, view.frame.x - 1e-9);
        EXPECT_GE(child.frame.y, view.frame.y - 1e-9);
        EXPECT_LE(child.frame.Right(), view.frame.Right() + 1e-9);
        EXPECT_LE(child.frame.Bottom(), view.frame.Bottom() + 1e-9);
        ExpectInsideParents(child);
    }
}

TEST_P(ShapeOptionsLayout, LabelsEndAndFieldsBeginInOneColumn) {
    Laid laid;
    LayOut(nullptr, &laid);
    ExpectOneColumn(laid);
    ExpectInsideParents(laid.root);
    double digit = MaxDigitWidth(*metrics);
    // The five edit fields are nine digits wide under either metrics; the popup is left out
    // because its width is not set that way.
    for (int32_t field : {7, 9, 13, 15, 18}) EXPECT_DOUBLE_EQ(Frame(laid, field).width, 9 * digit) << "field " << field;
}

// Checks distances and not fixed positions, so it holds for both metrics. OK and Cancel must share
// width and left edge although their texts differ in length.
TEST_P(ShapeOptionsLayout, TwoColumnsTopAlignedWithButtonsOfOneWidth) {
    Laid laid;
    LayOut(nullptr, &laid);
    ASSERT_EQ(laid.root.children.size(), 2u);
    const Rect &left = laid.root.children[0].frame, &right = laid.root.children[1].frame;
    EXPECT_DOUBLE_EQ(left.y, right.y);
    EXPECT_NEAR(right.x - left.Right(), kLargeSpace, 1e-9);
    const Rect &ok = Frame(laid, 1), &cancel = Frame(laid, 2), &preview = Frame(laid, 20);
    EXPECT_DOUBLE_EQ(ok.width, cancel.width);
    EXPECT_DOUBLE_EQ(ok.x, cancel.x);
    EXPECT_LT(ok.y, cancel.y);
    EXPECT_NEAR(preview.y - cancel.Bottom(), kLargeSpace, 1e-9);
    // The clusters fill the left column.
    for (int32_t cluster : {10, 16, 19}) EXPECT_DOUBLE_EQ(Frame(laid, cluster).width, left.width) << cluster;
}

// Grows one label at a time, since a layout that measured only some labels for its margins would
// still look right when one of those is the longest.
TEST_P(ShapeOptionsLayout, ALongerTranslatedLabelMovesEveryRowsMarginAndKeepsTheColumn) {
    Laid english;
    LayOut(nullptr, &english);
    // Each label in turn becomes the longest.
    for (int32_t grown : kLabels) {
        SCOPED_TRACE("label " + std::to_string(grown) + " grows");
        // A new table in each turn, so the label grown before is back to its own text.
        TranslationTable translations;
        translations.Set("Formix/Dlg/ShapeOptions/" + std::to_string(grown), "A much, much longer label:");
        Laid translated;
        LayOut(&translations, &translated);
        ExpectOneColumn(translated);
        ExpectInsideParents(translated.root);
        // Popup 4 stands at the left edge of the field column, so its shift is the shift of the
        // whole column.
        double growth = Frame(translated, 4).x - Frame(english, 4).x;
        // Shows that the new text really became the longest. With a growth of 0 the comparisons
        // below would pass without testing anything.
        EXPECT_GT(growth, 10);
        for (size_t row = 0; row < std::size(kLabels); ++row) {
            // The grown label is left out because its width changed too, so its left edge moves by
            // another amount than the column.
            if (kLabels[row] == grown) continue;
            // The unchanged labels move right with the column: their margins grew.
            EXPECT_NEAR(Frame(translated, kLabels[row]).x - Frame(english, kLabels[row]).x, growth, 1e-9)
                << "label " << kLabels[row];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Metrics, ShapeOptionsLayout, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "DefaultMetrics" : "FixedTable"; });

// The table and the font may differ by 3 percent of the width. The digits are among the samples
// because field widths are counted in digits.
TEST(TextMetrics, TheFixedTableAgreesWithTheFontWithinKerning) {
    auto fixed = MakeFixedTextMetrics();
    auto measured = MakeDefaultTextMetrics();
    for (const char *text : {"Shape:", "Extra Height:", "Corner Radius:", "0123456789", "Rounded Rectangle"}) {
        SCOPED_TRACE(text);
        EXPECT_NEAR(fixed->Width(text), measured->Width(text), 0.03 * measured->Width(text));
    }
    EXPECT_NEAR(fixed->LineHeight(), measured->LineHeight(), 0.5);
}

// A single & marks the next character and is dropped, while && shows one &. The index counts in
// the shown text: "Fish && &Chips" becomes "Fish & Chips", where the C is at 7. A translation
// brings its own marker, so "Tra&duit" gives 3 and the original's is forgotten. With no marker, or
// with & as the last character, the index is -1.
TEST(KeyedText, TextsAreShownWithoutKeysAndAccessMarkers) {
    TranslationTable table;
    std::string error;
    // One key is written with $$$/ and one without, and the cases below find both.
    ASSERT_TRUE(table.LoadText(R"({"$$$/A/1": "Tra&duit", "B/2": "Fish && &Chips"})", "t.json", &error)) << error;
    struct Case {
        const char *raw;
        const char *shown;
        int access;
    };
    const Case cases[] = {
        {"$$$/Formix/Dlg/ShapeOptions/3=&Shape:", "Shape:", 0},
        {"$$$/Formix/Dlg/ShapeOptions/14=E&xtra Height:", "Extra Height:", 1},
        {"$$$/A/1=&Original", "Traduit", 3},
        {"$$$/B/2=x", "Fish & Chips", 7},
        {"Shape:", "Shape:", -1},
        {"Salt && Pepper", "Salt & Pepper", -1},
        {"$$$/Formix/Str/16602=", "", -1},
        {"Trailing&", "Trailing&", -1},
    };
    for (const Case &c : cases) {
        ShownText shown = ResolveText(c.raw, &table);
        EXPECT_EQ(shown.text, c.shown) << c.raw;
        EXPECT_EQ(shown.accessIndex, c.access) << c.raw;
    }
}

TEST(KeyedText, ABadTranslationTableIsRefusedWithItsNameAndNothingTaken) {
    struct Case {
        const char *json;
        const char *error;
    };
    // Loading is all or nothing: the third text holds a good pair beside the empty key, and that
    // pair must not stay in the table.
    const Case cases[] = {{"[1, 2]", "t.json: expected a JSON object"},
                          {"{\"A/1\": 3}", "t.json: the text of key 'A/1' is not a string"},
                          {"{\"A/1\": \"ok\", \"\": \"x\"}", "t.json: an empty key"},
                          {"{nope", "t.json: not valid JSON"}};
    for (const Case &c : cases) {
        TranslationTable table;
        std::string error;
        EXPECT_FALSE(table.LoadText(c.json, "t.json", &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(table.Empty()) << c.json;
    }
}

}  // namespace
}  // namespace dialog_host_test
