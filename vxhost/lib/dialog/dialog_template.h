// A layout script evaluated into the views of one dialog: every expression
// computed (with the manager's constants and text widths), every attribute
// checked against its view kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialog/control_sizes.h"
#include "dialog/keyed_text.h"
#include "dialog/layout_script.h"
#include "dialog/text_metrics.h"

namespace vx::dialog {

enum class ViewKind { Dialog, Group, Cluster, RadioCluster, StaticText, Button, CheckBox, RadioButton, Popup, EditText };
enum class Placement { Column, Row };
enum class Align { Start, Center, End, Fill };  // left/top, center, right/bottom, fill

const char *ViewKindName(ViewKind kind);
bool IsContainer(ViewKind kind);

struct ViewSpec {
    ViewKind kind = ViewKind::Group;
    SourcePos pos;
    int32_t itemId = 0;       // 0: the view is no item
    int32_t radioItemId = 0;  // radio_cluster: its radio button's item id
    int32_t resourceId = 0;   // popup: the menu its list may be filled from
    std::string text;         // as written (keyed); the dialog's caption for `dialog`
    Placement placement = Placement::Column;
    std::optional<Align> childHorizontal, childVertical;  // for the children
    std::optional<Align> horizontal, vertical;            // this view in its parent
    std::optional<double> width, height;
    std::optional<double> spacing;
    std::optional<double> marginLeft, marginTop, marginRight, marginBottom;
    std::vector<ViewSpec> children;
};

struct TemplateContext {
    std::string source;  // names the script in errors ("layout 16000")
    const TextMetrics *metrics = nullptr;
    const TranslationTable *translations = nullptr;  // may be null
};

// Evaluates script into *root; false with *error at the offending position.
bool BuildDialogTemplate(const LayoutScript &script, const TemplateContext &context, ViewSpec *root, LayoutError *error);

// Every view of the tree with an item id (including radio clusters' radio buttons), depth first.
struct TemplateItem {
    int32_t itemId;
    ViewKind kind;  // RadioButton for a radio cluster's radio_item_id
    const ViewSpec *view;
};
std::vector<TemplateItem> CollectItems(const ViewSpec &root);

}  // namespace vx::dialog
