/*
 * Turns a tree of view specs into a tree of placed rectangles in two passes. Measuring works from
 * the leaves up: a leaf takes its size from its text, a container adds its children along its
 * direction and takes the largest across. Arranging works from the root down and replaces those
 * sizes with final frames, so it can only run on a measured tree. The result points back at the
 * specs, which must therefore outlive it.
 */
#include "dialog/layout_engine.h"

#include <algorithm>

namespace vx::dialog {

namespace {

struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Each side is decided on its own, so an explicit 0 on the left removes only the left margin.
// Containers other than dialogs and clusters start from 0.
Margins MarginsOf(const ViewSpec &viewDef) {
    double base = 0;
    if (viewDef.kind == ViewKind::Dialog) base = kDialogMargin;
    // A cluster's frame plus its inner margin; an explicit margin replaces both,
    // which is why layout scripts add gClusterBoundaryThickness to theirs.
    if (viewDef.kind == ViewKind::Cluster || viewDef.kind == ViewKind::RadioCluster)
        base = kClusterDefaultMarginWidth + kClusterBoundaryThickness;
    return {viewDef.marginLeft.value_or(base), viewDef.marginTop.value_or(base), viewDef.marginRight.value_or(base),
            viewDef.marginBottom.value_or(base)};
}

double SpacingOf(const ViewSpec &viewDef) { return viewDef.spacing.value_or(kSmallSpace); }

class Engine {
public:
    explicit Engine(const LayoutInputs &inputs) : in_(inputs) {}

    // Builds the tree with natural sizes in frame.width/height.
    void Measure(const ViewSpec &viewDef, LaidOutView *out) {
        out->viewDef = &viewDef;
        // The text is resolved before sizing, so a leaf is measured with its translation and
        // without access-key markers.
        out->shown = ResolveText(viewDef.text, in_.translations);
        Size size;
        if (!IsContainer(viewDef.kind)) {
            size = LeafSize(viewDef, out->shown.text);
        } else {
            Size content;
            double spacing = SpacingOf(viewDef);
            for (size_t i = 0; i < viewDef.children.size(); ++i) {
                out->children.emplace_back();
                // The reference holds through the recursion, because Measure on the child grows
                // only the child's own vector.
                LaidOutView &child = out->children.back();
                Measure(viewDef.children[i], &child);
                // Spacing goes between children, not before the first: widths 10, 20 and 30 with
                // spacing 5 make 10 + 25 + 35 = 70.
                double gap = i ? spacing : 0;
                if (viewDef.placement == Placement::Row) {
                    content.width += gap + child.frame.width;
                    content.height = std::max(content.height, child.frame.height);
                } else {
                    content.height += gap + child.frame.height;
                    content.width = std::max(content.width, child.frame.width);
                }
            }
            Margins m = MarginsOf(viewDef);
            size = {m.left + content.width + m.right, m.top + content.height + m.bottom};
            // The cluster's own radio button takes a line above the children, with spacing below
            // it only if there are children. The width must hold the button plus the same inset on
            // both sides.
            if (viewDef.kind == ViewKind::RadioCluster) {
                Size radio = NaturalControlSize(ControlType::RadioButton, out->shown.text, *in_.metrics);
                out->radioButton.width = radio.width;
                out->radioButton.height = radio.height;
                size.height += radio.height + (viewDef.children.empty() ? 0 : spacing);
                size.width = std::max(size.width, radio.width + 2 * (kClusterBoundaryThickness + kClusterTitleInset));
            }
            // For a container an explicit size is a minimum, so its content still fits; for a
            // leaf, LeafSize lets it replace the natural size.
            if (viewDef.width) size.width = std::max(size.width, *viewDef.width);
            if (viewDef.height) size.height = std::max(size.height, *viewDef.height);
        }
        out->frame.width = size.width;
        out->frame.height = size.height;
    }

    // Places view at (x, y) with the given size (at least its natural size), then its children.
    void Arrange(LaidOutView *view, double x, double y, double width, double height) {
        view->frame = {x, y, width, height};
        const ViewSpec &viewDef = *view->viewDef;
        if (!IsContainer(viewDef.kind)) return;
        Margins m = MarginsOf(viewDef);
        double top = y + m.top;
        if (viewDef.kind == ViewKind::RadioCluster) {
            // Position and height used here must match what Measure reserved for the button, or
            // the children would overrun the bottom margin.
            view->radioButton.x = x + kClusterBoundaryThickness + kClusterTitleInset;
            view->radioButton.y = top;
            top += view->radioButton.height + (viewDef.children.empty() ? 0 : SpacingOf(viewDef));
        }
        double left = x + m.left;
        double innerWidth = std::max(0.0, x + width - m.right - left);
        double innerHeight = std::max(0.0, y + height - m.bottom - top);
        bool row = viewDef.placement == Placement::Row;
        // Defaults: children of a column start at the left; those of a row are
        // centred across, so that a label sits level with the field beside it.
        Align acrossDefault = row ? viewDef.childVertical.value_or(Align::Center) : viewDef.childHorizontal.value_or(Align::Start);
        // Along the direction of placement Fill acts like Start: it neither stretches children nor
        // shifts the block.
        Align alongBlock = row ? viewDef.childHorizontal.value_or(Align::Start) : viewDef.childVertical.value_or(Align::Start);
        double spacing = SpacingOf(viewDef);
        double used = 0;
        for (size_t i = 0; i < view->children.size(); ++i)
            used += (i ? spacing : 0) + (row ? view->children[i].frame.width : view->children[i].frame.height);
        // With an inner width of 100, children of 30 and 40 and spacing 10, used is 80 and free is
        // 20, so a centred block starts 10 in and an end-aligned one 20 in.
        double free = std::max(0.0, (row ? innerWidth : innerHeight) - used);
        double along = (row ? left : top) + (alongBlock == Align::Center ? free / 2 : alongBlock == Align::End ? free : 0);
        for (auto &child : view->children) {
            const ViewSpec &c = *child.viewDef;
            // A child can override only its alignment across: its vertical setting in a row, its
            // horizontal one in a column.
            std::optional<Align> own = row ? c.vertical : c.horizontal;
            Align across = own.value_or(acrossDefault);
            double naturalAcross = row ? child.frame.height : child.frame.width;
            double room = row ? innerHeight : innerWidth;
            // Fill stretches to the room but does not shrink a child below its measured size.
            double size = across == Align::Fill ? std::max(room, naturalAcross) : naturalAcross;
            // In a room of 50, a child of 20 is offset by 15 when centred and by 30 at the end.
            double offset = across == Align::Center ? (room - size) / 2 : across == Align::End ? room - size : 0;
            // A child larger than the room starts at the near edge instead of sticking out before
            // it.
            offset = std::max(0.0, offset);
            if (row)
                Arrange(&child, along, top + offset, child.frame.width, size);
            else
                Arrange(&child, left + offset, along, size, child.frame.height);
            // Arrange was given the child's extent along this direction unchanged, so it can still
            // be read after the call.
            along += (row ? child.frame.width : child.frame.height) + spacing;
        }
    }

private:
    Size LeafSize(const ViewSpec &viewDef, const std::string &text) {
        Size size;
        switch (viewDef.kind) {
        case ViewKind::StaticText: size = NaturalControlSize(ControlType::StaticText, text, *in_.metrics); break;
        case ViewKind::Button: size = NaturalControlSize(ControlType::Button, text, *in_.metrics); break;
        case ViewKind::CheckBox: size = NaturalControlSize(ControlType::CheckBox, text, *in_.metrics); break;
        case ViewKind::RadioButton: size = NaturalControlSize(ControlType::RadioButton, text, *in_.metrics); break;
        case ViewKind::Popup: {
            // Sized for its widest entry; without a callback or with item id 0 the popup is
            // measured with an empty text.
            std::string widest = in_.popupText && viewDef.itemId ? in_.popupText(viewDef.itemId) : std::string();
            size = NaturalControlSize(ControlType::Popup, widest, *in_.metrics);
            break;
        }
        // A fixed sample sets the width, so it does not depend on the value the field will hold.
        case ViewKind::EditText: size = NaturalControlSize(ControlType::EditText, "000.0000", *in_.metrics); break;
        default: break;
        }
        if (viewDef.width) size.width = *viewDef.width;
        if (viewDef.height) size.height = *viewDef.height;
        return size;
    }

    const LayoutInputs &in_;
};

}  // namespace

// inputs.metrics must be set, since measuring controls dereferences it; translations may be null,
// which leaves each text as the spec gives it.
LaidOutView LayOutDialog(const ViewSpec &root, const LayoutInputs &inputs) {
    Engine engine(inputs);
    LaidOutView laid;
    engine.Measure(root, &laid);
    engine.Arrange(&laid, 0, 0, laid.frame.width, laid.frame.height);
    return laid;
}

// Searches depth first, a view before its children, so the first match in tree order is returned
// if ids repeat. The pointer is into root's own tree.
const LaidOutView *FindLaidOutItem(const LaidOutView &root, int32_t itemId) {
    if (root.viewDef && (root.viewDef->itemId == itemId || root.viewDef->radioItemId == itemId)) return &root;
    for (const auto &child : root.children)
        if (const LaidOutView *found = FindLaidOutItem(child, itemId)) return found;
    return nullptr;
}

}  // namespace vx::dialog
