// Result codes that vxhost itself answers. The module passes host codes on
// unchanged, so each one names its cause plainly when it reaches a user.
#pragma once

#include <string>

#include "host/vx_abi.h"

namespace vx {

constexpr VxErr kHostErrNotImplemented = VX_FOURCC('N', 'I', 'M', 'P');  // operation not served yet
constexpr VxErr kHostErrBadReference = VX_FOURCC('B', 'R', 'E', 'F');    // not a reference this host gave out
constexpr VxErr kHostErrStaleReference = VX_FOURCC('S', 'T', 'A', 'L');  // its object is gone
constexpr VxErr kHostErrWrongKind = VX_FOURCC('K', 'I', 'N', 'D');       // a reference of another kind
constexpr VxErr kHostErrBadArgument = VX_FOURCC('B', 'A', 'R', 'G');     // null pointer, value out of range
constexpr VxErr kHostErrBadState = VX_FOURCC('S', 'T', 'A', 'T');        // not allowed now (unpaired leave, ...)
constexpr VxErr kHostErrSuiteUnavailable = VX_FOURCC('N', 'S', 'U', 'I'); // suite not offered in that version
constexpr VxErr kHostErrNoSuchString = VX_FOURCC('N', 'S', 'T', 'R');
constexpr VxErr kHostErrNoMemory = VX_FOURCC('H', 'M', 'E', 'M');
constexpr VxErr kHostErrMissingKey = VX_FOURCC('N', 'O', 'K', 'Y');      // dictionary has no such entry
constexpr VxErr kHostErrWrongType = VX_FOURCC('D', 'T', 'Y', 'P');       // entry stored with another type
constexpr VxErr kHostErrNoSuchPreference = VX_FOURCC('N', 'P', 'R', 'F');
constexpr VxErr kHostErrInjected = VX_FOURCC('F', 'A', 'L', 'T');        // default code of an injected fault
// A change was kept in memory but could not be written to the preferences file.
constexpr VxErr kHostErrPreferencesNotSaved = VX_FOURCC('P', 'S', 'A', 'V');
constexpr VxErr kDialogErrNoLayout = VX_FOURCC('N', 'L', 'A', 'Y');   // the module has no such layout
constexpr VxErr kDialogErrBadLayout = VX_FOURCC('B', 'L', 'A', 'Y');  // its script does not read
constexpr VxErr kDialogErrNoMenu = VX_FOURCC('N', 'M', 'N', 'U');     // the module has no such menu

// "0", "-108" or "'!MEM'" (printable four-character codes are shown as such).
std::string CodeText(VxErr code);
// Parses what CodeText prints, plain decimals and 0x hex; false when text is none of these.
bool ParseCode(const std::string &text, VxErr *code);

}  // namespace vx
