/*
 * Paints a laid-out dialog with cairo and Pango and delivers it as PNG bytes or as a file.
 * RenderDialogPicture checks the options, has the manager lay the snapshot out, refuses pictures
 * that would be too large, then draws the background, title bar, views and outer frame, later
 * parts covering earlier ones. Painter walks the view tree, taking geometry from the layout and
 * item state from the snapshot by item id. Drawing is in layout pixels throughout, since the scale
 * is set once on the cairo context.
 */
#include "render/dialog_png.h"

#include <cmath>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "core/atomic_file.h"
#include "dialog/control_sizes.h"
#include "dialog/pango_font.h"
#include "render/document_renderer.h"

namespace vx::render {

namespace {

using dialog::ItemSnapshot;
using dialog::LaidOutView;
using dialog::Rect;
using dialog::ViewKind;

constexpr double kTitleBarHeight = kDialogTitleBarHeight;

struct Colour {
    double r, g, b;
};
constexpr Colour kWindow{0.94, 0.94, 0.94};
constexpr Colour kTitleBar{0.84, 0.84, 0.86};
constexpr Colour kText{0.1, 0.1, 0.1};
constexpr Colour kDisabledText{0.6, 0.6, 0.6};
constexpr Colour kBorder{0.55, 0.55, 0.57};
constexpr Colour kDisabledBorder{0.75, 0.75, 0.77};
constexpr Colour kFrame{0.72, 0.72, 0.74};
constexpr Colour kFieldFill{1, 1, 1};
constexpr Colour kControlFill{0.99, 0.99, 0.99};
constexpr Colour kAccent{0.16, 0.42, 0.85};

void SetColour(cairo_t *cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void RoundedRect(cairo_t *cr, double x, double y, double w, double h, double r) {
    // Starts without a current point, as cairo_arc would otherwise draw a line to the first corner
    // from wherever the last drawing ended. The straight sides come from the same rule: each later
    // arc is joined to the end of the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

class Painter {
public:
    // Keeps references to snapshot and options, so both must outlive the painter; the text layout
    // is its own and is released in the destructor.
    Painter(cairo_t *cr, const dialog::DialogSnapshot &snapshot, const DialogPictureOptions &options)
        : cr_(cr), snapshot_(snapshot), options_(options) {
        layout_ = dialog::NewDialogTextLayout(cr);
    }
    ~Painter() { g_object_unref(layout_); }

    void View(const LaidOutView &view) {
        const ItemSnapshot *state = State(view.viewDef->itemId);
        // Returning here leaves out the children too, so hiding a cluster hides everything inside
        // it. A view without state is drawn.
        if (state && !state->visible) return;
        const Rect &f = view.frame;
        switch (view.viewDef->kind) {
        case ViewKind::Cluster:
        case ViewKind::RadioCluster: Cluster(view); break;
        case ViewKind::StaticText: Text(view.shown, f.x, f.y, f.height, Enabled(state) ? kText : kDisabledText); break;
        case ViewKind::Button: Button(view, state); break;
        case ViewKind::CheckBox:
        case ViewKind::RadioButton: Toggle(view.viewDef->kind, view.shown, f, state); break;
        case ViewKind::Popup: Popup(f, state); break;
        case ViewKind::EditText: Field(f, state); break;
        default: break;
        }
        for (const auto &child : view.children) View(child);
    }

private:
    const ItemSnapshot *State(int32_t id) const {
        // Item id 0 marks a view with no item, which has no state to look up.
        if (!id) return nullptr;
        auto it = snapshot_.items.find(id);
        return it == snapshot_.items.end() ? nullptr : &it->second;
    }
    // Missing state counts as enabled, so plain views keep their normal colours.
    static bool Enabled(const ItemSnapshot *state) { return !state || state->enabled; }

    // Draws shown at x, centred in a band of the given height from y; returns its width.
    double Text(const dialog::ShownText &shown, double x, double y, double height, Colour colour, bool centre = false,
                double width = 0) {
        // The one layout serves each text in turn, so text and attributes are both replaced on
        // every call; otherwise an underline would carry over to the next text.
        pango_layout_set_text(layout_, shown.text.c_str(), int(shown.text.size()));
        PangoAttrList *attributes = pango_attr_list_new();
        if (options_.underlineAccessKeys && shown.accessIndex >= 0 && size_t(shown.accessIndex) < shown.text.size()) {
            PangoAttribute *underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            underline->start_index = guint(shown.accessIndex);
            // Pango takes byte ranges, so the range is stretched over the UTF-8 continuation
            // bytes: for a two-byte letter at index 3 it ends at 5, not 4.
            size_t end = size_t(shown.accessIndex) + 1;
            while (end < shown.text.size() && (static_cast<unsigned char>(shown.text[end]) & 0xC0) == 0x80) ++end;
            underline->end_index = guint(end);
            pango_attr_list_insert(attributes, underline);
        }
        pango_layout_set_attributes(layout_, attributes);
        pango_attr_list_unref(attributes);
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        double textWidth = double(logical.width) / PANGO_SCALE, textHeight = double(logical.height) / PANGO_SCALE;
        // With x 10, width 80 and a text 30 wide, the centred text starts at 35. Text wider than
        // width sticks out equally on both sides.
        double left = centre ? x + (width - textWidth) / 2 : x;
        SetColour(cr_, colour);
        cairo_move_to(cr_, left, y + (height - textHeight) / 2);
        pango_cairo_show_layout(cr_, layout_);
        return textWidth;
    }
    void Box(const Rect &f, double radius, Colour fill, Colour border, double borderWidth) {
        RoundedRect(cr_, f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1, radius);
        SetColour(cr_, fill);
        cairo_fill_preserve(cr_);
        SetColour(cr_, border);
        cairo_set_line_width(cr_, borderWidth);
        cairo_stroke(cr_);
    }
    void Cluster(const LaidOutView &view) {
        const Rect &f = view.frame;
        double t = dialog::kClusterBoundaryThickness;
        // A stroke spreads half its width to each side of the path, so the inset of t / 2 keeps
        // the line inside the frame.
        RoundedRect(cr_, f.x + t / 2, f.y + t / 2, f.width - t, f.height - t, 4);
        SetColour(cr_, kFrame);
        cairo_set_line_width(cr_, t);
        cairo_stroke(cr_);
        // The caption button of a radio cluster has an item of its own, so its state is looked up
        // by radioItemId and can differ from the cluster's.
        if (view.viewDef->kind == ViewKind::RadioCluster)
            Toggle(ViewKind::RadioButton, view.shown, view.radioButton, State(view.viewDef->radioItemId));
    }
    void Button(const LaidOutView &view, const ItemSnapshot *state) {
        bool enabled = Enabled(state);
        bool isDefault = view.viewDef->itemId == kKivaOKItem;
        // Disabled wins over default for the colour, but a disabled default button still has the
        // thicker border.
        Box(view.frame, 5, kControlFill, !enabled ? kDisabledBorder : isDefault ? kAccent : kBorder, isDefault ? 2 : 1);
        Text(view.shown, view.frame.x, view.frame.y, view.frame.height, enabled ? kText : kDisabledText, true, view.frame.width);
    }
    void Toggle(ViewKind kind, const dialog::ShownText &shown, const Rect &f, const ItemSnapshot *state) {
        bool enabled = Enabled(state);
        double size = dialog::kIndicatorSize;
        double y = f.y + (f.height - size) / 2;
        Colour border = enabled ? kBorder : kDisabledBorder;
        bool on = state && state->known && state->checked;
        if (kind == ViewKind::RadioButton) {
            cairo_arc(cr_, f.x + size / 2, y + size / 2, size / 2 - 0.5, 0, 2 * M_PI);
            SetColour(cr_, kFieldFill);
            cairo_fill_preserve(cr_);
            SetColour(cr_, border);
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
            if (on) {
                cairo_arc(cr_, f.x + size / 2, y + size / 2, size / 2 - 4, 0, 2 * M_PI);
                SetColour(cr_, enabled ? kAccent : kDisabledBorder);
                cairo_fill(cr_);
            }
        } else {
            Box({f.x, y, size, size}, 2, kFieldFill, border, 1);
            if (on) {
                cairo_move_to(cr_, f.x + 3, y + size / 2);
                cairo_line_to(cr_, f.x + size / 2 - 1, y + size - 4);
                cairo_line_to(cr_, f.x + size - 3, y + 3);
                SetColour(cr_, enabled ? kAccent : kDisabledBorder);
                cairo_set_line_width(cr_, 2);
                cairo_stroke(cr_);
            } else if (state && !state->known) {
                // A check box whose value is unknown gets a dash, to tell it from an unchecked
                // one; a radio button in that state stays empty.
                cairo_move_to(cr_, f.x + 4, y + size / 2);
                cairo_line_to(cr_, f.x + size - 4, y + size / 2);
                SetColour(cr_, border);
                cairo_set_line_width(cr_, 2);
                cairo_stroke(cr_);
            }
        }
        Text(shown, f.x + size + dialog::kIndicatorGap, f.y, f.height, enabled ? kText : kDisabledText);
    }
    void Popup(const Rect &f, const ItemSnapshot *state) {
        bool enabled = Enabled(state);
        Box(f, 4, kControlFill, enabled ? kBorder : kDisabledBorder, 1);
        // Without state there is no value to show, so just the box and arrow appear. The -1 means
        // no access key, hence no underline.
        if (state) Text(dialog::ShownText{state->shown, -1}, f.x + dialog::kFieldTextInset, f.y, f.height,
                        enabled ? kText : kDisabledText);
        double ax = f.Right() - dialog::kPopupArrowWidth / 2, ay = f.y + f.height / 2;
        cairo_move_to(cr_, ax - 4, ay - 2);
        cairo_line_to(cr_, ax + 4, ay - 2);
        cairo_line_to(cr_, ax, ay + 3);
        cairo_close_path(cr_);
        SetColour(cr_, enabled ? kText : kDisabledText);
        cairo_fill(cr_);
    }
    void Field(const Rect &f, const ItemSnapshot *state) {
        bool enabled = Enabled(state);
        bool focused = state && state->focused;
        Box(f, 2, enabled ? kFieldFill : kWindow, focused ? kAccent : enabled ? kBorder : kDisabledBorder, focused ? 2 : 1);
        if (state) {
            // The clip keeps a long value inside the border; save and restore confine it to this
            // field, as it would otherwise cut off what is drawn later.
            cairo_save(cr_);
            cairo_rectangle(cr_, f.x + 2, f.y + 2, f.width - 4, f.height - 4);
            cairo_clip(cr_);
            Text(dialog::ShownText{state->shown, -1}, f.x + dialog::kFieldTextInset, f.y, f.height,
                 enabled ? kText : kDisabledText);
            cairo_restore(cr_);
        }
    }

    cairo_t *cr_;
    const dialog::DialogSnapshot &snapshot_;
    const DialogPictureOptions &options_;
    PangoLayout *layout_;
};

}  // namespace

bool RenderDialogPicture(dialog::DialogManager &manager, const dialog::DialogSnapshot &snapshot,
                         const DialogPictureOptions &options, std::string *png, std::string *problem) {
    if (!snapshot.view) {
        *problem = "the snapshot holds no dialog";
        return false;
    }
    // Written as a negated test so that NaN is refused as well.
    if (!(options.scale > 0) || options.scale > 8) {
        *problem = "scale must be above 0 and at most 8";
        return false;
    }
    LaidOutView laid = manager.LayOut(snapshot);
    // Rounded up so that a fraction of a pixel is not cut off: a frame 100.2 high gives 129 with
    // the title bar.
    double width = std::ceil(laid.frame.width), height = std::ceil(laid.frame.height + kTitleBarHeight);
    // A layout script can ask for any size; a picture beyond this would only exhaust memory.
    constexpr double kMaxPixels = 8192;
    // The limit applies to the scaled size: a dialog 1100 wide passes at scale 1 but not at scale
    // 8, where it needs 8800.
    if (width * options.scale > kMaxPixels || height * options.scale > kMaxPixels) {
        *problem = "the dialog would be " + std::to_string(int(width * options.scale)) + " x " +
                 std::to_string(int(height * options.scale)) + " pixels, more than " + std::to_string(int(kMaxPixels)) +
                 " on a side; nothing written";
        return false;
    }
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::ceil(width * options.scale)),
                                                          int(std::ceil(height * options.scale)));
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, options.scale, options.scale);
    SetColour(cr, kWindow);
    cairo_paint(cr);
    {
        // The inner block ends the painter's life, and with it its text layout, before the cairo
        // context is destroyed.
        Painter painter(cr, snapshot, options);
        // Title bar with the caption.
        cairo_rectangle(cr, 0, 0, width, kTitleBarHeight);
        SetColour(cr, kTitleBar);
        cairo_fill(cr);
        cairo_save(cr);
        // View frames are relative to the area below the title bar, so the origin moves down for
        // them and back for the caption.
        cairo_translate(cr, 0, kTitleBarHeight);
        painter.View(laid);
        cairo_restore(cr);
        // A fresh layout has no attributes left from the painter's texts, so the caption is not
        // underlined.
        PangoLayout *title = dialog::NewDialogTextLayout(cr);
        pango_layout_set_text(title, laid.shown.text.c_str(), int(laid.shown.text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(title, nullptr, &logical);
        SetColour(cr, kText);
        cairo_move_to(cr, (width - double(logical.width) / PANGO_SCALE) / 2,
                      (kTitleBarHeight - double(logical.height) / PANGO_SCALE) / 2);
        pango_cairo_show_layout(cr, title);
        g_object_unref(title);
    }
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    SetColour(cr, kBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);

    std::string reason;
    const bool encoded = EncodePng(surface, png, &reason);
    cairo_surface_destroy(surface);
    if (!encoded) *problem = "cannot encode the picture: " + reason;
    return encoded;
}

bool RenderDialogPng(dialog::DialogManager &manager, const dialog::DialogSnapshot &snapshot, const std::string &path,
                     const DialogPictureOptions &options, std::string *error) {
    std::string png, problem;
    if (!RenderDialogPicture(manager, snapshot, options, &png, &problem)) {
        *error = path + ": " + problem;
        return false;
    }
    // Reached with a complete PNG in memory, so a drawing failure leaves path untouched.
    return WriteFileAtomically(path, png, error, "picture");
}

}  // namespace vx::render
