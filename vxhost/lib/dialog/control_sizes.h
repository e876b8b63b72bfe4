// The dialog manager's own measures: the spacing constants a layout script
// may name, and the natural size of each kind of control for its text.
#pragma once

#include <string_view>

#include "dialog/text_metrics.h"

namespace vx::dialog {

// Constants a layout script reads by name.
constexpr double kLargeSpace = 20;               // gLargeSpace
constexpr double kClusterDefaultMarginWidth = 10;  // gClusterDefaultMarginWidth: a cluster's inner margin
constexpr double kClusterBoundaryThickness = 1;  // gClusterBoundaryThickness: its drawn frame

// Measures of our own.
constexpr double kSmallSpace = 6;      // default spacing between neighbours
constexpr double kDialogMargin = 14;   // between the window edge and the dialog's views
constexpr double kFieldHeight = 22;
constexpr double kFieldTextInset = 5;  // text inset of fields and popups
constexpr double kButtonHeight = 24;
constexpr double kButtonMinWidth = 76;
constexpr double kButtonPadding = 24;  // both sides together
constexpr double kIndicatorSize = 14;  // box of a check box, circle of a radio button
constexpr double kIndicatorGap = 6;
constexpr double kPopupArrowWidth = 20;
constexpr double kPopupMinWidth = 60;
constexpr double kClusterTitleInset = 6;  // radio button of a radio cluster, from the frame

enum class ControlType { StaticText, Button, CheckBox, RadioButton, Popup, EditText };

// ControlType of a layout kind name ("static_text", ...); false when it names no control.
bool ControlTypeFromName(std::string_view name, ControlType *type);

struct Size {
    double width = 0;
    double height = 0;
};

// The natural size of a control of type showing text (the shown text, no access-key markers).
// For a popup, text is its widest entry; for an edit field, its widest expected content.
Size NaturalControlSize(ControlType type, std::string_view text, const TextMetrics &metrics);
// Width of the widest decimal digit.
double MaxDigitWidth(const TextMetrics &metrics);

}  // namespace vx::dialog
