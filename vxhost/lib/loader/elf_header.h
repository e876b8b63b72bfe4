// The parts of a little-endian ELF32 or ELF64 file that the host reads: the
// file header's class, machine and section table, and one section header.
// Both readers of module files (the resource section, the exported symbols)
// go through these and say themselves what is wrong with what they find.
#pragma once

#include <cstdint>

#include "loader/byte_reader.h"

namespace vx {

struct ElfHeader {
    uint8_t elfClass = 0;  // 1: 32 bits, 2: 64 bits
    uint8_t encoding = 0;  // 1: little-endian
    bool wide = false;     // ELF64
    uint16_t machine = 0;
    uint64_t sectionTable = 0;
    uint16_t entrySize = 0, count = 0, namesIndex = 0;
};

struct ElfSectionHeader {
    uint32_t name = 0, type = 0, link = 0;
    uint64_t offset = 0, size = 0, entrySize = 0;
};

// Reads the header's fields: the class and encoding as far as the file holds them, the rest only
// for class 1 or 2. False when a field lies past the end or the class is neither.
bool ReadElfHeader(const ByteReader &in, ElfHeader *header);

// Section header index of the table the header names. Only after the table was checked to lie in
// the file with entries of at least 40 (ELF32) or 64 (ELF64) bytes.
ElfSectionHeader ReadElfSectionHeader(const ByteReader &in, const ElfHeader &header, uint16_t index);

}  // namespace vx
