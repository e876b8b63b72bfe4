/*
 * Turns a laid-out dialog tree into a flat list of items with roles, names, access keys and tab
 * order. Describer walks the tree in View, adding a parent's item before its children's and noting
 * label and control pairs. Finish must come after the walk, because it finds both ends of a pair
 * by id in the completed list.
 */
#include "dialog/accessible_items.h"

namespace vx::dialog {

namespace {

const char *RoleOf(ViewKind kind) {
    switch (kind) {
    case ViewKind::Button: return "button";
    case ViewKind::CheckBox: return "checkbox";
    case ViewKind::RadioButton: return "radio";
    case ViewKind::EditText: return "textbox";
    case ViewKind::Popup: return "combobox";
    default: return "";
    }
}

bool TakesLabel(ViewKind kind) { return kind == ViewKind::EditText || kind == ViewKind::Popup; }

class Describer {
public:
    explicit Describer(AccessibleDialog *out) : out_(out) {}

    void View(const LaidOutView &view) {
        const ViewSpec &def = *view.viewDef;
        // A radio cluster carries its button's id itself, so the button is listed with the
        // cluster's text, ahead of the cluster's children.
        if (def.kind == ViewKind::RadioCluster && def.radioItemId) Item(def.radioItemId, ViewKind::RadioButton, view.shown);
        if (def.itemId && def.kind != ViewKind::Dialog && !IsContainer(def.kind)) Item(def.itemId, def.kind, view.shown);
        const bool row = def.placement == Placement::Row;
        for (size_t i = 0; i < view.children.size(); ++i) {
            View(view.children[i]);
            if (!row || i + 1 >= view.children.size()) continue;
            const LaidOutView &label = view.children[i], &control = view.children[i + 1];
            // In a row, a static text directly before a field or popup labels it. The pair is only
            // noted, as the control's own item is not added until the next turn of the loop.
            if (label.viewDef->kind == ViewKind::StaticText && TakesLabel(control.viewDef->kind) && control.viewDef->itemId)
                pairs_.push_back({label.viewDef->itemId, control.viewDef->itemId, label.shown});
        }
    }

    void Finish() {
        for (const Pair &pair : pairs_) {
            AccessibleItem *control = Mutable(pair.control);
            // The first pair whose label has an id wins; later ones for the same control are
            // skipped.
            if (!control || control->labelledBy) continue;
            control->name = pair.shown.text;
            control->accessKey = AccessKeyOf(pair.shown);
            control->labelledBy = pair.label;
            if (AccessibleItem *label = Mutable(pair.label)) {
                label->labels = pair.control;
                label->accessKey.clear();  // the key reaches the control, not the text
            }
        }
        // Static text has an empty role and takes no number: a button, a text and a field get 0,
        // none and 1.
        int next = 0;
        for (AccessibleItem &item : out_->items)
            if (!item.role.empty()) item.tabIndex = next++;
    }

private:
    struct Pair {
        int32_t label, control;
        ShownText shown;
    };

    void Item(int32_t id, ViewKind kind, const ShownText &shown) {
        AccessibleItem item;
        item.itemId = id;
        item.kind = kind;
        item.role = RoleOf(kind);
        // Fields and popups show values, not names; they get a label's text or none.
        if (!TakesLabel(kind)) {
            item.name = shown.text;
            item.accessKey = AccessKeyOf(shown);
        }
        out_->items.push_back(std::move(item));
    }

    // The pointer leads into out_->items and holds only while no item is added, which Finish
    // respects.
    AccessibleItem *Mutable(int32_t id) {
        if (!id) return nullptr;
        for (AccessibleItem &item : out_->items)
            if (item.itemId == id) return &item;
        return nullptr;
    }

    AccessibleDialog *out_;
    std::vector<Pair> pairs_;
};

}  // namespace

const AccessibleItem *AccessibleDialog::Find(int32_t itemId) const {
    for (const AccessibleItem &item : items)
        if (item.itemId == itemId) return &item;
    return nullptr;
}

std::string AccessKeyOf(const ShownText &shown) {
    if (shown.accessIndex < 0 || size_t(shown.accessIndex) >= shown.text.size()) return {};
    // Takes the whole UTF-8 character: for "é" (C3 A9) at index 0, end moves from 1 to 2 past the
    // continuation byte and both bytes are returned.
    size_t end = size_t(shown.accessIndex) + 1;
    while (end < shown.text.size() && (static_cast<unsigned char>(shown.text[end]) & 0xC0) == 0x80) ++end;
    return shown.text.substr(size_t(shown.accessIndex), end - size_t(shown.accessIndex));
}

AccessibleDialog DescribeAccessibly(const LaidOutView &root) {
    AccessibleDialog dialog;
    dialog.name = root.shown.text;
    Describer describer(&dialog);
    describer.View(root);
    describer.Finish();
    return dialog;
}

}  // namespace vx::dialog
