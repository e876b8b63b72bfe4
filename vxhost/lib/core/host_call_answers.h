// The answers the suite operations share on top of HostCall: a reference
// resolved or its misuse recorded, a model operation's Status turned into
// the call's code, and the fault check of operations that answer no code.
#pragma once

#include "core/handle_table.h"
#include "core/host_codes.h"
#include "core/host_call.h"
#include "core/status.h"

namespace vx {

// The object ref names in table, or null with the misuse (foreign, stale, of another kind) recorded.
template <class T>
T *Resolve(HostCall &call, const HandleTable<T> &table, VxRef ref) {
    if (T *live = table.Get(ref)) [[likely]]
        return live;
    auto found = table.Find(ref);
    if (!found.object) call.Misuse(found.error, found.problem);
    return found.object;
}

// 0 recorded when the operation succeeded; otherwise its code, recorded as misuse with its problem,
// except when the host itself ran out (kHostErrNoMemory): that is the host's failure, not the module's.
inline VxErr Answer(HostCall &call, const Status &status) {
    if (status.ok()) return call.Finish(0);
    if (status.code == kHostErrNoMemory) {
        call.Note(status.problem);
        return call.Finish(status.code);
    }
    return call.Misuse(status.code, status.problem);
}

// For operations without a code: true when the call goes on, false when an injected fault ended it.
inline bool Proceeds(HostCall &call) {
    if (!call.Faulted()) return true;
    call.Result();
    return false;
}

}  // namespace vx
