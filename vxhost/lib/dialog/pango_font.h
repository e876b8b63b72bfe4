// The one place that sets up pango for dialogs, shared by measurement and
// rendering so that both see the same font, size and (absent) hinting.
#pragma once

#ifdef VXHOST_HAVE_GRAPHICS
#include <cairo.h>
#include <pango/pangocairo.h>

namespace vx::dialog {

// A layout for cr with the dialog font; the caller unrefs it.
PangoLayout *NewDialogTextLayout(cairo_t *cr);

}  // namespace vx::dialog
#endif
