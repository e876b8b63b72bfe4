// What a module file exports and what machine it is built for, read from the
// file itself (ELF dynamic symbols, PE export directory), every offset checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::validate {

struct ModuleImage {
    std::string format;                // "ELF" or "PE"
    int bits = 0;                      // 32 or 64
    uint32_t machine = 0;              // e_machine or the COFF machine
    std::string machineName;           // "x86-64", "i386", ...
    std::vector<std::string> exports;  // defined, visible symbols; "#ordinal 3" for an unnamed PE export
};

// False with *error naming the path and what could not be read.
bool ReadModuleImage(const std::vector<uint8_t> &bytes, const std::string &path, ModuleImage *image, std::string *error);
// The format, bits and machine this vxhost loads.
ModuleImage ThisPlatform();

}  // namespace vx::validate
