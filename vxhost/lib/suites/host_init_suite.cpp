// "Lexa Host Init Suite" 1: the source through which a module reads the
// host's own string lists.
#include "core/host.h"
#include "core/host_call.h"
#include "host/host_init_suite.h"
#include "suites/host_strings.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

VxStringSource VXAPI HostStringSource() {
    HostCall call(kVxHostInitSuite, "HostStringSource");
    if (call.Faulted()) {
        // No code can go back; a fault answers the null source, which no list accepts.
        call.Note("null");
        call.Result();
        return 0;
    }
    VxRef source = Host::Current().Get<HostStrings>().Source();
    call.Note(RefArg{source});
    call.Finish(0);
    return source;
}

const VxHostInitSuite kHostInitSuite = {HostStringSource};

}  // namespace

void OfferHostInitSuite(SuiteRegistry &registry) {
    registry.Offer(kVxHostInitSuite, kVxHostInitSuiteVersion, &kHostInitSuite);
}

}  // namespace vx
