// "VX Preference Suite" 4: typed preferences from the host's PreferenceStore.
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_codes.h"
#include "host/preference_suite.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

// Null or empty prefixes and names are misuse: a preference needs both to be found again.
VxErr CheckNames(HostCall &call, const char *prefix, const char *name) {
    // The null test guards the dereference beside it. A return of 0 means go on; the callers hand
    // any other code straight back, because the call has already been answered by Misuse.
    if (prefix == nullptr || *prefix == '\0') return call.Misuse(kHostErrBadArgument, "prefix is null or empty");
    if (name == nullptr || *name == '\0') return call.Misuse(kHostErrBadArgument, "name is null or empty");
    return 0;
}

// Reads leave *value untouched unless a preference of that type exists.
template <class T>
VxErr GetPreference(const char *operation, const char *prefix, const char *name, T *value,
                    PreferenceValue::Type type) {
    // The three typed reads share this body and differ in T and type. The operation name is passed
    // in so that the journal shows the suite function that was called.
    HostCall call(kVxPreferenceSuite, operation, "prefix", TextArg{prefix}, "name", TextArg{name});
    if (call.Faulted()) return call.Result();
    if (VxErr bad = CheckNames(call, prefix, name)) return bad;
    if (value == nullptr) return call.Misuse(kHostErrBadArgument, "value is null");
    std::optional<PreferenceValue> found = Host::Current().Get<PreferenceStore>().Find(prefix, name);
    if (!found) return call.Finish(kHostErrNoSuchPreference);
    // Types are not converted: reading a stored Integer 1 as a real answers kHostErrWrongType, and
    // the note tells which type is there. A missing preference has its own code, so a caller can
    // tell the two apart.
    if (found->type != type) {
        call.Note(std::string("stored as ") + PreferenceTypeName(found->type));
        return call.Finish(kHostErrWrongType);
    }
    // Only the real is kept in its own field. Booleans and integers share integer, so one branch
    // serves both reads.
    if constexpr (std::is_same_v<T, float>) {
        *value = found->real;
        call.Note(std::to_string(found->real));
    } else {
        *value = found->integer;
        call.NoteNumber(found->integer);
    }
    return call.Finish(0);
}

// The caller makes the HostCall, since each typed put journals its value in its own type. The
// result of the store's Put becomes the answer, so a failed save reaches the plug-in.
VxErr PutPreference(HostCall &call, const char *prefix, const char *name, PreferenceValue value) {
    if (call.Faulted()) return call.Result();
    if (VxErr bad = CheckNames(call, prefix, name)) return bad;
    // A preference already stored under another type is replaced, type included.
    return call.Finish(Host::Current().Get<PreferenceStore>().Put(prefix, name, value));
}

VxErr VXAPI GetBooleanPreference(const char *prefix, const char *name, VxBool *value) {
    return GetPreference("GetBooleanPreference", prefix, name, value, PreferenceValue::Type::Boolean);
}

VxErr VXAPI PutBooleanPreference(const char *prefix, const char *name, VxBool value) {
    HostCall call(kVxPreferenceSuite, "PutBooleanPreference", "prefix", TextArg{prefix}, "name", TextArg{name},
                  "value", value);
    // Any non-zero value is stored as 1: a put of 5 is journalled as 5 and read back as 1.
    return PutPreference(call, prefix, name, PreferenceValue::Boolean(value != 0));
}

VxErr VXAPI GetIntegerPreference(const char *prefix, const char *name, int32_t *value) {
    return GetPreference("GetIntegerPreference", prefix, name, value, PreferenceValue::Type::Integer);
}

VxErr VXAPI PutIntegerPreference(const char *prefix, const char *name, int32_t value) {
    HostCall call(kVxPreferenceSuite, "PutIntegerPreference", "prefix", TextArg{prefix}, "name", TextArg{name},
                  "value", value);
    return PutPreference(call, prefix, name, PreferenceValue::Integer(value));
}

VxErr VXAPI GetRealPreference(const char *prefix, const char *name, float *value) {
    return GetPreference("GetRealPreference", prefix, name, value, PreferenceValue::Type::Real);
}

VxErr VXAPI PutRealPreference(const char *prefix, const char *name, float value) {
    HostCall call(kVxPreferenceSuite, "PutRealPreference", "prefix", TextArg{prefix}, "name", TextArg{name},
                  "value", value);
    // JSON has no notation for NaN or infinity. The JSON library would write null, which
    // ParseValue refuses, and one refused entry makes the next load start with no preferences at
    // all.
    if (!std::isfinite(value)) {
        // An injected fault still comes first, as in PutPreference, so it is not hidden by the
        // misuse answer.
        if (call.Faulted()) return call.Result();
        return call.Misuse(kHostErrBadArgument, "value is not a finite number");
    }
    return PutPreference(call, prefix, name, PreferenceValue::Real(value));
}

// The initialisers are matched by position, so they must follow the member order of
// VxPreferenceSuite.
const VxPreferenceSuite kPreferenceSuite = {
    GetBooleanPreference, PutBooleanPreference, GetIntegerPreference,
    PutIntegerPreference, GetRealPreference,    PutRealPreference,
};

}  // namespace

void OfferPreferenceSuites(SuiteRegistry &registry) {
    registry.Offer(kVxPreferenceSuite, kVxPreferenceSuiteVersion, &kPreferenceSuite);
}

}  // namespace vx
