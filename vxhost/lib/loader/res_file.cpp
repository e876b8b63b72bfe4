/*
 * Reads a compiled resource image entry by entry and hands the resources to the caller's set once
 * the last entry has passed its checks. ParseResFile steps from header to data to the next header,
 * with ReadId decoding the two variable-length fields and AlignUp4 giving the padding between
 * parts. Sizes taken from the image are checked against its bounds before they are used to reach
 * further bytes.
 */
#include "loader/res_file.h"

#include "loader/byte_reader.h"

namespace vx {
namespace {

// Adds 3 and clears the two low bits: 5 becomes 8, while 8 stays 8.
size_t AlignUp4(size_t value) { return (value + 3) & ~size_t(3); }

// A type or name field: 0xFFFF and a 16-bit number, or a zero-terminated UTF-16 string.
// end bounds the field to its entry's header.
bool ReadId(const ByteReader &in, size_t *offset, size_t end, ResourceId *id, std::string *problem) {
    // *offset moves on success alone, so the caller can read the name straight after the type.
    uint16_t first = 0;
    if (*offset + 2 > end || !in.U16(*offset, &first)) {
        *problem = "type or name runs past the entry header";
        return false;
    }
    if (first == 0xFFFF) {
        uint16_t number = 0;
        if (*offset + 4 > end || !in.U16(*offset + 2, &number)) {
            *problem = "numeric type or name runs past the entry header";
            return false;
        }
        *id = ResourceId(number);
        *offset += 4;
        return true;
    }
    std::u16string units;
    size_t at = *offset;
    for (;;) {
        uint16_t unit = 0;
        if (at + 2 > end || !in.U16(at, &unit)) {
            *problem = "string type or name has no terminating zero inside the entry header";
            return false;
        }
        at += 2;
        // The terminator is consumed but not stored, so at already points past it.
        if (unit == 0) break;
        units.push_back(char16_t(unit));
    }
    *id = ResourceId(NarrowUtf16(units));
    *offset = at;
    return true;
}

}  // namespace

bool ParseResFile(const uint8_t *data, size_t size, const std::string &origin, ResourceSet *set, std::string *error) {
    ByteReader in(data, size);
    ResourceSet found;
    auto fail = [&](size_t offset, const std::string &what) {
        // error may be null; the false return is then the sole sign of failure.
        if (error) *error = origin + ": resource file at offset " + HexOffset(offset) + ": " + what;
        return false;
    };
    if (size < 32) return fail(0, "file of " + std::to_string(size) + " bytes is shorter than the 32-byte leading entry");
    uint32_t firstData = 0, firstHeader = 0, firstType = 0;
    in.U32(0, &firstData);
    in.U32(4, &firstHeader);
    in.U32(8, &firstType);
    if (firstData != 0 || firstHeader != 32 || firstType != 0x0000FFFF)
        return fail(0, "not a .res file (the leading entry must be empty, with a 32-byte header)");

    size_t offset = 32;
    size_t index = 0;
    while (offset < size) {
        ++index;
        const std::string which = "entry " + std::to_string(index);
        uint32_t dataSize = 0, headerSize = 0;
        if (!in.U32(offset, &dataSize) || !in.U32(offset + 4, &headerSize))
            return fail(offset, which + ": truncated entry header (" + std::to_string(size - offset) + " bytes left)");
        if (headerSize < 24)  // sizes, two numeric ids and the fixed tail
            return fail(offset, which + ": header size " + std::to_string(headerSize) + " is too small");
        if (!in.Has(offset, headerSize))
            return fail(offset, which + ": header size " + std::to_string(headerSize) + " runs past the end of the file");
        const size_t headerEnd = offset + headerSize;
        size_t at = offset + 8;
        Resource resource;
        std::string problem;
        if (!ReadId(in, &at, headerEnd, &resource.type, &problem) || !ReadId(in, &at, headerEnd, &resource.name, &problem))
            return fail(offset, which + ": " + problem);
        // Padding counts from the start of the entry: a name ending 22 bytes in puts the fixed
        // fields at 24.
        at = AlignUp4(at - offset) + offset;
        // DataVersion (4), MemoryFlags (2), LanguageId (2), Version (4), Characteristics (4).
        if (at + 16 > headerEnd)
            return fail(offset, which + " (" + ResourceTypeText(resource.type) + " " + resource.name.Text() +
                                    "): header size " + std::to_string(headerSize) + " leaves no room for the language and version fields");
        // Skips DataVersion and MemoryFlags, 4 + 2 bytes.
        in.U16(at + 6, &resource.language);
        // The header size need not include its padding: a header of 34 bytes is followed by data
        // at 36.
        const size_t dataStart = offset + AlignUp4(headerSize);
        if (!in.Has(dataStart, dataSize))
            return fail(offset, which + " (" + ResourceTypeText(resource.type) + " " + resource.name.Text() + "): data of " +
                                    std::to_string(dataSize) + " bytes runs past the end of the file");
        resource.bytes.assign(data + dataStart, data + dataStart + dataSize);
        // Further empty entries (type 0) are padding, not resources.
        if (!(resource.type == ResourceId(uint16_t(0)) && dataSize == 0)) found.Add(std::move(resource));
        // With 5 data bytes the next entry starts 8 bytes after dataStart. Missing padding after
        // the last entry is accepted, since the loop ends once offset reaches or passes size.
        offset = dataStart + AlignUp4(dataSize);
    }
    // Copied over at the very end, so that a failure in a late entry cannot leave the earlier ones
    // behind in set.
    for (const Resource &r : found.All()) set->Add(r);
    return true;
}

}  // namespace vx
