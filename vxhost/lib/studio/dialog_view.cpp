/*
 * Turns an open dialog into the JSON tree the studio page draws. DialogView takes a snapshot from
 * the manager, lays it out, derives the accessible description from the layout, and lets Writer
 * walk the views from the root down. Writer combines these sources by item id and goes back to the
 * live manager only for a popup's selected entry. It holds references, so the snapshot and the
 * description have to outlive it.
 */
#include "studio/dialog_view.h"

#include <cmath>

#include "dialog/accessible_items.h"
#include "dialog/control_sizes.h"
#include "dialog/text_metrics.h"
#include "render/dialog_png.h"

namespace vx::studio {

namespace {

using dialog::LaidOutView;
using nlohmann::json;

json Frame(const dialog::Rect &r) { return json::array({r.x, r.y, r.width, r.height}); }

class Writer {
public:
    Writer(dialog::DialogManager &manager, const dialog::Dialog &dialog, const dialog::DialogSnapshot &snapshot,
           const dialog::AccessibleDialog &accessible)
        : manager_(manager), dialog_(dialog), snapshot_(snapshot), accessible_(accessible) {}

    // Writes one view and, by recursion, everything below it. The viewDef pointer must be set in
    // every view, as it is followed unchecked.
    json View(const LaidOutView &view) {
        const dialog::ViewSpec &def = *view.viewDef;
        json out = {{"kind", dialog::ViewKindName(def.kind)}, {"frame", Frame(view.frame)}};
        // A dialog's own text is skipped, since the title is sent separately at the top level.
        if (!view.shown.text.empty() && def.kind != dialog::ViewKind::Dialog) {
            out["text"] = view.shown.text;
            out["accessIndex"] = view.shown.accessIndex;
        }
        // Id 0 stands for no item, so a purely structural view gets no "item" key.
        if (def.itemId) out["item"] = Item(def.itemId);
        // A radio cluster can carry a second item, its radio button, with a frame apart from the
        // cluster's own.
        if (def.kind == dialog::ViewKind::RadioCluster && def.radioItemId) {
            out["radio"] = Item(def.radioItemId);
            out["radioFrame"] = Frame(view.radioButton);
        }
        json children = json::array();
        for (const LaidOutView &child : view.children) children.push_back(View(child));
        // A leaf has no "children" key at all, so a reader must not expect an empty array.
        if (!children.empty()) out["children"] = std::move(children);
        return out;
    }

private:
    json Item(int32_t id) {
        json item = {{"id", id}};
        // The three lookups are independent: an id missing from one source just lacks those keys,
        // and "id" is there in any case.
        if (const dialog::AccessibleItem *a = accessible_.Find(id)) {
            item["role"] = a->role;
            item["name"] = a->name;
            item["accessKey"] = a->accessKey;
            item["tabIndex"] = a->tabIndex;
            if (a->labelledBy) item["labelledBy"] = a->labelledBy;
            if (a->labels) item["labels"] = a->labels;
        }
        auto state = snapshot_.items.find(id);
        if (state != snapshot_.items.end()) {
            const dialog::ItemSnapshot &s = state->second;
            item["visible"] = s.visible;
            item["enabled"] = s.enabled;
            item["known"] = s.known;
            item["checked"] = s.checked;
            item["focused"] = s.focused;
            item["shown"] = s.shown;
        }
        auto entries = snapshot_.popupEntries.find(id);
        if (entries != snapshot_.popupEntries.end()) {
            item["entries"] = entries->second;
            item["selected"] = SelectedIndex(id);
        }
        return item;
    }

    // Position of the first selected entry, counted from 0: flags no, yes, yes give 1. The result
    // is -1 when the item or its list cannot be found, or nothing is selected.
    int SelectedIndex(int32_t id) const {
        auto ref = dialog_.byId.find(id);
        const dialog::DialogItem *item = ref == dialog_.byId.end() ? nullptr : manager_.items.Get(ref->second);
        const dialog::ItemList *list = item ? manager_.lists.Get(item->list) : nullptr;
        // An item whose value is not known reports no selection, even if an entry is still marked.
        if (!list || !item->known) return -1;
        for (size_t i = 0; i < list->entries.size(); ++i)
            if (const dialog::ListEntry *entry = manager_.entries.Get(list->entries[i]); entry && entry->selected)
                return int(i);
        return -1;
    }

    dialog::DialogManager &manager_;
    const dialog::Dialog &dialog_;
    const dialog::DialogSnapshot &snapshot_;
    const dialog::AccessibleDialog &accessible_;
};

}  // namespace

json DialogView(dialog::DialogManager &manager, KivaDialogRef ref) {
    std::optional<dialog::DialogSnapshot> snapshot = manager.Snapshot(ref, "studio");
    const dialog::Dialog *open = manager.dialogs.Get(ref);
    if (!snapshot || !open) return nullptr;
    LaidOutView laid = manager.LayOut(*snapshot);
    dialog::AccessibleDialog accessible = dialog::DescribeAccessibly(laid);
    Writer writer(manager, *open, *snapshot, accessible);
    return {
        {"title", accessible.name},
        {"width", std::ceil(laid.frame.width)},
        {"height", std::ceil(laid.frame.height + render::kDialogTitleBarHeight)},
        {"titleBarHeight", render::kDialogTitleBarHeight},
        // How the picture draws controls inside their frames, so that the page draws the same.
        {"metrics",
         {{"indicatorSize", dialog::kIndicatorSize},
          {"indicatorGap", dialog::kIndicatorGap},
          {"fieldTextInset", dialog::kFieldTextInset},
          {"popupArrowWidth", dialog::kPopupArrowWidth},
          {"clusterBoundaryThickness", dialog::kClusterBoundaryThickness},
          {"fontFamily", dialog::kDialogFontFamily},
          {"fontPixels", dialog::kDialogFontPixels}}},
        {"root", writer.View(laid)},
    };
}

}  // namespace vx::studio
