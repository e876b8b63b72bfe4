/*
 * Chooses the text measurer when the program is built: Pango with VXHOST_HAVE_GRAPHICS defined,
 * fixed metrics otherwise.
 */
#include "dialog/text_metrics.h"

namespace vx::dialog {

#ifdef VXHOST_HAVE_GRAPHICS
std::unique_ptr<TextMetrics> MakePangoTextMetrics();
#endif

std::unique_ptr<TextMetrics> MakeDefaultTextMetrics() {
#ifdef VXHOST_HAVE_GRAPHICS
    return MakePangoTextMetrics();
#else
    return MakeFixedTextMetrics();
#endif
}

}  // namespace vx::dialog
