// The compiled resource file format (.res) that windres and rc write: a
// 32-byte empty entry, then one entry per resource, each a header (sizes,
// type, name, language) and its data, both padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "loader/resource_set.h"

namespace vx {

// Adds every resource of the .res image to set. On a malformed image returns
// false with error naming origin, the byte offset and what is wrong; set is
// then left unchanged.
bool ParseResFile(const uint8_t *data, size_t size, const std::string &origin, ResourceSet *set, std::string *error);

}  // namespace vx
