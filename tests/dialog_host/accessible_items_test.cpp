// Accessible names, roles, access keys and Tab order derived from a dialog's
// layout: the module's Shape Options dialog, the same dialog translated, and
// small layouts that show which static texts label which controls.
#include <gtest/gtest.h>

#include "dialog/accessible_items.h"
#include "dialog/dialog_template.h"
#include "dialog/layout_engine.h"
#include "dialog/layout_script.h"
#include "dialog_host_fixture.h"

namespace dialog_host_test {
namespace {

using namespace vx::dialog;

// Checks the accessible description that DescribeAccessibly derives from a laid-out dialog.
// Describe takes a layout text through parsing, template building and layout, and keeps each
// result in a Described, whose dialog the tests then query by item id. Two tests use the module's
// own layout, which needs the resources loaded into a Host first, with and without translations.
// The last uses a small layout written in place to show which neighbours are paired.
struct Described {
    ViewSpec viewDef;
    LaidOutView root;
    AccessibleDialog dialog;
};

// The result goes out through a pointer because ASSERT_TRUE can only be used in a function that
// returns void.
void Describe(const std::string &text, const TranslationTable *translations, Described *out) {
    // The metrics are made once and shared by all calls, so every test is laid out with the same
    // text sizes.
    static auto metrics = MakeFixedTextMetrics();
    LayoutScript script;
    LayoutError error;
    ASSERT_TRUE(ParseLayoutScript(text, "test layout", &script, &error)) << error.Describe();
    TemplateContext context{"test layout", metrics.get(), translations};
    ASSERT_TRUE(BuildDialogTemplate(script, context, &out->viewDef, &error)) << error.Describe();
    LayoutInputs inputs;
    inputs.metrics = metrics.get();
    inputs.translations = translations;
    // Every popup shows the same text, whatever its id; the combobox must still be named "Shape:"
    // after its label and not after this value.
    inputs.popupText = [](int32_t) { return std::string("Rounded Rectangle"); };
    out->root = LayOutDialog(out->viewDef, inputs);
    out->dialog = DescribeAccessibly(out->root);
}

struct Expected {
    int32_t id;
    const char *role;
    const char *name;
    const char *accessKey;
    int tabIndex;
};

TEST(AccessibleItems, TheShapeOptionsDialogIsNamedFromItsLayout) {
    vx::Host host;
    LoadBuiltResources(host);
    Described d;
    Describe(ReadModuleLayout(host), nullptr, &d);
    EXPECT_EQ(d.dialog.name, "Shape Options");
    // Tab positions run from 0 to 10 over the controls that take focus and do not follow the ids:
    // OK has id 1 but comes at 8. A key need not be the first letter, as "x" for "Extra Height:"
    // shows.
    const Expected expected[] = {
        {4, "combobox", "Shape:", "S", 0},       {5, "radio", "Absolute", "A", 1},
        {7, "textbox", "Width:", "W", 2},        {9, "textbox", "Height:", "H", 3},
        {11, "radio", "Relative", "R", 4},       {13, "textbox", "Extra Width:", "E", 5},
        {15, "textbox", "Extra Height:", "x", 6}, {18, "textbox", "Corner Radius:", "C", 7},
        {1, "button", "OK", "", 8},              {2, "button", "Cancel", "", 9},
        {20, "checkbox", "Preview", "P", 10},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE("item " + std::to_string(e.id));
        const AccessibleItem *item = d.dialog.Find(e.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role, e.role);
        EXPECT_EQ(item->name, e.name);
        EXPECT_EQ(item->accessKey, e.accessKey);
        EXPECT_EQ(item->tabIndex, e.tabIndex);
    }
    // The labels name their controls and hand them their keys; they take no focus.
    for (auto [label, control] : {std::pair{3, 4}, {6, 7}, {8, 9}, {12, 13}, {14, 15}, {17, 18}}) {
        SCOPED_TRACE("label " + std::to_string(label));
        const AccessibleItem *item = d.dialog.Find(label);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role, "");
        // The link is checked in both directions: the label holds the id of its control, and the
        // control holds the id of its label.
        EXPECT_EQ(item->labels, control);
        EXPECT_EQ(item->tabIndex, -1);
        EXPECT_EQ(item->accessKey, "");
        EXPECT_EQ(d.dialog.Find(control)->labelledBy, label);
    }
}

TEST(AccessibleItems, ATranslatedLabelNamesItsFieldWithItsOwnAccessKey) {
    vx::Host host;
    LoadBuiltResources(host);
    TranslationTable translations;
    // Only the label, item 6, is translated. Field 7 has to take both its name and its key from
    // that text.
    translations.Set("Formix/Dlg/ShapeOptions/6", "&Breite:");
    translations.Set("Formix/Cap/ShapeOptions", "Formoptionen");
    // This item's key ends in a name where the label above uses its number; the checks find it as
    // item 20.
    translations.Set("Formix/Dlg/ShapeOptions/ShapePreviewButton", "&Vorschau");
    Described d;
    Describe(ReadModuleLayout(host), &translations, &d);
    EXPECT_EQ(d.dialog.name, "Formoptionen");
    EXPECT_EQ(d.dialog.Find(7)->name, "Breite:");
    EXPECT_EQ(d.dialog.Find(7)->accessKey, "B");
    EXPECT_EQ(d.dialog.Find(20)->name, "Vorschau");
    EXPECT_EQ(d.dialog.Find(20)->accessKey, "V");
}

TEST(AccessibleItems, OnlyAStaticTextJustBeforeAFieldOrPopupInARowLabelsIt) {
    Described d;
    // The first row has a text before a button and one before a field, the plain group sets a text
    // above a field, and the last row puts the text after its field.
    Describe("dialog(name: 'Test') {\n"
             "  group(placement: place_row) {\n"
             "    static_text(item_id: 3, name: '&Before button:');\n"
             "    button(item_id: 4, name: '&Go');\n"
             "    static_text(item_id: 5, name: 'Na&me:');\n"
             "    edit_text(item_id: 6, width: 40);\n"
             "  }\n"
             "  group() {\n"
             "    static_text(item_id: 7, name: 'Above:');\n"
             "    edit_text(item_id: 8, width: 40);\n"
             "  }\n"
             "  group(placement: place_row) {\n"
             "    edit_text(item_id: 9, width: 40);\n"
             "    static_text(item_id: 10, name: 'After:');\n"
             "  }\n"
             "}\n",
             nullptr, &d);
    EXPECT_EQ(d.dialog.Find(4)->name, "Go") << "a button keeps its own text";
    EXPECT_EQ(d.dialog.Find(4)->accessKey, "G");
    // A value of 0 means that the text labels nothing.
    EXPECT_EQ(d.dialog.Find(3)->labels, 0);
    EXPECT_EQ(d.dialog.Find(6)->name, "Name:");
    // The ampersand in "Na&me:" is dropped from the name, and the letter after it becomes the key
    // in its own case.
    EXPECT_EQ(d.dialog.Find(6)->accessKey, "m");
    EXPECT_EQ(d.dialog.Find(8)->name, "") << "a column does not pair a text with the field below it";
    EXPECT_EQ(d.dialog.Find(9)->name, "") << "a text after a field does not name it";
    // Static texts are skipped in the count, so items 4, 6, 8 and 9 get 0 to 3.
    EXPECT_EQ(d.dialog.Find(4)->tabIndex, 0);
    EXPECT_EQ(d.dialog.Find(6)->tabIndex, 1);
    EXPECT_EQ(d.dialog.Find(8)->tabIndex, 2);
    EXPECT_EQ(d.dialog.Find(9)->tabIndex, 3);
}

}  // namespace
}  // namespace dialog_host_test
