// Small builders of the binary formats the loader reads, so that each test
// states the one byte that is wrong instead of carrying opaque fixture files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace loader_test {

using Bytes = std::vector<uint8_t>;

// Assembles .res, property-list, ELF and PE images in memory as little-endian byte vectors. The
// Put functions append, while the Set functions overwrite bytes that must already exist. Builders
// that learn an offset late therefore reserve zeroed space and patch it afterwards. BuildPe lays
// out the resource tree and passes it to PeImageFromTree for the headers, which a test can also
// call with a tree of its own. Counts and lengths given by the caller are written unchecked, so a
// test can make them disagree with the data.
inline void PutU16(Bytes &b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void PutU32(Bytes &b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutU64(Bytes &b, uint64_t v) {
    PutU32(b, uint32_t(v));
    PutU32(b, uint32_t(v >> 32));
}
// Does not grow the vector: at and at + 1 must already lie inside it.
inline void SetU16(Bytes &b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void SetU32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// Pads relative to the start of the buffer: size 5 grows to 8, size 8 stays as it is.
inline void Align4(Bytes &b) {
    while (b.size() % 4) b.push_back(0);
}
// Each byte becomes one 16-bit unit, which is right for ASCII but would split a multi-byte UTF-8
// character. PE directory names carry a length instead of a terminator, so BuildPe passes false.
inline void PutUtf16(Bytes &b, const std::string &text, bool terminate = true) {
    for (unsigned char c : text) PutU16(b, c);
    if (terminate) PutU16(b, 0);
}
// Puts the first letter in the highest byte, so Code("PIPL") is 0x5049504C and PutU32 stores it as
// "LPIP". The array type admits only literals of four characters plus the terminator.
inline constexpr uint32_t Code(const char (&c)[5]) {
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

// A type or name of a .res entry or a PE directory: a number, or a string when name is set.
struct Id {
    uint16_t number = 0;
    // Decides which member counts: while it is empty the number is used, so an Id made from ""
    // acts as number 0.
    std::string name;
    Id(uint16_t n) : number(n) {}  // NOLINT
    Id(const char *s) : name(s) {}  // NOLINT
};

struct ResEntry {
    Id type;
    Id name;
    uint16_t language;
    Bytes data;
};

// A .res image as windres writes it: the empty leading entry, then each entry padded to 4 bytes.
inline Bytes BuildRes(const std::vector<ResEntry> &entries) {
    Bytes out;
    // The leading entry has data size 0, header size 32, and type and name both given as number 0;
    // the resize fills the rest with zeros.
    PutU32(out, 0);
    PutU32(out, 32);
    PutU16(out, 0xFFFF);
    PutU16(out, 0);
    PutU16(out, 0xFFFF);
    PutU16(out, 0);
    out.resize(32, 0);
    for (const ResEntry &e : entries) {
        Bytes header;
        auto putId = [&](const Id &id) {
            if (id.name.empty()) {
                // 0xFFFF announces a number in a field that would otherwise start a terminated
                // UTF-16 string.
                PutU16(header, 0xFFFF);
                PutU16(header, id.number);
            } else {
                PutUtf16(header, id.name);
            }
        };
        // The padding after the two ids counts the 8 bytes of size fields that precede the header
        // in the file. Type "PIPL" takes 10 bytes and name 1 takes 4; with the 8 that is 22, so
        // two zero bytes follow.
        putId(e.type);
        putId(e.name);
        while ((header.size() + 8) % 4) header.push_back(0);
        PutU32(header, 0);        // DataVersion
        PutU16(header, 0x1030);   // MemoryFlags
        PutU16(header, e.language);
        PutU32(header, 0);        // Version
        PutU32(header, 0);        // Characteristics
        PutU32(out, uint32_t(e.data.size()));
        // The header size includes both size fields: the padded 16 bytes of that example, 16 bytes
        // of fixed fields and 8 give 40. The data size leaves out the padding added after the
        // data.
        PutU32(out, uint32_t(header.size() + 8));
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
        Align4(out);
    }
    return out;
}

struct TestProperty {
    uint32_t vendor;
    uint32_t key;
    Bytes data;
    // Independent of data.size(), so a test can claim more or fewer bytes than it supplies.
    uint32_t length;  // as written in the header
};

inline TestProperty CodeProperty(const char (&key)[5], uint32_t value) {
    Bytes d;
    PutU32(d, value);
    return {Code("NRVL"), Code(key), d, 4};
}
inline TestProperty TextProperty(const char (&key)[5], const std::string &text) {
    Bytes d(text.begin(), text.end());
    // The terminator goes in before the padding, so "main" becomes 5 and then 8 bytes. The length
    // returned counts both.
    d.push_back(0);
    Align4(d);
    return {Code("NRVL"), Code(key), d, uint32_t(d.size())};
}
// The module's own list: kind, ivrs, AcpM, wx86, pinm.
inline std::vector<TestProperty> GoodProperties() {
    return {CodeProperty("kind", Code("ORBK")), CodeProperty("ivrs", 2), CodeProperty("AcpM", 4),
            TextProperty("wx86", "main"), TextProperty("pinm", "Formix v2")};
}
// A negative declaredCount means the true number of properties; any other value is written as it
// stands, even if it contradicts the list.
inline Bytes BuildPropertyList(const std::vector<TestProperty> &properties, int32_t declaredCount = -1) {
    Bytes out;
    PutU16(out, 1);
    PutU32(out, 0);
    PutU32(out, declaredCount < 0 ? uint32_t(properties.size()) : uint32_t(declaredCount));
    for (const TestProperty &p : properties) {
        PutU32(out, p.vendor);
        PutU32(out, p.key);
        PutU32(out, 0);
        PutU32(out, p.length);
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    return out;
}

// A section-only ELF image (no program headers): null, the given sections, .shstrtab.
struct ElfSection {
    std::string name;
    Bytes data;
    uint32_t type = 1;  // PROGBITS
};
// The file order is header, section data, name table, padding to 8 bytes, section table. The
// header is filled in last because the table's offset is known only then.
inline Bytes BuildElf(bool is64, const std::vector<ElfSection> &sections) {
    const size_t headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40;
    // Starts with a zero byte so that name offset 0, used by the null section, reads as an empty
    // name. The first real name sits at offset 1.
    Bytes names{0};
    std::vector<uint32_t> nameOffsets;
    for (const ElfSection &s : sections) {
        nameOffsets.push_back(uint32_t(names.size()));
        names.insert(names.end(), s.name.begin(), s.name.end());
        names.push_back(0);
    }
    const uint32_t shstrtabName = uint32_t(names.size());
    const std::string shstrtab = ".shstrtab";
    names.insert(names.end(), shstrtab.begin(), shstrtab.end());
    names.push_back(0);

    Bytes out(headerSize, 0);
    std::vector<std::pair<size_t, size_t>> placed;  // offset, size
    for (const ElfSection &s : sections) {
        placed.push_back({out.size(), s.data.size()});
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    placed.push_back({out.size(), names.size()});
    out.insert(out.end(), names.begin(), names.end());
    while (out.size() % 8) out.push_back(0);
    const size_t table = out.size();
    // Two more than the caller's sections, for the null entry and .shstrtab: three sections give
    // five entries.
    const uint16_t count = uint16_t(sections.size() + 2);
    out.resize(table + entrySize * count, 0);
    // Fills in only name, type, offset and size; the other fields stay zero. In the 64-bit form
    // the last two are 8 bytes wide and start at different places.
    auto writeEntry = [&](size_t index, uint32_t name, uint32_t type, size_t offset, size_t size) {
        const size_t at = table + index * entrySize;
        SetU32(out, at, name);
        SetU32(out, at + 4, type);
        if (is64) {
            for (int i = 0; i < 8; ++i) out[at + 0x18 + i] = uint8_t(uint64_t(offset) >> (8 * i));
            for (int i = 0; i < 8; ++i) out[at + 0x20 + i] = uint8_t(uint64_t(size) >> (8 * i));
        } else {
            SetU32(out, at + 0x10, uint32_t(offset));
            SetU32(out, at + 0x14, uint32_t(size));
        }
    };
    // Entry 0 is left zeroed as the null section, so section i goes to entry i + 1.
    for (size_t i = 0; i < sections.size(); ++i)
        writeEntry(i + 1, nameOffsets[i], sections[i].type, placed[i].first, placed[i].second);
    writeEntry(sections.size() + 1, shstrtabName, 3, placed.back().first, placed.back().second);

    out[0] = 0x7F;
    out[1] = 'E';
    out[2] = 'L';
    out[3] = 'F';
    out[4] = is64 ? 2 : 1;
    out[5] = 1;
    out[6] = 1;
    SetU16(out, 16, 3);  // ET_DYN
    if (is64) {
        for (int i = 0; i < 8; ++i) out[0x28 + i] = uint8_t(uint64_t(table) >> (8 * i));
        SetU16(out, 0x34, uint16_t(headerSize));
        SetU16(out, 0x3A, uint16_t(entrySize));
        SetU16(out, 0x3C, count);
        // The name table is the last entry, so its index is one less than the count.
        SetU16(out, 0x3E, uint16_t(count - 1));
    } else {
        SetU32(out, 0x20, uint32_t(table));
        SetU16(out, 0x28, uint16_t(headerSize));
        SetU16(out, 0x2E, uint16_t(entrySize));
        SetU16(out, 0x30, count);
        SetU16(out, 0x32, uint16_t(count - 1));
    }
    return out;
}

// A PE32 image with one .rsrc section holding a type / name / language tree.
struct PeResource {
    Id type;
    Id name;
    uint16_t language;
    Bytes data;
};
struct BuiltPe {
    Bytes image;
    size_t rsrcFileOffset = 0;  // where the resource directory starts in the file
};
// The RVA at which PeImageFromTree places the resource section.
constexpr uint32_t kPeResourceRva = 0x1000;

// A PE32 DLL image whose one section .rsrc holds tree (its data RVAs relative to kPeResourceRva).
inline BuiltPe PeImageFromTree(const Bytes &tree) {
    const uint32_t sectionRva = kPeResourceRva, fileAlign = 0x200;
    // The headers end at 0x80 + 24 + 224 + 40 = 0x1A0, well inside these 0x400 bytes, which are
    // two units of the file alignment.
    Bytes out(0x400, 0);
    out[0] = 'M';
    out[1] = 'Z';
    const size_t pe = 0x80;
    SetU32(out, 0x3C, uint32_t(pe));
    out[pe] = 'P';
    out[pe + 1] = 'E';
    SetU16(out, pe + 4, 0x14C);  // i386
    SetU16(out, pe + 6, 1);      // one section
    const uint16_t optionalSize = 96 + 16 * 8;
    SetU16(out, pe + 20, optionalSize);
    SetU16(out, pe + 22, 0x2102);  // executable, 32-bit, DLL
    const size_t opt = pe + 24;
    SetU16(out, opt, 0x10B);
    SetU32(out, opt + 92, 16);
    // Each directory slot is 8 bytes and the resource directory is number 2, hence 16 bytes past
    // the start of the slots.
    SetU32(out, opt + 96 + 16, sectionRva);            // resource directory RVA
    SetU32(out, opt + 96 + 20, uint32_t(tree.size()));  // and size
    const size_t section = opt + optionalSize;
    const char rsrc[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    for (int i = 0; i < 8; ++i) out[section + i] = uint8_t(rsrc[i]);
    // Rounds up to the file alignment: a tree of 0x201 bytes takes 0x400 in the file. The virtual
    // size next to it keeps the exact length.
    const uint32_t raw = uint32_t((tree.size() + fileAlign - 1) / fileAlign * fileAlign);
    SetU32(out, section + 8, uint32_t(tree.size()));
    SetU32(out, section + 12, sectionRva);
    SetU32(out, section + 16, raw);
    SetU32(out, section + 20, 0x400);
    BuiltPe built;
    // Must be read before the tree is appended. It equals the section's raw offset 0x400, so RVA
    // 0x1058 lies at file offset 0x458.
    built.rsrcFileOffset = out.size();
    out.insert(out.end(), tree.begin(), tree.end());
    out.resize(0x400 + raw, 0);
    built.image = out;
    return built;
}

// Writes all directories and data entries first, then the name strings, then the data, patching
// the earlier fields as each position becomes known. Types keep the order of their first
// appearance and are not sorted. Every resource gets a name entry with a single language below it.
inline BuiltPe BuildPe(const std::vector<PeResource> &resources) {
    const uint32_t sectionRva = kPeResourceRva;
    // Directory tree: each level a directory with its entries; leaves are data entries.
    Bytes tree;
    struct Pending {
        // An offset rather than a pointer, because the tree's storage moves as it grows.
        size_t fieldAt;
        std::string name;
    };
    std::vector<Pending> names;
    std::vector<std::pair<size_t, const PeResource *>> leaves;
    auto sameId = [](const Id &a, const Id &b) { return a.name == b.name && a.number == b.number; };
    auto directory = [&](size_t entries) {
        const size_t at = tree.size();
        tree.resize(at + 16 + 8 * entries, 0);
        return at;
    };
    // Rewrites the directory's two counts on each call, so callers must pass the same totals for
    // every entry of one directory.
    auto setEntry = [&](size_t dir, size_t index, const Id &id, uint32_t target, size_t namedCount, size_t idCount) {
        SetU16(tree, dir + 12, uint16_t(namedCount));
        SetU16(tree, dir + 14, uint16_t(idCount));
        const size_t at = dir + 16 + 8 * index;
        // A named entry keeps a zero here until the strings are placed and the field is patched.
        if (id.name.empty()) SetU32(tree, at, id.number);
        else names.push_back({at, id.name});
        SetU32(tree, at + 4, target);
    };
    std::vector<Id> types;
    for (const PeResource &r : resources) {
        bool seen = false;
        for (const Id &t : types) seen = seen || sameId(t, r.type);
        if (!seen) types.push_back(r.type);
    }
    auto counts = [](const std::vector<Id> &ids) {
        size_t named = 0;
        // The comparison adds 1 or 0: the types "PIPL", 4 and "EXVW" give two named and one
        // numbered.
        for (const Id &i : ids) named += !i.name.empty();
        return std::make_pair(named, ids.size() - named);
    };
    // Has to be the first allocation, since the resource section starts with the root directory.
    const size_t root = directory(types.size());
    auto [typeNamed, typeNumbered] = counts(types);
    for (size_t t = 0; t < types.size(); ++t) {
        std::vector<const PeResource *> ofType;
        std::vector<Id> namesOfType;
        for (const PeResource &r : resources)
            if (sameId(r.type, types[t])) {
                ofType.push_back(&r);
                namesOfType.push_back(r.name);
            }
        const size_t nameDir = directory(ofType.size());
        // The high bit marks the target as another directory; the remaining bits are its offset
        // from the start of the tree.
        setEntry(root, t, types[t], 0x80000000u | uint32_t(nameDir), typeNamed, typeNumbered);
        auto [nNamed, nNumbered] = counts(namesOfType);
        for (size_t n = 0; n < ofType.size(); ++n) {
            const size_t langDir = directory(1);
            setEntry(nameDir, n, ofType[n]->name, 0x80000000u | uint32_t(langDir), nNamed, nNumbered);
            const size_t dataEntry = tree.size();
            tree.resize(dataEntry + 16, 0);
            // Without the high bit the target is a data entry, which ends the descent.
            setEntry(langDir, 0, Id(ofType[n]->language), uint32_t(dataEntry), 0, 1);
            leaves.push_back({dataEntry, ofType[n]});
        }
    }
    for (const Pending &p : names) {
        const size_t at = tree.size();
        // The length counts 16-bit units, not bytes: "PIPL" is stored as 4 followed by 8 bytes.
        PutU16(tree, uint16_t(p.name.size()));
        PutUtf16(tree, p.name, false);
        SetU32(tree, p.fieldAt, 0x80000000u | uint32_t(at));
    }
    for (auto &leaf : leaves) {
        Align4(tree);
        const size_t at = tree.size();
        tree.insert(tree.end(), leaf.second->data.begin(), leaf.second->data.end());
        // Takes an RVA, unlike the tree's other offsets, which count from its start. With one
        // resource and numeric ids, three 24-byte directories and a 16-byte data entry put the
        // data at 0x58, so 0x1058 is written.
        SetU32(tree, leaf.first, sectionRva + uint32_t(at));
        SetU32(tree, leaf.first + 4, uint32_t(leaf.second->data.size()));
    }
    Align4(tree);
    return PeImageFromTree(tree);
}

}  // namespace loader_test
