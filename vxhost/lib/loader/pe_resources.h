// The resource directory of a PE image (a Windows DLL such as formix.vxp),
// read from the file with portable code so that any build of vxhost can
// inspect a Windows module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "loader/resource_set.h"

namespace vx {

// Adds every resource (type / name / language tree) of the PE32 or PE32+
// image to set. False with error naming origin, the offset and what is wrong;
// set is then unchanged. An image without a resource directory has none.
bool ReadPeResources(const uint8_t *data, size_t size, const std::string &origin, ResourceSet *set, std::string *error);

}  // namespace vx
