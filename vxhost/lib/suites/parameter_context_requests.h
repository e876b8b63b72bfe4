// The two live-effect operations that concern an edit in progress: which
// menu item invoked it, and applying a parameter change. They need the
// document's effect instances, so their bodies live with the document.
#pragma once

#include "core/host_call.h"
#include "host/live_effect_suite.h"

namespace vx {

// Each receives the journal's call (fault injection already applied) and answers through it.
// The menu item of context, or 0 (a context the host did not give is misuse).
VxMenuItemRef ServeMenuItemOfContext(HostCall &call, VxParameterContext context);
VxErr ServeApplyParameterChange(HostCall &call, VxParameterContext context);

}  // namespace vx
