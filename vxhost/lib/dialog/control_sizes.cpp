/*
 * Turns layout kind names into control types and works out a control's natural size from the
 * measured width of its text plus the spacing constants of the header.
 */
#include "dialog/control_sizes.h"

#include <algorithm>

namespace vx::dialog {

bool ControlTypeFromName(std::string_view name, ControlType *type) {
    static const struct {
        std::string_view name;
        ControlType type;
    } kTypes[] = {{"static_text", ControlType::StaticText}, {"button", ControlType::Button},
                  {"check_box", ControlType::CheckBox},     {"radio_button", ControlType::RadioButton},
                  {"popup", ControlType::Popup},            {"edit_text", ControlType::EditText}};
    for (const auto &entry : kTypes) {
        if (entry.name == name) {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

// With a text 40 wide, a button needs 40 + 24 = 64 and is raised to the minimum of 76; a text 60
// wide gives 84. A check box for the same 40 is 14 + 6 + 40 = 60 wide.
Size NaturalControlSize(ControlType type, std::string_view text, const TextMetrics &metrics) {
    double textWidth = metrics.Width(text);
    double line = metrics.LineHeight();
    switch (type) {
    case ControlType::StaticText: return {textWidth, line};
    case ControlType::Button: return {std::max(kButtonMinWidth, textWidth + kButtonPadding), kButtonHeight};
    case ControlType::CheckBox:
    case ControlType::RadioButton:
        return {kIndicatorSize + kIndicatorGap + textWidth, std::max(line, kIndicatorSize) + 2};
    case ControlType::Popup:
        return {std::max(kPopupMinWidth, kFieldTextInset + textWidth + kPopupArrowWidth), kFieldHeight};
    case ControlType::EditText: return {2 * kFieldTextInset + textWidth, kFieldHeight};
    }
    return {textWidth, line};
}

// Each digit is measured alone, since in a proportional font their widths may differ.
double MaxDigitWidth(const TextMetrics &metrics) {
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.Width(std::string_view(&digit, 1)));
    return widest;
}

}  // namespace vx::dialog
