// Until the document serves parameter contexts, both answer that they are not implemented.
#include "suites/parameter_context_requests.h"

#include "core/host_codes.h"

namespace vx {

VxErr ServeMenuItemOfContext(HostCall &call, VxParameterContext, VxMenuItemRef *) {
    return call.Finish(kHostErrNotImplemented);
}

VxErr ServeApplyParameterChange(HostCall &call, VxParameterContext) { return call.Finish(kHostErrNotImplemented); }

}  // namespace vx
