// What both platforms' code loaders share.
#include "loader/code_loader.h"

#include <cstdio>

namespace vx {

std::string AddressText(uintptr_t address) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
}

}  // namespace vx
