// The per-run secret that every request to the studio must carry: without
// it, another web page open in the same browser (or another local user's
// program) cannot drive the host, read the drawing or write files.
#pragma once

#include <string>
#include <string_view>

namespace vx::studio {

// 128 random bits from the system's random source, as 32 lowercase hex digits.
// Empty with *error when the source cannot be read.
std::string NewSecretToken(std::string *error);

// Compares in time that depends only on the lengths, so a caller probing
// for the token learns nothing from how fast a wrong guess is refused.
bool SameSecret(std::string_view given, std::string_view secret);

}  // namespace vx::studio
