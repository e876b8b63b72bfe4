// An open dialog as the page draws it: every view at the coordinates the
// layout engine computed (the picture `vxhost dialog --png` draws), each
// item's state as the dialog manager holds it, and the accessible role, name,
// access key and Tab order derived from the layout.
#pragma once

#include <nlohmann/json.hpp>

#include "dialog/dialog_manager.h"

namespace vx::studio {

// Null when the dialog is gone.
nlohmann::json DialogView(dialog::DialogManager &manager, KivaDialogRef dialog);

}  // namespace vx::studio
