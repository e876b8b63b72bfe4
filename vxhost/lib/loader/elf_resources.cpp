/*
 * Finds a named section in an ELF image, copies its bytes out and passes the resource section on
 * to ParseResFile. The checks build on one another: the file header first, then the section table,
 * then the section-name table, and only then the names and offsets of single sections. Each
 * failure goes through one lambda that prefixes the origin to the message.
 */
#include "loader/elf_resources.h"

#include <cstring>

#include "loader/byte_reader.h"
#include "loader/elf_header.h"
#include "loader/res_file.h"

namespace vx {
namespace {

constexpr uint32_t kSectionNoBits = 8;  // SHT_NOBITS: occupies no file space

}  // namespace

bool ReadElfSection(const uint8_t *data, size_t size, const std::string &origin, const std::string &section,
                    std::vector<uint8_t> *bytes, std::string *error) {
    ByteReader in(data, size);
    auto fail = [&](const std::string &what) {
        if (error) *error = origin + ": " + what;
        return false;
    };
    if (size < 16 || std::memcmp(data, "\x7f" "ELF", 4) != 0) return fail("not an ELF file");
    ElfHeader header;
    const bool complete = ReadElfHeader(in, &header);
    // The encoding and class are tested before complete, because ReadElfHeader also returns false
    // for an unknown class and the more exact message should win. The 16-byte minimum above
    // guarantees that both bytes were read.
    if (header.encoding != 1) return fail("ELF file is not little-endian (data encoding " + std::to_string(header.encoding) + ")");
    if (header.elfClass != 1 && header.elfClass != 2) return fail("unknown ELF class " + std::to_string(header.elfClass));
    if (!complete) return fail("ELF header is truncated");
    const bool is64 = header.wide;
    const uint64_t sectionTable = header.sectionTable;
    const uint16_t entrySize = header.entrySize, count = header.count, namesIndex = header.namesIndex;
    const uint16_t minimumEntry = is64 ? 64 : 40;
    if (count == 0) return fail("ELF file has no section table, so no section " + section);
    if (entrySize < minimumEntry)
        return fail("ELF section header size " + std::to_string(entrySize) + " is smaller than " + std::to_string(minimumEntry));
    // The 64-bit offset is compared with size before it is narrowed to size_t. The product cannot
    // overflow even 32 bits: 65535 * 65535 is 4294836225.
    if (sectionTable > size || !in.Has(size_t(sectionTable), size_t(entrySize) * count))
        return fail("ELF section table at offset " + HexOffset(size_t(sectionTable)) + " runs past the end of the file");
    if (namesIndex >= count) return fail("ELF section-name table index " + std::to_string(namesIndex) + " is out of range");

    const ElfSectionHeader names = ReadElfSectionHeader(in, header, namesIndex);
    // Written as a subtraction because offset + size could wrap around. With a 1000-byte file and
    // offset 900, a size of up to 100 passes.
    if (names.offset > size || names.size > size - names.offset)
        return fail("ELF section-name table runs past the end of the file");

    for (uint16_t i = 0; i < count; ++i) {
        const ElfSectionHeader h = ReadElfSectionHeader(in, header, i);
        // A name starting outside the name table makes this section unmatchable, but the search
        // goes on.
        if (h.name >= names.size) continue;
        const char *name = reinterpret_cast<const char *>(data + names.offset + h.name);
        const size_t room = size_t(names.size - h.name);
        // The length is compared first, so a longer name that merely begins with the wanted one
        // does not match. strnlen stops at the end of the name table even when the terminator is
        // missing.
        if (strnlen(name, room) != section.size() || std::memcmp(name, section.data(), section.size()) != 0) continue;
        if (h.type == kSectionNoBits) return fail("ELF section " + section + " holds no file data");
        if (h.offset > size || h.size > size - h.offset)
            return fail("ELF section " + section + " (offset " + HexOffset(size_t(h.offset)) + ", " + std::to_string(h.size) +
                        " bytes) runs past the end of the file");
        // The first section with a matching name wins; later duplicates are not looked at.
        bytes->assign(data + h.offset, data + h.offset + h.size);
        return true;
    }
    return fail("ELF file has no section " + section + " (the module's compiled resources)");
}

bool ReadElfResources(const uint8_t *data, size_t size, const std::string &origin, ResourceSet *set, std::string *error) {
    std::vector<uint8_t> section;
    if (!ReadElfSection(data, size, origin, kModuleResourceSection, &section, error)) return false;
    return ParseResFile(section.data(), section.size(), origin + " section " + kModuleResourceSection, set, error);
}

}  // namespace vx
