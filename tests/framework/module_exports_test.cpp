// The built module exports main and nothing else. The file is read directly
// (ELF dynamic symbols or the PE export directory), with no tool in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies with memcpy because fields in a module file need not be aligned for T, and takes the
// bytes in the order of the machine running the test. The end of the field is checked, not just
// its start: a four-byte read at offset 62 of a 64-byte file needs 66 bytes and throws.
template <class T>
T Read(const Bytes &b, size_t offset) {
    T value{};
    if (offset + sizeof(T) > b.size()) throw std::out_of_range("read past the end of the module at " + std::to_string(offset));
    std::memcpy(&value, b.data() + offset, sizeof(T));
    return value;
}

// Stops at the terminator or at the end of the bytes, so a last name without a terminator still
// comes back, and an offset past the end gives an empty string where Read would throw.
std::string ReadText(const Bytes &b, size_t offset) {
    std::string text;
    while (offset < b.size() && b[offset] != 0) text.push_back(char(b[offset++]));
    return text;
}

// Defined global or weak symbols of .dynsym, for ELF64 and ELF32 (little-endian).
std::set<std::string> ElfExports(const Bytes &b) {
    // Byte 4 is the ELF class. 2 means 64-bit, and every other value is parsed with the 32-bit
    // offsets.
    const bool is64 = b.at(4) == 2;
    const uint64_t shoff = is64 ? Read<uint64_t>(b, 0x28) : Read<uint32_t>(b, 0x20);
    const uint16_t shentsize = Read<uint16_t>(b, is64 ? 0x3A : 0x2E);
    const uint16_t shnum = Read<uint16_t>(b, is64 ? 0x3C : 0x30);
    std::set<std::string> names;
    for (uint16_t i = 0; i < shnum; ++i) {
        // The cast widens the index before multiplying. Two uint16_t operands would be promoted to
        // int, which large values could overflow.
        const size_t sh = shoff + size_t(i) * shentsize;
        if (Read<uint32_t>(b, sh + 4) != 11) continue;  // SHT_DYNSYM
        const uint64_t offset = is64 ? Read<uint64_t>(b, sh + 0x18) : Read<uint32_t>(b, sh + 0x10);
        const uint64_t size = is64 ? Read<uint64_t>(b, sh + 0x20) : Read<uint32_t>(b, sh + 0x14);
        // The link field of a symbol table is the index of the section holding its names, so the
        // string table's header is found through it and not by section name.
        const uint32_t link = Read<uint32_t>(b, sh + (is64 ? 0x28 : 0x18));
        const uint64_t entsize = is64 ? Read<uint64_t>(b, sh + 0x38) : Read<uint32_t>(b, sh + 0x24);
        const size_t strsh = shoff + size_t(link) * shentsize;
        const uint64_t strtab = is64 ? Read<uint64_t>(b, strsh + 0x18) : Read<uint32_t>(b, strsh + 0x10);
        // Entry 0 is the reserved null symbol and is skipped. With a size of 72 and entries of 24
        // bytes, the loop visits offsets 24 and 48.
        for (uint64_t s = entsize; s + entsize <= size; s += entsize) {
            const size_t sym = offset + s;
            const uint32_t name = Read<uint32_t>(b, sym);
            const uint8_t info = Read<uint8_t>(b, sym + (is64 ? 4 : 12));
            const uint16_t shndx = Read<uint16_t>(b, sym + (is64 ? 6 : 14));
            // The upper four bits hold the binding and the lower four the type: 0x12 is binding 1,
            // global, with type 2, a function.
            const int binding = info >> 4;
            if (shndx == 0 || (binding != 1 && binding != 2)) continue;  // undefined, or local
            names.insert(ReadText(b, strtab + name));
        }
    }
    return names;
}

// Names in the export directory of a PE image.
std::set<std::string> PeExports(const Bytes &b) {
    const uint32_t pe = Read<uint32_t>(b, 0x3C);
    const uint16_t sections = Read<uint16_t>(b, pe + 6);
    const uint16_t optionalSize = Read<uint16_t>(b, pe + 20);
    // The optional header follows the four-byte signature and the 20-byte file header.
    const size_t optional = pe + 24;
    const bool plus = Read<uint16_t>(b, optional) == 0x20B;
    const uint32_t exportRva = Read<uint32_t>(b, optional + (plus ? 112 : 96));
    const size_t table = optional + optionalSize;
    // Export addresses are relative to the loaded image, while b has the layout of the file. With
    // va 0x1000 and raw 0x400, rva 0x1010 becomes offset 0x410.
    auto fileOffset = [&](uint32_t rva) -> size_t {
        for (uint16_t i = 0; i < sections; ++i) {
            const size_t s = table + size_t(i) * 40;
            const uint32_t va = Read<uint32_t>(b, s + 12), rawSize = Read<uint32_t>(b, s + 16);
            const uint32_t raw = Read<uint32_t>(b, s + 20), virtualSize = Read<uint32_t>(b, s + 8);
            if (rva >= va && rva < va + std::max(virtualSize, rawSize)) return raw + (rva - va);
        }
        throw std::out_of_range("no section holds rva " + std::to_string(rva));
    };
    std::set<std::string> names;
    if (exportRva == 0) return names;
    const size_t directory = fileOffset(exportRva);
    const uint32_t nameCount = Read<uint32_t>(b, directory + 24);
    const size_t namePointers = fileOffset(Read<uint32_t>(b, directory + 32));
    for (uint32_t i = 0; i < nameCount; ++i) names.insert(ReadText(b, fileOffset(Read<uint32_t>(b, namePointers + 4 * i))));
    // Exports by ordinal only would have no name: they must not exist either.
    EXPECT_EQ(Read<uint32_t>(b, directory + 20), nameCount) << "exports without a name";
    return names;
}

TEST(ModuleExports, OnlyMain) {
    std::ifstream in(FORMIX_MODULE_PATH, std::ios::binary);
    ASSERT_TRUE(in) << FORMIX_MODULE_PATH;
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 64u);
    std::set<std::string> exports;
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7F escape.
    if (std::memcmp(bytes.data(), "\x7F" "ELF", 4) == 0) {
        exports = ElfExports(bytes);
    } else if (bytes[0] == 'M' && bytes[1] == 'Z') {
        exports = PeExports(bytes);
    } else {
        FAIL() << FORMIX_MODULE_PATH << " is neither ELF nor PE";
    }
    // Comparing whole sets fails both for a missing main and for any additional name.
    EXPECT_EQ(exports, std::set<std::string>{"main"});
}

}  // namespace
