// Placeholder: "VX Preference Suite" 4 is offered so that a module can start;
// every operation answers that it is not implemented, through HostCall.
#include "core/host_call.h"
#include "core/host_codes.h"
#include "host/preference_suite.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

VxErr NotImplemented(const char *operation) {
    HostCall call(kVxPreferenceSuite, operation);
    if (call.Faulted()) return call.Result();
    return call.Finish(kHostErrNotImplemented);
}

VxErr VXAPI GetBooleanPreference(const char *, const char *, VxBool *) { return NotImplemented("GetBooleanPreference"); }
VxErr VXAPI PutBooleanPreference(const char *, const char *, VxBool) { return NotImplemented("PutBooleanPreference"); }
VxErr VXAPI GetIntegerPreference(const char *, const char *, int32_t *) { return NotImplemented("GetIntegerPreference"); }
VxErr VXAPI PutIntegerPreference(const char *, const char *, int32_t) { return NotImplemented("PutIntegerPreference"); }
VxErr VXAPI GetRealPreference(const char *, const char *, float *) { return NotImplemented("GetRealPreference"); }
VxErr VXAPI PutRealPreference(const char *, const char *, float) { return NotImplemented("PutRealPreference"); }

const VxPreferenceSuite kPreferenceSuite = {GetBooleanPreference, PutBooleanPreference, GetIntegerPreference,
                                            PutIntegerPreference, GetRealPreference,    PutRealPreference};

}  // namespace

void OfferPreferenceSuites(SuiteRegistry &registry) {
    registry.Offer(kVxPreferenceSuite, kVxPreferenceSuiteVersion, &kPreferenceSuite);
}

}  // namespace vx
