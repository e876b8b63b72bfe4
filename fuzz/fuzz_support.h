// What the fuzz targets share: turning an input into text, and failing loudly
// on a broken promise so that libFuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vx::fuzz {

inline std::string Text(const uint8_t *data, size_t size) { return std::string(reinterpret_cast<const char *>(data), size); }

// Where a target writes its files: memory (/dev/shm) where there is one, since every input is
// written and read back, and the preferences store syncs each save to the disk.
inline std::filesystem::path ScratchRoot() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A finding: the promise that broke, then abort, which libFuzzer reports as a crash with the input.
[[noreturn]] inline void Broken(const std::string &promise, const std::string &detail = {}) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise.c_str());
    if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
    std::abort();
}

}  // namespace vx::fuzz
