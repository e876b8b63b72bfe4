// Reading layout scripts: the module's own layout 16000 from the built
// resources, and malformed scripts reported at the right line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dialog/dialog_template.h"
#include "dialog/layout_script.h"
#include "dialog_host_fixture.h"

namespace dialog_host_test {
namespace {

using namespace vx::dialog;

// Runs both stages, parsing the text and then building the view tree, and stops at the first that
// fails. Both are given the same name, "test layout", so an error from either begins alike in
// Describe. Without a translation table the texts written in the script are used.
bool Build(const std::string &text, ViewSpec *root, LayoutError *error, const TranslationTable *translations = nullptr) {
    // Made once and shared by all calls. The fixed table keeps measured widths the same whatever
    // fonts the machine has.
    static auto metrics = MakeFixedTextMetrics();
    LayoutScript script;
    if (!ParseLayoutScript(text, "test layout", &script, error)) return false;
    TemplateContext context{"test layout", metrics.get(), translations};
    return BuildDialogTemplate(script, context, root, error);
}

// Reads the layout as the module carries it, so a change to the module's resource that adds,
// drops, retypes or reorders an item shows up here.
TEST(ModuleLayout, TheBuiltLayoutReadsWithCrlfAndHoldsEveryItemOfTheDialog) {
    vx::Host host;
    LoadBuiltResources(host);
    std::string text = ReadModuleLayout(host);
    ASSERT_FALSE(text.empty()) << "the module carries no layout 16000";
    EXPECT_NE(text.find("\r\n"), std::string::npos) << "the resource keeps its CRLF line ends";

    ViewSpec root;
    LayoutError error;
    ASSERT_TRUE(Build(text, &root, &error)) << error.Describe();
    EXPECT_EQ(root.kind, ViewKind::Dialog);
    // ResolveText removes the key and the access marker. The null table means the text written in
    // the layout is compared, not a translation.
    EXPECT_EQ(ResolveText(root.text, nullptr).text, "Shape Options");
    ASSERT_EQ(root.children.size(), 2u) << "two columns";
    EXPECT_EQ(root.placement, Placement::Row);

    struct Expected {
        int32_t id;
        ViewKind kind;
        const char *shown;
    };
    // Listed in the order CollectItems returns, which is not the order of the ids: cluster 10
    // comes before radio button 5. Items are compared by position, so moving one in the layout
    // means moving its row here.
    const Expected expected[] = {
        {3, ViewKind::StaticText, "Shape:"},          {4, ViewKind::Popup, ""},
        {10, ViewKind::RadioCluster, "Absolute"},     {5, ViewKind::RadioButton, "Absolute"},
        {6, ViewKind::StaticText, "Width:"},          {7, ViewKind::EditText, ""},
        {8, ViewKind::StaticText, "Height:"},         {9, ViewKind::EditText, ""},
        {16, ViewKind::RadioCluster, "Relative"},     {11, ViewKind::RadioButton, "Relative"},
        {12, ViewKind::StaticText, "Extra Width:"},   {13, ViewKind::EditText, ""},
        {14, ViewKind::StaticText, "Extra Height:"},  {15, ViewKind::EditText, ""},
        {19, ViewKind::Cluster, ""},                  {17, ViewKind::StaticText, "Corner Radius:"},
        {18, ViewKind::EditText, ""},                 {1, ViewKind::Button, "OK"},
        {2, ViewKind::Button, "Cancel"},              {20, ViewKind::CheckBox, "Preview"},
    };
    std::vector<TemplateItem> items = CollectItems(root);
    // Stops the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(expected[i].id));
        EXPECT_EQ(items[i].itemId, expected[i].id);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(ResolveText(items[i].view->text, nullptr).text, expected[i].shown);
    }
    // Position 1 is known to be the popup of item 4, since the loop has just compared the order.
    const TemplateItem &popup = items[1];
    EXPECT_EQ(popup.view->resourceId, 16000);
}

// Each attribute tests a different rule. The left margin mixes a call, a product and a minus sign
// right after a plus, and its two large spaces cancel out. The top margin gives 9 only if the
// parentheses bind first; without them 1 + 2 * 3 would be 7.
TEST(LayoutScript, ExpressionsUseTheManagersConstantsAndWidths) {
    ViewSpec root;
    LayoutError error;
    auto metrics = MakeFixedTextMetrics();
    double digit = MaxDigitWidth(*metrics);
    double text = metrics->Width("Wide");
    ASSERT_TRUE(Build("a = 'Wide';\n"
                      "w = control_width(type: static_text, name: a);\n"
                      "dialog(name: 'x') {\n"
                      "  group(margin_left: max(w, 3, 1) - 2 * gClusterBoundaryThickness + -gLargeSpace + gLargeSpace,\n"
                      "        margin_top: (1 + 2) * 3) {\n"
                      "    edit_text(item_id: 7, width: max_digit_width() * 9);\n"
                      "  }\n"
                      "}\n",
                      &root, &error))
        << error.Describe();
    const ViewSpec &group = root.children.at(0);
    // With the fixed table the width of 'Wide' must be the largest argument of max, so the margin
    // is that width less twice the boundary thickness. It is computed from the C++ constant, which
    // ties the script's constant to the same number.
    EXPECT_DOUBLE_EQ(*group.marginLeft, text - 2 * kClusterBoundaryThickness);
    EXPECT_DOUBLE_EQ(*group.marginTop, 9);
    EXPECT_DOUBLE_EQ(*group.children.at(0).width, digit * 9);
}

// A script uses such widths for margins, so they have to be measured on the text the user will
// see. The default 'Short:' must not count once the table has its key. The table's key is written
// without the $$$/ that starts it in the script.
TEST(LayoutScript, AControlWidthMeasuresTheTranslatedText) {
    TranslationTable translations;
    translations.Set("T/1", "A much longer label:");
    auto metrics = MakeFixedTextMetrics();
    ViewSpec root;
    LayoutError error;
    ASSERT_TRUE(Build("w = control_width(type: static_text, name: '$$$/T/1=&Short:');\n"
                      "dialog() { group(margin_left: w) {} }",
                      &root, &error, &translations))
        << error.Describe();
    EXPECT_DOUBLE_EQ(*root.children.at(0).marginLeft, metrics->Width("A much longer label:"));
}

// Lines and columns count from 1. The message is only a part of the full one, so wording around it
// can change without touching the table.
struct Malformed {
    const char *name;
    const char *text;
    int line;
    int column;
    const char *message;  // a part of the message
};

class MalformedLayout : public ::testing::TestWithParam<Malformed> {};

// Checks the position, the message and the way Describe puts them together. Errors of the parser
// and of the template stage go through the same checks, since Build reports both in one
// LayoutError.
TEST_P(MalformedLayout, IsReportedWhereItGoesWrong) {
    const Malformed &m = GetParam();
    ViewSpec root;
    LayoutError error;
    ASSERT_FALSE(Build(m.text, &root, &error));
    EXPECT_EQ(error.pos.line, m.line) << error.Describe();
    EXPECT_EQ(error.pos.column, m.column) << error.Describe();
    EXPECT_NE(error.message.find(m.message), std::string::npos) << error.Describe();
    // A reverse search limited to position 0 finds the prefix only at the very start, so the
    // description has to begin with name, line and column.
    EXPECT_EQ(error.Describe().rfind("test layout:" + std::to_string(m.line) + ":" + std::to_string(m.column) + ": ", 0), 0u);
}

const Malformed kMalformed[] = {
    {"MissingSemicolonAfterAssignment", "a = 1\r\nb = 2;\r\ndialog() {}", 2, 1, "expected ';' after the value of 'a'"},
    {"UnclosedString", "a = 'open;\ndialog() {}", 1, 5, "string is not closed"},
    {"MissingColon", "dialog(placement place_row) {}", 1, 18, "expected ':' after attribute name 'placement'"},
    {"LeafWithoutSemicolon", "dialog() {\n  static_text(name: 'x')\n}", 3, 1, "expected ';' to end leaf 'static_text'"},
    {"UnclosedContainer", "dialog() {\n  group() {\n", 3, 1, "to close 'group' (opened at line 2)"},
    {"UnknownName", "a = b + 1;\ndialog() {}", 1, 5, "unknown name 'b'"},
    {"UnknownFunction", "a = widest(1);\ndialog() {}", 1, 5, "unknown function 'widest'"},
    {"ControlWidthWithoutName", "a = control_width(type: static_text);\ndialog() {}", 1, 5, "needs both type: and name:"},
    {"ControlWidthOfNoControl", "a = control_width(type: slider, name: 'x');\ndialog() {}", 1, 25, "'slider' is not a control type"},
    {"StringInArithmetic", "a = 'x' * 2;\ndialog() {}", 1, 5, "expected a number for the operands of '*'"},
    {"UnknownViewKind", "dialog() {\n  slider(item_id: 3);\n}", 2, 3, "unknown view kind 'slider'"},
    {"UnknownAttribute", "dialog() {\n  button(item_id: 1, colour: 'red');\n}", 2, 22, "unknown attribute 'colour'"},
    {"BadPlacement", "dialog(placement: place_diagonal) {}", 1, 19, "expected place_row or place_column"},
    {"BadAlignment", "dialog(child_vertical: align_left) {}", 1, 24, "align_top, align_center, align_bottom or align_fill"},
    {"DuplicateItemId", "dialog() {\n  button(item_id: 1);\n  button(item_id: 1);\n}", 3, 19, "item id 1 is used twice"},
    {"FractionalItemId", "dialog() { button(item_id: 1.5); }", 1, 28, "whole number"},
    {"NegativeWidth", "dialog() { edit_text(item_id: 7, width: 0 - 4); }", 1, 43, "a length of 0 or more"},
    {"RadioClusterWithoutRadio", "dialog() { radio_cluster(item_id: 10) {} }", 1, 12, "needs 'radio_item_id'"},
    {"LeafWithChildren", "dialog() { button(item_id: 1) {} }", 1, 12, "is a leaf"},
    {"TopViewNotDialog", "group() {}", 1, 1, "expected the 'dialog' view at the top"},
    {"TextAfterDialog", "dialog() {}\nextra", 2, 1, "expected the end of the script"},
    {"NoDialogAtAll", "a = 1;\n", 2, 1, "expected an assignment or the dialog view"},
    {"AssigningAConstant", "gLargeSpace = 3;\ndialog() {}", 1, 1, "is a constant of the dialog manager"},
    {"StrayCharacter", "a = 1 # 2;\ndialog() {}", 1, 7, "unexpected character '#'"},
    {"UnclosedComment", "/* note\ndialog() {}", 1, 1, "comment is not closed"},
};

// GoogleTest takes letters, digits and underscores in these names and wants each one once, so a
// new row needs a name of its own without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedLayout, ::testing::ValuesIn(kMalformed),
                         [](const auto &info) { return std::string(info.param.name); });

// Joins copies of a piece with nothing between them, so callers put any separator into the piece,
// as in " + 1".
std::string Repeat(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Each case is 100000 levels deep, far more than a recursive reader could follow with one stack
// frame per level. The test passes only if reading stops at the limit and comes back with an
// ordinary error.
TEST(LayoutScript, NestingBeyondTwoHundredLevelsIsRefusedInsteadOfOverflowingTheStack) {
    const int deep = 100000;
    // The chain of sums has no parentheses at all and is still refused, so a long row of operators
    // counts as depth just as brackets do. Anyone changing how sums are read has to keep that
    // count.
    const struct {
        const char *what;
        std::string text;
        const char *message;
    } cases[] = {
        {"parentheses", "a = " + Repeat("(", deep) + "1" + Repeat(")", deep) + ";\ndialog() {}", "expression is nested"},
        {"a chain of sums", "a = 1" + Repeat(" + 1", deep) + ";\ndialog() {}", "expression is nested"},
        {"negations", "a = " + Repeat("-", deep) + "1;\ndialog() {}", "expression is nested"},
        {"calls", "a = " + Repeat("max(", deep) + "1" + Repeat(")", deep) + ";\ndialog() {}", "nested more than 200"},
        {"views", "dialog() {" + Repeat(" group() {", deep) + Repeat("}", deep) + "}", "views are nested more than 200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ViewSpec root;
        LayoutError error;
        EXPECT_FALSE(Build(c.text, &root, &error));
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Describe();
    }
    // The other side of the limit: 150 parentheses around a chain of 40 additions make 190 even
    // when added up, and 150 nested groups stay below 200 as well. A limit set too tight would
    // fail here.
    ViewSpec root;
    LayoutError error;
    EXPECT_TRUE(Build("a = " + Repeat("(", 150) + "1" + Repeat(" + 1", 40) + Repeat(")", 150) + ";\ndialog() {" +
                          Repeat(" group() {", 150) + Repeat("}", 150) + "}",
                      &root, &error))
        << error.Describe();
}

}  // namespace
}  // namespace dialog_host_test
