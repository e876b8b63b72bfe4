// Where a single-line edit field draws its text. The text sits in the field's
// text area (the frame less kFieldTextInset on each side) and is clipped to it.
// Text wider than the area scrolls as a real single-line field does: a focused
// field shows the end, where its caret stands (the manager's fields take typed
// characters at the end and have no caret movement); a field without focus
// shows the start.
#pragma once

#include "dialog/layout_engine.h"

namespace vx::dialog {

struct FieldTextView {
    Rect area;        // the text area, also the clip
    double textLeft;  // where the text's origin goes; left of area.x when scrolled
};

FieldTextView PlaceFieldText(const Rect &field, double textWidth, bool focused);

}  // namespace vx::dialog
