// Reading a whole input into memory with a bound. A device that never ends
// (/dev/zero), a stream fed forever or a file of gigabytes is refused with a
// message naming the path and the limit, instead of filling the memory.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Inputs larger than this are refused unless a caller raises the limit.
constexpr uint64_t kDefaultInputLimit = uint64_t(512) << 20;
// Files people write by hand (preferences, scenarios, dialog scripts, translations): their JSON
// is held in memory many times over once parsed, so the bound is lower.
constexpr uint64_t kHandWrittenFileLimit = uint64_t(16) << 20;

// The name under which "-" (standard input) appears in messages.
constexpr const char *kStandardInputName = "standard input";

// Reads path whole into *bytes; "-" reads standard input when acceptStdin is set.
// A regular file is measured before it is read, so an oversized one costs nothing;
// a stream or device is read up to limit + 1 bytes and then refused.
// False with *why, the cause without the path ("no such file", "it is a folder, not a
// file", "larger than the input limit of 512 MiB: it has 3.0 GiB", a system error).
bool ReadInputFile(const std::string &path, uint64_t limit, std::string *bytes, std::string *why,
                   bool acceptStdin = false);

// "512 MiB", "3.0 GiB", "700 bytes": sizes in messages.
std::string SizeText(uint64_t bytes);
// "1048576", "64K", "512M", "2G" (also KiB/MiB/GiB, any case; powers of 1024). False for
// anything else, for 0 and for sizes beyond 2^62.
bool ParseSize(const std::string &text, uint64_t *bytes);

}  // namespace vx
