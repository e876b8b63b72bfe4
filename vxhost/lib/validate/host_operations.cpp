/*
 * Sorts what the host answers: whether an operation's result is an error code at all, and whether
 * a given code reports something absent rather than a failure.
 */
#include "validate/host_operations.h"

#include <set>

#include "core/host_codes.h"

namespace vx::validate {

bool AnswersCode(const std::string &operation) {
    // The set lists the exceptions, so an operation missing from it counts as answering a code.
    // Names carry no suite, so one entry covers that operation in whichever suite offers it.
    static const std::set<std::string> valueOperations = {
        "DestroyDialog", "EnableItem", "FindItem", "FocusItem", "GetBoolean", "GetDialogObject", "GetEntryByIndex",
        "GetEntryIndex", "GetEventMask", "GetFloat", "GetItemDialog", "GetItemId", "GetItemList", "GetNotifierItem",
        "GetSelectedEntry", "GetTrackerAction", "GetTrackerModifiers", "HostStringSource", "KeyForName",
        "NotifierTypeIs", "RunModal", "RunModalNoStyle", "RuntimeFlag", "SelectEntry", "SetBoolean",
        "SetDestroyCallback", "SetDialogObject", "SetDrawCallback", "SetEventMask", "SetFieldPrecision", "SetFieldUnits",
        "SetFloat", "SetItemTrackCallback", "SetMaxFloat", "SetMinFloat", "SetNotifyCallback", "SetTrackCallback",
        "SetValueKnown", "ShowItem", "StandardDraw", "StandardItemTrack", "StandardNotify", "StandardTrack"};
    return valueOperations.count(operation) == 0;
}

bool MeansAbsent(VxErr code) {
    return code == kHostErrMissingKey || code == kHostErrWrongType || code == kHostErrNoSuchString ||
           code == kHostErrNoSuchPreference;
}

}  // namespace vx::validate
