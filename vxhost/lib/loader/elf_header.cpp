/*
 * Picks header fields out of an ELF image at the fixed offsets of the 32-bit or 64-bit layout and
 * widens both into the same structs. The class byte read by ReadElfHeader decides the layout, and
 * ReadElfSectionHeader follows the same choice through the wide flag. The ELF magic is left to the
 * caller.
 */
#include "loader/elf_header.h"

namespace vx {

bool ReadElfHeader(const ByteReader &in, ElfHeader *header) {
    const bool identified = in.U8(4, &header->elfClass) && in.U8(5, &header->encoding);
    if (!identified || (header->elfClass != 1 && header->elfClass != 2)) return false;
    header->wide = header->elfClass == 2;
    if (!in.U16(18, &header->machine)) return false;
    if (header->wide)
        return in.U64(0x28, &header->sectionTable) && in.U16(0x3A, &header->entrySize) && in.U16(0x3C, &header->count) &&
               in.U16(0x3E, &header->namesIndex);
    // ELF32 stores a 4-byte table offset, so it is read into a temporary and widened.
    uint32_t table32 = 0;
    const bool read = in.U32(0x20, &table32) && in.U16(0x2E, &header->entrySize) && in.U16(0x30, &header->count) &&
                      in.U16(0x32, &header->namesIndex);
    header->sectionTable = table32;
    return read;
}

ElfSectionHeader ReadElfSectionHeader(const ByteReader &in, const ElfHeader &header, uint16_t index) {
    ElfSectionHeader section;
    // Entries are spaced by the file's own entrySize: with a table at 0x1000 and 64-byte entries,
    // index 3 starts at 0x10C0.
    const size_t at = size_t(header.sectionTable) + size_t(index) * header.entrySize;
    in.U32(at, &section.name);
    in.U32(at + 4, &section.type);
    if (header.wide) {
        in.U64(at + 0x18, &section.offset);
        in.U64(at + 0x20, &section.size);
        in.U32(at + 0x28, &section.link);
        in.U64(at + 0x38, &section.entrySize);
    } else {
        uint32_t offset = 0, size = 0, entrySize = 0;
        in.U32(at + 0x10, &offset);
        in.U32(at + 0x14, &size);
        in.U32(at + 0x18, &section.link);
        in.U32(at + 0x24, &entrySize);
        section.offset = offset;
        section.size = size;
        section.entrySize = entrySize;
    }
    return section;
}

}  // namespace vx
