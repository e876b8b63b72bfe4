// The shortest text that reads back to a float, as std::to_chars writes it, quicker for the
// whole numbers most coordinates of a drawing are.
#pragma once

#include <cstddef>

namespace vx {

// The longest text WriteShortestFloat writes ("-1.17549435e-38").
constexpr size_t kShortestFloatChars = 16;

// Writes value into text (room for kShortestFloatChars) with no terminator and returns one past
// its end. The bytes are std::to_chars(value)'s: "3", "-0.5", "1e+05", "inf", "nan".
char *WriteShortestFloat(char *text, float value);

}  // namespace vx
