// Text measurement for dialog layout. The Linux build measures with pango and
// the installed DejaVu Sans, the font the renderer draws with, so that a
// control_width in a layout script is the width the text really takes. The
// Windows build has no pango and uses a fixed table of that font's advances.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vx::dialog {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Advance width in pixels of one line of UTF-8 text.
    virtual double Width(std::string_view text) const = 0;
    // Height of one line (ascent + descent) in pixels.
    virtual double LineHeight() const = 0;
    // Name for reports ("pango: DejaVu Sans 12px").
    virtual std::string Describe() const = 0;
};

// Pixel size of the dialog font.
constexpr double kDialogFontPixels = 12.0;
constexpr const char *kDialogFontFamily = "DejaVu Sans";

// Table-based DejaVu Sans metrics: available everywhere, no kerning.
std::unique_ptr<TextMetrics> MakeFixedTextMetrics();
// Pango metrics where the graphics libraries exist, else the fixed table.
std::unique_ptr<TextMetrics> MakeDefaultTextMetrics();

}  // namespace vx::dialog
