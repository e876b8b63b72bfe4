// A module file on disk: an ELF shared object carrying its .res in the
// .vxres section, or a PE DLL with a resource directory. Which one it is
// comes from the file's magic, not its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader/resource_set.h"

namespace vx {

enum class ModuleFormat { Elf, Pe };

const char *ModuleFormatName(ModuleFormat format);  // "ELF", "PE"

struct ModuleFile {
    std::string path;
    ModuleFormat format = ModuleFormat::Elf;
    ResourceSet resources;
};

// Reads the whole file; false with error naming the path and the cause.
bool ReadFileBytes(const std::string &path, std::vector<uint8_t> *bytes, std::string *error);

// Reads path and extracts its resources. Every error names the file.
bool ReadModuleFile(const std::string &path, ModuleFile *module, std::string *error);

// The same, for bytes already in memory (origin names them in errors).
bool ReadModuleBytes(const std::vector<uint8_t> &bytes, const std::string &origin, ModuleFile *module, std::string *error);

}  // namespace vx
