#include "dialog/layout_engine.h"

#include <algorithm>

namespace vx::dialog {

namespace {

struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};

Margins MarginsOf(const ViewSpec &spec) {
    double base = 0;
    if (spec.kind == ViewKind::Dialog) base = kDialogMargin;
    // A cluster's frame plus its inner margin; an explicit margin replaces both,
    // which is why layout scripts add gClusterBoundaryThickness to theirs.
    if (spec.kind == ViewKind::Cluster || spec.kind == ViewKind::RadioCluster)
        base = kClusterDefaultMarginWidth + kClusterBoundaryThickness;
    return {spec.marginLeft.value_or(base), spec.marginTop.value_or(base), spec.marginRight.value_or(base),
            spec.marginBottom.value_or(base)};
}

double SpacingOf(const ViewSpec &spec) { return spec.spacing.value_or(kSmallSpace); }

class Engine {
public:
    explicit Engine(const LayoutInputs &inputs) : in_(inputs) {}

    // Builds the tree with natural sizes in frame.width/height.
    void Measure(const ViewSpec &spec, LaidOutView *out) {
        out->spec = &spec;
        out->shown = ResolveText(spec.text, in_.translations);
        Size size;
        if (!IsContainer(spec.kind)) {
            size = LeafSize(spec, out->shown.text);
        } else {
            Size content;
            double spacing = SpacingOf(spec);
            for (size_t i = 0; i < spec.children.size(); ++i) {
                out->children.emplace_back();
                LaidOutView &child = out->children.back();
                Measure(spec.children[i], &child);
                double gap = i ? spacing : 0;
                if (spec.placement == Placement::Row) {
                    content.width += gap + child.frame.width;
                    content.height = std::max(content.height, child.frame.height);
                } else {
                    content.height += gap + child.frame.height;
                    content.width = std::max(content.width, child.frame.width);
                }
            }
            Margins m = MarginsOf(spec);
            size = {m.left + content.width + m.right, m.top + content.height + m.bottom};
            if (spec.kind == ViewKind::RadioCluster) {
                Size radio = NaturalControlSize(ControlType::RadioButton, out->shown.text, *in_.metrics);
                out->radioButton.width = radio.width;
                out->radioButton.height = radio.height;
                size.height += radio.height + (spec.children.empty() ? 0 : spacing);
                size.width = std::max(size.width, radio.width + 2 * (kClusterBoundaryThickness + kClusterTitleInset));
            }
            if (spec.width) size.width = std::max(size.width, *spec.width);
            if (spec.height) size.height = std::max(size.height, *spec.height);
        }
        out->frame.width = size.width;
        out->frame.height = size.height;
    }

    // Places view at (x, y) with the given size (at least its natural size), then its children.
    void Arrange(LaidOutView *view, double x, double y, double width, double height) {
        view->frame = {x, y, width, height};
        const ViewSpec &spec = *view->spec;
        if (!IsContainer(spec.kind)) return;
        Margins m = MarginsOf(spec);
        double top = y + m.top;
        if (spec.kind == ViewKind::RadioCluster) {
            view->radioButton.x = x + kClusterBoundaryThickness + kClusterTitleInset;
            view->radioButton.y = top;
            top += view->radioButton.height + (spec.children.empty() ? 0 : SpacingOf(spec));
        }
        double left = x + m.left;
        double innerWidth = std::max(0.0, x + width - m.right - left);
        double innerHeight = std::max(0.0, y + height - m.bottom - top);
        bool row = spec.placement == Placement::Row;
        // Defaults: children of a column start at the left; those of a row are
        // centred across, so that a label sits level with the field beside it.
        Align acrossDefault = row ? spec.childVertical.value_or(Align::Center) : spec.childHorizontal.value_or(Align::Start);
        Align alongBlock = row ? spec.childHorizontal.value_or(Align::Start) : spec.childVertical.value_or(Align::Start);
        double spacing = SpacingOf(spec);
        double used = 0;
        for (size_t i = 0; i < view->children.size(); ++i)
            used += (i ? spacing : 0) + (row ? view->children[i].frame.width : view->children[i].frame.height);
        double free = std::max(0.0, (row ? innerWidth : innerHeight) - used);
        double along = (row ? left : top) + (alongBlock == Align::Center ? free / 2 : alongBlock == Align::End ? free : 0);
        for (auto &child : view->children) {
            const ViewSpec &c = *child.spec;
            std::optional<Align> own = row ? c.vertical : c.horizontal;
            Align across = own.value_or(acrossDefault);
            double naturalAcross = row ? child.frame.height : child.frame.width;
            double room = row ? innerHeight : innerWidth;
            double size = across == Align::Fill ? std::max(room, naturalAcross) : naturalAcross;
            double offset = across == Align::Center ? (room - size) / 2 : across == Align::End ? room - size : 0;
            offset = std::max(0.0, offset);
            if (row)
                Arrange(&child, along, top + offset, child.frame.width, size);
            else
                Arrange(&child, left + offset, along, size, child.frame.height);
            along += (row ? child.frame.width : child.frame.height) + spacing;
        }
    }

private:
    Size LeafSize(const ViewSpec &spec, const std::string &text) {
        Size size;
        switch (spec.kind) {
        case ViewKind::StaticText: size = NaturalControlSize(ControlType::StaticText, text, *in_.metrics); break;
        case ViewKind::Button: size = NaturalControlSize(ControlType::Button, text, *in_.metrics); break;
        case ViewKind::CheckBox: size = NaturalControlSize(ControlType::CheckBox, text, *in_.metrics); break;
        case ViewKind::RadioButton: size = NaturalControlSize(ControlType::RadioButton, text, *in_.metrics); break;
        case ViewKind::Popup: {
            std::string widest = in_.popupText && spec.itemId ? in_.popupText(spec.itemId) : std::string();
            size = NaturalControlSize(ControlType::Popup, widest, *in_.metrics);
            break;
        }
        case ViewKind::EditText: size = NaturalControlSize(ControlType::EditText, "000.0000", *in_.metrics); break;
        default: break;
        }
        if (spec.width) size.width = *spec.width;
        if (spec.height) size.height = *spec.height;
        return size;
    }

    const LayoutInputs &in_;
};

}  // namespace

LaidOutView LayOutDialog(const ViewSpec &root, const LayoutInputs &inputs) {
    Engine engine(inputs);
    LaidOutView laid;
    engine.Measure(root, &laid);
    engine.Arrange(&laid, 0, 0, laid.frame.width, laid.frame.height);
    return laid;
}

const LaidOutView *FindLaidOutItem(const LaidOutView &root, int32_t itemId) {
    if (root.spec && (root.spec->itemId == itemId || root.spec->radioItemId == itemId)) return &root;
    for (const auto &child : root.children)
        if (const LaidOutView *found = FindLaidOutItem(child, itemId)) return found;
    return nullptr;
}

}  // namespace vx::dialog
