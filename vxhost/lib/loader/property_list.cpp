/*
 * Turns the raw bytes of a plug-in property list into a checked PropertyList, or into an error
 * text that says what is wrong and where. ParsePropertyList runs a short-lived PropertyListParser
 * whose steps depend on their order: the header yields the property count, the count drives the
 * reading of the properties, and the lookups by key then search the finished vector. The steps
 * share parsed_, which reaches the caller only after every required value has passed. The first
 * failure ends the parse.
 */
#include "loader/property_list.h"

#include <cstring>

#include "loader/byte_reader.h"

namespace vx {
namespace {

// The 2-byte version, the 4-byte zero field and the 4-byte count; the fields are packed, so the
// count sits at offset 6.
constexpr size_t kHeaderSize = 10;
constexpr size_t kPropertyHeaderSize = 16;

// Uses the first four bytes and ignores further ones; fails only when there are fewer than four.
bool ReadCode(const Property &p, uint32_t *value) {
    if (p.data.size() < 4) return false;
    ByteReader in(p.data.data(), p.data.size());
    return in.U32(0, value);
}

// The zero-terminated text at the start of the data; false when no zero is inside the data length.
bool ReadText(const Property &p, std::string *text) {
    // The search is limited to the property's own data, so text without a terminator cannot run on
    // into the next property. Zeros after the first are dropped: eight bytes holding "Main" and
    // four zeros give "Main".
    const void *zero = std::memchr(p.data.data(), 0, p.data.size());
    if (!zero) return false;
    text->assign(reinterpret_cast<const char *>(p.data.data()), static_cast<const uint8_t *>(zero) - p.data.data());
    return true;
}

}  // namespace

std::string FourCCText(uint32_t code) {
    // The highest byte comes first, so 0x6b696e64 reads as 'kind'.
    char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    bool printable = true;
    // Bytes from 0x80 up fail on either kind of platform: where char is signed they are negative
    // and below 0x20, elsewhere they are above 0x7F.
    for (char ch : c) printable = printable && ch >= 0x20 && ch < 0x7F;
    if (printable) return std::string("'") + std::string(c, 4) + "'";
    return "0x" + [&] {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        // Takes four bits at a time from the top and keeps leading zeros, so the result always has
        // eight digits: 1 becomes 0x00000001.
        for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(digits[(code >> shift) & 0xF]);
        return hex;
    }();
}

namespace {

// Parsing one list: the failures it reports all carry the origin.
class PropertyListParser {
public:
    PropertyListParser(const uint8_t *data, size_t size, const std::string &origin, std::string *error)
        : data_(data), size_(size), in_(data, size), origin_(origin), error_(error) {}

    bool Parse(PropertyList *list) {
        if (!ReadHeader() || !ReadProperties() || !ReadKind() || !ReadInterfaceVersion() || !ReadNames()) return false;
        ReadAcceptMask();
        *list = std::move(parsed_);
        return true;
    }

private:
    // Returns false so that a check can report and leave in one statement; error_ may be null.
    bool Fail(const std::string &what) {
        if (error_) *error_ = origin_ + ": property list: " + what;
        return false;
    }

    bool ReadHeader() {
        if (size_ == 0) return Fail("is empty");
        if (size_ < kHeaderSize)
            return Fail("is " + std::to_string(size_) + " bytes, shorter than its " + std::to_string(kHeaderSize) + "-byte header");
        uint32_t reserved = 0;
        // The results of these reads need no check, because the size test above guarantees all ten
        // bytes.
        in_.U16(0, &parsed_.version);
        in_.U32(2, &reserved);
        in_.U32(6, &count_);
        if (parsed_.version != 1) return Fail("version " + std::to_string(parsed_.version) + " at offset 0, expected 1");
        if (reserved != 0) return Fail("field at offset 2 is " + std::to_string(reserved) + ", expected 0");
        // Dividing the size avoids the overflow that multiplying an untested count could cause.
        // With 42 bytes in all, 32 remain after the header, so at most 2 properties pass. This
        // bounds the loop below; data lengths are still unknown here, so ReadProperty checks each
        // property again.
        if (count_ > (size_ - kHeaderSize) / kPropertyHeaderSize)
            return Fail("header at offset 6 declares " + std::to_string(count_) + " properties, but " +
                        std::to_string(size_ - kHeaderSize) + " bytes cannot hold that many");
        return true;
    }

    bool ReadProperties() {
        size_t offset = kHeaderSize;
        for (uint32_t i = 0; i < count_; ++i) {
            Property p;
            if (!ReadProperty(i + 1, offset, &p)) return false;
            // Properties follow each other without gaps: one at offset 10 with 4 data bytes takes
            // 20, so the next starts at 30.
            offset += kPropertyHeaderSize + p.data.size();
            parsed_.properties.push_back(std::move(p));
        }
        return true;
    }

    // The property numbered number (from 1) at offset.
    bool ReadProperty(uint32_t number, size_t offset, Property *p) {
        p->offset = offset;
        const std::string at = " at offset " + std::to_string(offset);
        if (!in_.Has(offset, kPropertyHeaderSize))
            return Fail("property " + std::to_string(number) + at + " is cut short: its 16-byte header runs past the end (" +
                        std::to_string(size_) + " bytes)");
        uint32_t length = 0;
        in_.U32(offset, &p->vendor);
        in_.U32(offset + 4, &p->key);
        in_.U32(offset + 8, &p->id);
        in_.U32(offset + 12, &length);
        // Built only after the header was read, since the message includes the key.
        const std::string which = "property " + std::to_string(number) + " " + FourCCText(p->key) + at;
        if (p->vendor != kPropertyVendor)
            return Fail(which + " has vendor " + FourCCText(p->vendor) + ", expected " + FourCCText(kPropertyVendor));
        if (length % 4 != 0) return Fail(which + " has data length " + std::to_string(length) + ", not a multiple of 4");
        // The length comes from the file and must be checked against the remaining bytes before
        // the copy below uses it.
        if (!in_.Has(offset + kPropertyHeaderSize, length))
            return Fail(which + " is cut short: its " + std::to_string(length) + " data bytes run past the end (" +
                        std::to_string(size_) + " bytes)");
        p->data.assign(data_ + offset + kPropertyHeaderSize, data_ + offset + kPropertyHeaderSize + length);
        return true;
    }

    // The properties the host needs, each exactly once.
    bool Find(uint32_t key, const Property **found) {
        *found = nullptr;
        // Goes on after a match so that a second property with the same key is noticed. The
        // pointer handed out stays valid because the vector no longer grows once ReadProperties is
        // done.
        for (const Property &p : parsed_.properties) {
            if (p.key != key) continue;
            if (*found)
                return Fail("property " + FourCCText(key) + " appears twice (offsets " + std::to_string((*found)->offset) +
                            " and " + std::to_string(p.offset) + ")");
            *found = &p;
        }
        if (!*found) return Fail("has no " + FourCCText(key) + " property");
        return true;
    }

    static std::string Where(const Property &p) { return "property " + FourCCText(p.key) + " at offset " + std::to_string(p.offset); }

    bool ReadKind() {
        const Property *kind = nullptr;
        if (!Find(kPropertyKind, &kind)) return false;
        if (!ReadCode(*kind, &parsed_.kind))
            return Fail(Where(*kind) + " holds " + std::to_string(kind->data.size()) + " bytes, expected a four-character code");
        if (parsed_.kind != kPluginKindOrb)
            return Fail(Where(*kind) + " is " + FourCCText(parsed_.kind) + ", expected " + FourCCText(kPluginKindOrb));
        return true;
    }

    bool ReadInterfaceVersion() {
        const Property *version = nullptr;
        if (!Find(kPropertyInterfaceVersion, &version)) return false;
        uint32_t versionValue = 0;
        if (!ReadCode(*version, &versionValue)) return Fail(Where(*version) + " holds no 32-bit version");
        // The stored number is taken as signed, so 0xFFFFFFFF is reported as version -1.
        parsed_.interfaceVersion = int32_t(versionValue);
        if (parsed_.interfaceVersion != kHostInterfaceVersion)
            return Fail(Where(*version) + " asks for interface version " + std::to_string(parsed_.interfaceVersion) +
                        "; this host serves version " + std::to_string(kHostInterfaceVersion));
        return true;
    }

    // An empty text is refused separately from a missing terminator: data that begins with a zero
    // byte passes ReadText but names nothing.
    bool ReadNames() {
        const Property *entry = nullptr, *name = nullptr;
        if (!Find(kPropertyEntryPoint, &entry)) return false;
        if (!ReadText(*entry, &parsed_.entryPoint)) return Fail(Where(*entry) + " has no terminating zero within its data");
        if (parsed_.entryPoint.empty()) return Fail(Where(*entry) + " names an empty entry point");
        if (!Find(kPropertyPluginName, &name)) return false;
        if (!ReadText(*name, &parsed_.pluginName)) return Fail(Where(*name) + " has no terminating zero within its data");
        if (parsed_.pluginName.empty()) return Fail(Where(*name) + " is an empty name");
        return true;
    }

    // Optional: the first accept mask property, when it holds a code.
    void ReadAcceptMask() {
        for (const Property &p : parsed_.properties) {
            if (p.key != kPropertyAcceptMask) continue;
            uint32_t mask = 0;
            if (ReadCode(p, &mask)) parsed_.acceptMask = mask;
            // Stops at the first match even if it was too short to hold a code; acceptMask then
            // stays unset and the list is still accepted.
            break;
        }
    }

    const uint8_t *data_;
    size_t size_;
    ByteReader in_;
    // A reference, so the caller's string must outlive the parser; it does, as the parser exists
    // only within one ParsePropertyList call.
    const std::string &origin_;
    std::string *error_;
    uint32_t count_ = 0;
    PropertyList parsed_;
};

}  // namespace

bool ParsePropertyList(const uint8_t *data, size_t size, const std::string &origin, PropertyList *list,
                       std::string *error) {
    return PropertyListParser(data, size, origin, error).Parse(list);
}

}  // namespace vx
