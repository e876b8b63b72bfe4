/*
 * Reads a module's format, machine and export names straight from its bytes, without loading it.
 * ReadModuleImage picks the ELF or PE reader by the leading magic bytes. Each reader fills format,
 * bits and machine first and the export list last, so a failure late in the file can leave a
 * partly filled image. ThisPlatform describes the running build in the same fields and machine
 * numbers, so the two can be compared.
 */
#include "validate/module_exports.h"

#include "loader/byte_reader.h"
#include "loader/elf_header.h"

namespace vx::validate {
namespace {

// The two formats number machines separately, so the format has to be known first. An unlisted
// number is still shown, as in "machine 8" for ELF.
std::string MachineName(const std::string &format, uint32_t machine) {
    if (format == "ELF") {
        switch (machine) {
        case 3: return "i386";
        case 62: return "x86-64";
        case 40: return "ARM";
        case 183: return "AArch64";
        default: return "machine " + std::to_string(machine);
        }
    }
    switch (machine) {
    case 0x14c: return "i386";
    case 0x8664: return "x86-64";
    case 0xaa64: return "ARM64";
    default: return "machine " + HexOffset(machine);
    }
}

// Stops at the zero byte, the limit or the end of the file, so a string without a terminator gives
// the characters up to that bound.
std::string TextAt(const ByteReader &in, size_t offset, size_t limit) {
    std::string text;
    for (size_t i = offset; i < limit && i < in.Size(); ++i) {
        const char c = char(in.Data()[i]);
        if (c == 0) return text;
        text.push_back(c);
    }
    return text;
}

// The defined global or weak symbols of default or protected visibility in a dynamic symbol table.
bool ReadDynamicSymbols(const ByteReader &in, const ElfHeader &header, const ElfSectionHeader &symbols,
                        const std::string &path, ModuleImage *image, std::string *error) {
    // The link is the index of the string table's section. It is checked before the cast below,
    // which would turn 65537 into 1 and pick another section.
    if (symbols.link >= header.count) {
        *error = path + ": the dynamic symbol table names no string table";
        return false;
    }
    const ElfSectionHeader strings = ReadElfSectionHeader(in, header, uint16_t(symbols.link));
    const bool wide = header.wide;
    const size_t symbolSize = wide ? 24 : 16;
    // Entries may be larger than the fields read here, as the loop steps by the declared size. The
    // lower bound also rules out zero, with which the loop would not advance.
    if (symbols.entrySize < symbolSize || !in.Has(size_t(symbols.offset), size_t(symbols.size)) ||
        !in.Has(size_t(strings.offset), size_t(strings.size))) {
        *error = path + ": the dynamic symbol table is not in the file";
        return false;
    }
    for (uint64_t at = symbols.offset; at + symbols.entrySize <= symbols.offset + symbols.size; at += symbols.entrySize) {
        uint32_t name = 0;
        uint8_t info = 0, other = 0;
        uint16_t shndx = 0;
        in.U32(size_t(at), &name);
        // In 64-bit entries these fields follow the name directly; 32-bit entries put the value
        // and size in between, which moves info from 4 to 12.
        in.U8(size_t(at) + (wide ? 4 : 12), &info);
        in.U8(size_t(at) + (wide ? 5 : 13), &other);
        in.U16(size_t(at) + (wide ? 6 : 14), &shndx);
        // Binding is the high half of info and visibility the low two bits of other: info 0x12
        // gives binding 1, a global symbol.
        const int binding = info >> 4, visibility = other & 3;
        // Section 0 marks a symbol the module imports rather than defines.
        if (shndx == 0 || (binding != 1 && binding != 2) || (visibility != 0 && visibility != 3)) continue;
        if (name >= strings.size) {
            *error = path + ": a dynamic symbol's name lies outside its string table";
            return false;
        }
        image->exports.push_back(TextAt(in, size_t(strings.offset + name), size_t(strings.offset + strings.size)));
    }
    return true;
}

bool ReadElf(const ByteReader &in, const std::string &path, ModuleImage *image, std::string *error) {
    ElfHeader header;
    // The result is not acted on until the machine is recorded, so a file whose section table is
    // missing still tells what it was built for.
    const bool complete = ReadElfHeader(in, &header);
    if ((header.elfClass != 1 && header.elfClass != 2) || header.encoding != 1) {
        *error = path + ": not a little-endian ELF file of 32 or 64 bits";
        return false;
    }
    image->format = "ELF";
    image->bits = header.wide ? 64 : 32;
    image->machine = header.machine;
    image->machineName = MachineName("ELF", header.machine);
    if (!complete || header.entrySize < (header.wide ? 64 : 40) ||
        !in.Has(size_t(header.sectionTable), size_t(header.entrySize) * header.count)) {
        *error = path + ": the ELF section header table is not in the file";
        return false;
    }
    // A file without a dynamic symbol table passes with an empty export list.
    for (uint16_t i = 0; i < header.count; ++i) {
        const ElfSectionHeader section = ReadElfSectionHeader(in, header, i);
        if (section.type != 11) continue;  // SHT_DYNSYM
        if (!ReadDynamicSymbols(in, header, section, path, image, error)) return false;
    }
    return true;
}

bool ReadPe(const ByteReader &in, const std::string &path, ModuleImage *image, std::string *error) {
    uint32_t pe = 0, signature = 0;
    uint16_t machine = 0, sections = 0, optionalSize = 0, magic = 0;
    // The order matters: the first read finds the header, and || stops at the first failure, so
    // the fields count only once the signature has matched.
    if (!in.U32(0x3C, &pe) || !in.U32(pe, &signature) || signature != 0x00004550 || !in.U16(pe + 4, &machine) ||
        !in.U16(pe + 6, &sections) || !in.U16(pe + 20, &optionalSize) || !in.U16(pe + 24, &magic)) {
        *error = path + ": not a PE file (no PE header where the DOS header points)";
        return false;
    }
    image->format = "PE";
    image->bits = magic == 0x20b ? 64 : 32;
    image->machine = machine;
    image->machineName = MachineName("PE", machine);
    const size_t optional = size_t(pe) + 24;
    // The data directories follow the fixed optional header fields, which take 16 bytes more in
    // the 64-bit form; the export directory is the first of them.
    const size_t directories = optional + (magic == 0x20b ? 112 : 96);
    uint32_t exportRva = 0, exportSize = 0;
    in.U32(directories, &exportRva);
    in.U32(directories + 4, &exportSize);
    if (exportRva == 0) return true;  // exports nothing at all
    const size_t sectionTable = optional + optionalSize;
    // Turns an address in the loaded image into a file offset through the section that covers it:
    // with a section at 0x2000 stored at 0x600, 0x2010 becomes 0x610. An address past a section's
    // raw data exists only in memory and is refused.
    auto fileOffset = [&](uint32_t rva, size_t *offset) {
        for (uint16_t i = 0; i < sections; ++i) {
            const size_t at = sectionTable + size_t(i) * 40;
            uint32_t virtualSize = 0, virtualAddress = 0, rawSize = 0, rawOffset = 0;
            if (!in.U32(at + 8, &virtualSize) || !in.U32(at + 12, &virtualAddress) || !in.U32(at + 16, &rawSize) ||
                !in.U32(at + 20, &rawOffset))
                return false;
            const uint32_t extent = std::max(virtualSize, rawSize);
            if (rva >= virtualAddress && rva - virtualAddress < extent && rva - virtualAddress < rawSize) {
                *offset = size_t(rawOffset) + (rva - virtualAddress);
                return in.Has(*offset, 1);
            }
        }
        return false;
    };
    size_t directory = 0;
    uint32_t functions = 0, names = 0, nameTable = 0;
    if (!fileOffset(exportRva, &directory) || !in.U32(directory + 20, &functions) || !in.U32(directory + 24, &names) ||
        !in.U32(directory + 32, &nameTable)) {
        *error = path + ": the export directory is not in the file";
        return false;
    }
    size_t nameArray = 0;
    if (names > 0 && !fileOffset(nameTable, &nameArray)) {
        *error = path + ": the export name table is not in the file";
        return false;
    }
    for (uint32_t i = 0; i < names; ++i) {
        uint32_t nameRva = 0;
        size_t nameOffset = 0;
        if (!in.U32(nameArray + size_t(i) * 4, &nameRva) || !fileOffset(nameRva, &nameOffset)) {
            *error = path + ": export name " + std::to_string(i) + " is not in the file";
            return false;
        }
        image->exports.push_back(TextAt(in, nameOffset, in.Size()));
    }
    for (uint32_t i = names; i < functions; ++i) image->exports.push_back("#ordinal " + std::to_string(i + 1));
    return true;
}

}  // namespace

bool ReadModuleImage(const std::vector<uint8_t> &bytes, const std::string &path, ModuleImage *image, std::string *error) {
    const ByteReader in(bytes.data(), bytes.size());
    *image = ModuleImage{};
    if (bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F')
        return ReadElf(in, path, image, error);
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') return ReadPe(in, path, image, error);
    *error = path + ": neither an ELF nor a PE file";
    return false;
}

ModuleImage ThisPlatform() {
    ModuleImage image;
#ifdef _WIN32
    image.format = "PE";
#else
    image.format = "ELF";
#endif
    // Comes from this build's pointer size, so 8-byte pointers give 64. On a processor without a
    // branch below, the machine stays 0.
    image.bits = int(sizeof(void *) * 8);
#if defined(__x86_64__) || defined(_M_X64)
    image.machine = image.format == "ELF" ? 62 : 0x8664;
#elif defined(__i386__) || defined(_M_IX86)
    image.machine = image.format == "ELF" ? 3 : 0x14c;
#elif defined(__aarch64__)
    image.machine = image.format == "ELF" ? 183 : 0xaa64;
#endif
    image.machineName = MachineName(image.format, image.machine);
    return image;
}

}  // namespace vx::validate
