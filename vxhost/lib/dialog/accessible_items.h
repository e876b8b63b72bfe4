// What a screen reader (and a test) needs of a laid-out dialog: each item's
// role, its accessible name, its access key and its place in the Tab order,
// all derived from the layout itself. A static text followed by a field or a
// popup in the same row labels that control and lends it its access key, as
// a person reads "Width: [   ]"; buttons, check boxes and radio buttons are
// named by their own text. Nothing here knows any module's texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialog/layout_engine.h"

namespace vx::dialog {

struct AccessibleItem {
    int32_t itemId = 0;
    ViewKind kind = ViewKind::StaticText;
    std::string role;       // ARIA role: "button", "checkbox", "radio", "textbox", "combobox"; "" for a label
    std::string name;       // the accessible name, without access-key markers
    std::string accessKey;  // the access key's character as shown (UTF-8), or empty
    int32_t labelledBy = 0; // a static text's item id that names this control, or 0
    int32_t labels = 0;     // for a static text: the control it names, or 0
    int tabIndex = -1;      // place in the Tab order (layout order), -1 when not focusable
};

struct AccessibleDialog {
    std::string name;  // the dialog's caption
    std::vector<AccessibleItem> items;  // in layout order
    const AccessibleItem *Find(int32_t itemId) const;
};

AccessibleDialog DescribeAccessibly(const LaidOutView &root);

// The character marked as access key in shown, or empty.
std::string AccessKeyOf(const ShownText &shown);

}  // namespace vx::dialog
