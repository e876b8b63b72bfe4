// What the host's operations answer, as the suite headers declare them: most
// answer a result code; some answer a value or nothing, so a failure of the
// host reaches the module only as a null or neutral value.
#pragma once

#include <string>

#include "host/vx_abi.h"

namespace vx::validate {

// False for the operations declared to answer a value or nothing (KeyForName, SetFloat, ...).
bool AnswersCode(const std::string &operation);
// Codes that say something is absent (no such entry, string or preference, another type)
// rather than that the host failed: a module may carry on without it by design.
bool MeansAbsent(VxErr code);

}  // namespace vx::validate
