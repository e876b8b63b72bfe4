// The parameter-context operations, served by the document's live-effect instances.
#include "suites/parameter_context_requests.h"

#include "core/host.h"
#include "core/host_codes.h"
#include "document/live_effect_instances.h"

namespace vx {

VxMenuItemRef ServeMenuItemOfContext(HostCall &call, VxParameterContext context) {
    VxMenuItemRef found = 0;
    Status status = Host::Current().Get<LiveEffectInstances>().MenuItemOfContext(context, &found);
    if (!status.ok()) {
        call.Misuse(status.code, status.problem);
        return 0;
    }
    call.Note(RefArg{found});
    call.Finish(0);
    return found;
}

VxErr ServeApplyParameterChange(HostCall &call, VxParameterContext context) {
    VxErr goLiveCode = 0;
    Status status = Host::Current().Get<LiveEffectInstances>().ApplyParameterChange(context, &goLiveCode);
    if (!status.ok()) return call.Misuse(status.code, status.problem);
    // The change was taken up; a failed recomputation is still this request's answer.
    if (goLiveCode != 0) call.Note("Go Live answered " + CodeText(goLiveCode));
    return call.Finish(goLiveCode);
}

}  // namespace vx
