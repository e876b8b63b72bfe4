/*
 * Reads a module file into memory, recognises ELF or PE by its leading bytes and hands the buffer
 * to the matching resource reader. ReadModuleFile goes through ReadFileBytes and ReadModuleBytes,
 * and the latter also works alone on bytes already in memory.
 */
#include "loader/module_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/input_file.h"
#include "loader/elf_resources.h"
#include "loader/pe_resources.h"

namespace vx {

const char *ModuleFormatName(ModuleFormat format) { return format == ModuleFormat::Elf ? "ELF" : "PE"; }

bool ReadFileBytes(const std::string &path, std::vector<uint8_t> *bytes, std::string *error) {
    std::string text, why;
    if (!ReadInputFile(path, kDefaultInputLimit, &text, &why)) {
        if (error) *error = path + ": cannot open: " + why;
        return false;
    }
    bytes->assign(text.begin(), text.end());
    return true;
}

bool ReadModuleBytes(const std::vector<uint8_t> &bytes, const std::string &origin, ModuleFile *module, std::string *error) {
    module->path = origin;
    // Resources from an earlier read are dropped before the format is known, so an unrecognised
    // file leaves an empty set, with format unchanged.
    module->resources = ResourceSet();
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7f" "ELF", 4) == 0) {
        module->format = ModuleFormat::Elf;
        return ReadElfResources(bytes.data(), bytes.size(), origin, &module->resources, error);
    }
    // Two letters are enough to choose the PE branch; whether the rest is readable is for
    // ReadPeResources to report.
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        module->format = ModuleFormat::Pe;
        return ReadPeResources(bytes.data(), bytes.size(), origin, &module->resources, error);
    }
    if (error) *error = origin + ": not a module: neither an ELF shared object nor a PE DLL (" + std::to_string(bytes.size()) + " bytes)";
    return false;
}

bool ReadModuleFile(const std::string &path, ModuleFile *module, std::string *error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes, error)) return false;
    return ReadModuleBytes(bytes, path, module, error);
}

}  // namespace vx
