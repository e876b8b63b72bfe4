/*
 * Insets a field's rectangle to its text area and shifts overflowing text left while the field has
 * focus.
 */
#include "dialog/field_text_view.h"

#include <algorithm>

#include "dialog/control_sizes.h"

namespace vx::dialog {

namespace {
constexpr double kFieldBorderWidth = 2;  // the focused border, the wider of the two
}

FieldTextView PlaceFieldText(const Rect &field, double textWidth, bool focused) {
    FieldTextView view;
    view.area = {field.x + kFieldTextInset, field.y + kFieldBorderWidth, std::max(0.0, field.width - 2 * kFieldTextInset),
                 std::max(0.0, field.height - 2 * kFieldBorderWidth)};
    // Text 100 wide in an area of 80 overflows by 20; starting 20 further left puts its end on the
    // area's right edge.
    double overflow = std::max(0.0, textWidth - view.area.width);
    view.textLeft = view.area.x - (focused ? overflow : 0);
    return view;
}

}  // namespace vx::dialog
