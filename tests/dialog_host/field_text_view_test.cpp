// Where an edit field puts its text: inside the text area, scrolled to the end
// only when the text overflows a focused field.
#include <gtest/gtest.h>

#include "dialog/control_sizes.h"
#include "dialog/field_text_view.h"

namespace {

using vx::dialog::kFieldTextInset;
using vx::dialog::PlaceFieldText;
using vx::dialog::Rect;

TEST(FieldTextView, OnlyOverflowingTextOfAFocusedFieldScrolls) {
    const Rect field{100, 40, 70, 22};  // a text area of 60 from x 105
    const struct {
        double textWidth;
        bool focused;
        double textLeft;
    } cases[] = {
        {30, false, 105}, {30, true, 105},   // fits: starts at the area's left either way
        {60, false, 105}, {60, true, 105},   // exactly fills the area
        {66, false, 105}, {66, true, 99},    // overflows by 6: a focused field shows the end
        {200, false, 105}, {200, true, -35},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.textWidth) + (c.focused ? " focused" : ""));
        vx::dialog::FieldTextView view = PlaceFieldText(field, c.textWidth, c.focused);
        EXPECT_DOUBLE_EQ(view.area.x, field.x + kFieldTextInset);
        EXPECT_DOUBLE_EQ(view.area.Right(), field.Right() - kFieldTextInset);
        EXPECT_GT(view.area.y, field.y);
        EXPECT_LT(view.area.Bottom(), field.Bottom());
        EXPECT_DOUBLE_EQ(view.textLeft, c.textLeft);
        if (c.focused) EXPECT_LE(view.textLeft + c.textWidth, view.area.Right() + 1e-9) << "the end is visible";
    }
}

TEST(FieldTextView, AFieldNarrowerThanItsInsetsHasAnEmptyArea) {
    vx::dialog::FieldTextView view = PlaceFieldText({0, 0, 6, 3}, 20, true);
    EXPECT_EQ(view.area.width, 0);
    EXPECT_EQ(view.area.height, 0);
}

}  // namespace
