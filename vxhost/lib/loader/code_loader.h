// Loading a module's code into the host process and unloading it for real:
// dlopen/dlclose on Linux, LoadLibraryW/FreeLibrary on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/message.h"

namespace vx {

// Where an image lies in memory: from its lowest mapped byte, size bytes.
struct CodeRange {
    uintptr_t base = 0;
    size_t size = 0;
};

class LoadedCode {
public:
    // Loads path with every symbol bound now and the module's symbols kept to
    // itself, and resolves entryName. When avoid is nonempty, that range is
    // held reserved while the code is mapped, so the image lands elsewhere.
    // Null with error naming the file (and the entry point) on failure.
    static std::unique_ptr<LoadedCode> Load(const std::string &path, const std::string &entryName, std::string *error,
                                            CodeRange avoid = {});
    ~LoadedCode();  // unloads when Unload has not run
    LoadedCode(const LoadedCode &) = delete;
    LoadedCode &operator=(const LoadedCode &) = delete;

    VxPluginEntry Entry() const { return entry_; }
    const CodeRange &Range() const { return range_; }
    const std::string &Path() const { return path_; }
    bool Loaded() const { return handle_ != nullptr; }

    // Unloads the code and checks that the system really let it go; false with
    // error when it stays mapped. Entry() is null afterwards either way.
    bool Unload(std::string *error);

private:
    LoadedCode() = default;
    void *handle_ = nullptr;
    VxPluginEntry entry_ = nullptr;
    CodeRange range_;
    std::string path_;
};

// "0x7f12a4c00000".
std::string AddressText(uintptr_t address);

}  // namespace vx
