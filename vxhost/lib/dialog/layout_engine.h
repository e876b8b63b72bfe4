// Places the views of a dialog template: each container lays its children in
// a row or a column with its spacing and margins, and aligns them across by
// child_horizontal / child_vertical (or a child's own horizontal / vertical).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"

namespace vx::dialog {

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
};

struct LaidOutView {
    const ViewSpec *viewDef = nullptr;
    Rect frame;         // in dialog coordinates: (0, 0) is the top left of the dialog's client area
    Rect radioButton;   // radio_cluster: where its radio button sits
    ShownText shown;    // the view's text as shown (the caption for the dialog)
    std::vector<LaidOutView> children;
};

struct LayoutInputs {
    const TextMetrics *metrics = nullptr;
    const TranslationTable *translations = nullptr;
    // The widest text a popup with this item id shows (its entries); empty when none.
    std::function<std::string(int32_t itemId)> popupText;
};

LaidOutView LayOutDialog(const ViewSpec &root, const LayoutInputs &inputs);

// The laid-out view of an item id (a radio cluster for its radio_item_id), or null.
const LaidOutView *FindLaidOutItem(const LaidOutView &root, int32_t itemId);

}  // namespace vx::dialog
