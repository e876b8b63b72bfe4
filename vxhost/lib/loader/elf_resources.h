// The Linux module carries its compiled .res in an ELF section of its own;
// this reads that section straight from the module file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "loader/resource_set.h"

namespace vx {

constexpr const char *kModuleResourceSection = ".vxres";

// The bytes of the section named section of a little-endian ELF32 or ELF64
// image. False with error naming origin and what is wrong (not ELF, big-endian,
// truncated tables, no such section).
bool ReadElfSection(const uint8_t *data, size_t size, const std::string &origin, const std::string &section,
                    std::vector<uint8_t> *bytes, std::string *error);

// ReadElfSection of .vxres, then ParseResFile of it into set.
bool ReadElfResources(const uint8_t *data, size_t size, const std::string &origin, ResourceSet *set, std::string *error);

}  // namespace vx
