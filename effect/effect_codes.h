// The effect's own answer to the host, beside the codes of host/vx_abi.h.
#pragma once

#include "host/vx_abi.h"

// The parameters give no outline: a stored kind that is no kind, or sizes and
// positions whose outline does not fit a 32-bit float (its coordinates would
// be infinite or not numbers).
constexpr VxErr kErrBadParameter = VX_FOURCC('P', 'A', 'R', 'M');
