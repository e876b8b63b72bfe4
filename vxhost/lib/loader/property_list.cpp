#include "loader/property_list.h"

#include <cstring>

#include "loader/byte_reader.h"

namespace vx {
namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kPropertyHeaderSize = 16;

bool ReadCode(const Property &p, uint32_t *value) {
    if (p.data.size() < 4) return false;
    ByteReader in(p.data.data(), p.data.size());
    return in.U32(0, value);
}

// The zero-terminated text at the start of the data; false when no zero is inside the data length.
bool ReadText(const Property &p, std::string *text) {
    const void *zero = std::memchr(p.data.data(), 0, p.data.size());
    if (!zero) return false;
    text->assign(reinterpret_cast<const char *>(p.data.data()), static_cast<const uint8_t *>(zero) - p.data.data());
    return true;
}

}  // namespace

std::string FourCCText(uint32_t code) {
    char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    bool printable = true;
    for (char ch : c) printable = printable && ch >= 0x20 && ch < 0x7F;
    if (printable) return std::string("'") + std::string(c, 4) + "'";
    return "0x" + [&] {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(digits[(code >> shift) & 0xF]);
        return hex;
    }();
}

bool ParsePropertyList(const uint8_t *data, size_t size, const std::string &origin, PropertyList *list,
                       std::string *error) {
    ByteReader in(data, size);
    PropertyList parsed;
    auto fail = [&](const std::string &what) {
        if (error) *error = origin + ": property list: " + what;
        return false;
    };
    if (size == 0) return fail("is empty");
    if (size < kHeaderSize)
        return fail("is " + std::to_string(size) + " bytes, shorter than its " + std::to_string(kHeaderSize) + "-byte header");
    uint32_t reserved = 0, count = 0;
    in.U16(0, &parsed.version);
    in.U32(2, &reserved);
    in.U32(6, &count);
    if (parsed.version != 1) return fail("version " + std::to_string(parsed.version) + " at offset 0, expected 1");
    if (reserved != 0) return fail("field at offset 2 is " + std::to_string(reserved) + ", expected 0");
    if (count > (size - kHeaderSize) / kPropertyHeaderSize)
        return fail("header at offset 6 declares " + std::to_string(count) + " properties, but " +
                    std::to_string(size - kHeaderSize) + " bytes cannot hold that many");

    size_t offset = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        Property p;
        p.offset = offset;
        const std::string at = " at offset " + std::to_string(offset);
        if (!in.Has(offset, kPropertyHeaderSize))
            return fail("property " + std::to_string(i + 1) + at + " is cut short: its 16-byte header runs past the end (" +
                        std::to_string(size) + " bytes)");
        uint32_t length = 0;
        in.U32(offset, &p.vendor);
        in.U32(offset + 4, &p.key);
        in.U32(offset + 8, &p.id);
        in.U32(offset + 12, &length);
        const std::string which = "property " + std::to_string(i + 1) + " " + FourCCText(p.key) + at;
        if (p.vendor != kPropertyVendor)
            return fail(which + " has vendor " + FourCCText(p.vendor) + ", expected " + FourCCText(kPropertyVendor));
        if (length % 4 != 0) return fail(which + " has data length " + std::to_string(length) + ", not a multiple of 4");
        if (!in.Has(offset + kPropertyHeaderSize, length))
            return fail(which + " is cut short: its " + std::to_string(length) + " data bytes run past the end (" +
                        std::to_string(size) + " bytes)");
        p.data.assign(data + offset + kPropertyHeaderSize, data + offset + kPropertyHeaderSize + length);
        offset += kPropertyHeaderSize + length;
        parsed.properties.push_back(std::move(p));
    }

    // The properties the host needs, each exactly once.
    auto find = [&](uint32_t key, const Property **found) {
        *found = nullptr;
        for (const Property &p : parsed.properties) {
            if (p.key != key) continue;
            if (*found)
                return fail("property " + FourCCText(key) + " appears twice (offsets " + std::to_string((*found)->offset) +
                            " and " + std::to_string(p.offset) + ")");
            *found = &p;
        }
        if (!*found) return fail("has no " + FourCCText(key) + " property");
        return true;
    };
    auto where = [](const Property &p) { return "property " + FourCCText(p.key) + " at offset " + std::to_string(p.offset); };
    const Property *kind = nullptr, *version = nullptr, *entry = nullptr, *name = nullptr;
    if (!find(kPropertyKind, &kind)) return false;
    if (!ReadCode(*kind, &parsed.kind)) return fail(where(*kind) + " holds " + std::to_string(kind->data.size()) + " bytes, expected a four-character code");
    if (parsed.kind != kPluginKindOrb)
        return fail(where(*kind) + " is " + FourCCText(parsed.kind) + ", expected " + FourCCText(kPluginKindOrb));
    if (!find(kPropertyInterfaceVersion, &version)) return false;
    uint32_t versionValue = 0;
    if (!ReadCode(*version, &versionValue)) return fail(where(*version) + " holds no 32-bit version");
    parsed.interfaceVersion = int32_t(versionValue);
    if (parsed.interfaceVersion != kHostInterfaceVersion)
        return fail(where(*version) + " asks for interface version " + std::to_string(parsed.interfaceVersion) +
                    "; this host serves version " + std::to_string(kHostInterfaceVersion));
    if (!find(kPropertyEntryPoint, &entry)) return false;
    if (!ReadText(*entry, &parsed.entryPoint)) return fail(where(*entry) + " has no terminating zero within its data");
    if (parsed.entryPoint.empty()) return fail(where(*entry) + " names an empty entry point");
    if (!find(kPropertyPluginName, &name)) return false;
    if (!ReadText(*name, &parsed.pluginName)) return fail(where(*name) + " has no terminating zero within its data");
    if (parsed.pluginName.empty()) return fail(where(*name) + " is an empty name");
    for (const Property &p : parsed.properties) {
        if (p.key != kPropertyAcceptMask) continue;
        uint32_t mask = 0;
        if (ReadCode(p, &mask)) parsed.acceptMask = mask;
        break;
    }
    *list = std::move(parsed);
    return true;
}

}  // namespace vx
