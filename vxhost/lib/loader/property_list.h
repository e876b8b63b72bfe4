// The plug-in property list (resource "PIPL" 1): what the host reads before
// it loads any code — the kind of plug-in, the interface version it was
// built for, the name of its entry point and its name.
//
// Layout, little-endian: 16-bit version 1, 32-bit 0, 32-bit property count,
// then each property: vendor, key (four-character codes stored as 32-bit
// numbers), 32-bit id, 32-bit data length (a multiple of 4), the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/vx_abi.h"

namespace vx {

constexpr uint32_t kPropertyVendor = uint32_t(VX_FOURCC('N', 'R', 'V', 'L'));
constexpr uint32_t kPropertyKind = uint32_t(VX_FOURCC('k', 'i', 'n', 'd'));
constexpr uint32_t kPropertyInterfaceVersion = uint32_t(VX_FOURCC('i', 'v', 'r', 's'));
constexpr uint32_t kPropertyAcceptMask = uint32_t(VX_FOURCC('A', 'c', 'p', 'M'));
constexpr uint32_t kPropertyEntryPoint = uint32_t(VX_FOURCC('w', 'x', '8', '6'));
constexpr uint32_t kPropertyPluginName = uint32_t(VX_FOURCC('p', 'i', 'n', 'm'));
constexpr uint32_t kPluginKindOrb = uint32_t(VX_FOURCC('O', 'R', 'B', 'K'));
// The one interface version this host serves.
constexpr int32_t kHostInterfaceVersion = 2;

struct Property {
    uint32_t vendor = 0;
    uint32_t key = 0;
    uint32_t id = 0;
    size_t offset = 0;  // of the property's first byte in the list
    std::vector<uint8_t> data;
};

struct PropertyList {
    uint16_t version = 0;
    std::vector<Property> properties;  // in file order
    // The validated values the host uses.
    uint32_t kind = 0;
    int32_t interfaceVersion = 0;
    std::optional<uint32_t> acceptMask;  // 'AcpM', informational
    std::string entryPoint;               // 'wx86'
    std::string pluginName;               // 'pinm'
};

// "'kind'" for printable codes, else "0x6b696e64".
std::string FourCCText(uint32_t code);

// Parses and validates the list. On failure returns false with error naming
// origin, the property (index and key) and its byte offset, and what is wrong.
bool ParsePropertyList(const uint8_t *data, size_t size, const std::string &origin, PropertyList *list,
                       std::string *error);

}  // namespace vx
