/*
 * Walks the resource tree of a PE image and copies out each resource with its type, name and
 * language. ReadHeaders must come first: it fills the section list that FileOffset needs and finds
 * the resource directory, from which ReadDirectory descends three levels. Two kinds of address are
 * in play: RVAs, mapped through the sections, and offsets relative to the tree's root, checked by
 * TreeOffset. Results gather in found_ and reach the caller's set only when the whole tree was
 * read.
 */
#include "loader/pe_resources.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "loader/byte_reader.h"

namespace vx {
namespace {

struct Section {
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawSize = 0;
    uint32_t rawOffset = 0;
};

// A directory tree whose entries point back into it would never end, and
// a real module has a few dozen resources; past this the file is not sound.
constexpr size_t kMaxResources = 65536;
// 256 MiB. Entries may share the same bytes, and each one is copied, so the total can exceed the
// size of the file.
constexpr uint64_t kMaxResourceBytes = uint64_t(256) << 20;

// Meant for one Read per object, since sections_, found_ and totalBytes_ accumulate. Helpers leave
// their message in error_, and Done hands it over at the end.
class PeResourceReader {
public:
    PeResourceReader(const ByteReader &in, const std::string &origin) : in_(in), origin_(origin) {}

    bool Read(ResourceSet *set, std::string *error) {
        if (!ReadHeaders()) return Done(error);
        // Also the result when the header declares too few directories: the fields keep their
        // zeros, and the set is left as it was.
        if (resourceRva_ == 0 || resourceSize_ == 0) return true;  // no resources at all
        if (!FileOffset(resourceRva_, 16, &rootOffset_)) {
            Fail("resource directory at RVA " + HexOffset(resourceRva_) + " is outside every section");
            return Done(error);
        }
        if (!ReadDirectory(rootOffset_, 0, Resource{})) return Done(error);
        for (Resource &r : found_) set->Add(std::move(r));
        return true;
    }

private:
    bool Done(std::string *error) {
        if (error) *error = error_;
        return false;
    }
    bool Fail(const std::string &what) {
        error_ = origin_ + ": " + what;
        return false;
    }

    bool ReadHeaders() {
        uint16_t mz = 0;
        // The two letters read as a little-endian number, so 'M' (0x4D) is the low byte.
        if (!in_.U16(0, &mz) || mz != 0x5A4D) return Fail("not a PE file (no MZ signature)");
        uint32_t peOffset = 0;
        // The 24 bytes are the 4-byte signature and the 20-byte file header, which lets the reads
        // at +6 and +20 below go unchecked.
        if (!in_.U32(0x3C, &peOffset) || !in_.Has(peOffset, 24)) return Fail("PE header offset is outside the file");
        if (std::memcmp(in_.Data() + peOffset, "PE\0\0", 4) != 0)
            return Fail("no PE signature at offset " + HexOffset(peOffset));
        uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
        in_.U16(peOffset + 6, &sectionCount);
        in_.U16(peOffset + 20, &optionalSize);
        const size_t optional = peOffset + 24;
        if (!in_.U16(optional, &magic)) return Fail("PE optional header is truncated");
        size_t directories = 0, countField = 0;
        // 0x10B is PE32 and 0x20B is PE32+, whose wider address and size fields push the directory
        // count and table back by 16 bytes.
        if (magic == 0x10B) {
            countField = optional + 92;
            directories = optional + 96;
        } else if (magic == 0x20B) {
            countField = optional + 108;
            directories = optional + 112;
        } else {
            return Fail("unknown PE optional header magic " + HexOffset(magic));
        }
        uint32_t directoryCount = 0;
        if (!in_.U32(countField, &directoryCount)) return Fail("PE optional header is truncated");
        // Directory 2 is the resource table; it must lie inside the declared optional header.
        if (directoryCount > 2 && directories + 3 * 8 <= optional + optionalSize) {
            // Each directory entry is 8 bytes, RVA then size, so entry 2 starts at byte 16.
            in_.U32(directories + 16, &resourceRva_);
            in_.U32(directories + 20, &resourceSize_);
        }
        // The section table follows the optional header's declared size, not the size its magic
        // would suggest.
        const size_t table = optional + optionalSize;
        if (!in_.Has(table, size_t(sectionCount) * 40))
            return Fail("PE section table at offset " + HexOffset(table) + " runs past the end of the file");
        for (uint16_t i = 0; i < sectionCount; ++i) {
            Section s;
            const size_t at = table + size_t(i) * 40;
            in_.U32(at + 8, &s.virtualSize);
            in_.U32(at + 12, &s.virtualAddress);
            in_.U32(at + 16, &s.rawSize);
            in_.U32(at + 20, &s.rawOffset);
            sections_.push_back(s);
        }
        return true;
    }

    // The file offset of length bytes at rva, when a section holds them in the file.
    bool FileOffset(uint64_t rva, uint64_t length, size_t *offset) const {
        for (const Section &s : sections_) {
            // Bytes past the virtual size are file padding, and bytes past the raw size exist only
            // in memory, so the smaller one bounds what can be read. A virtual size of 0 falls
            // back to the raw size.
            const uint64_t extent = s.virtualSize ? std::min(s.virtualSize, s.rawSize) : s.rawSize;
            if (rva < s.virtualAddress || rva - s.virtualAddress > extent || length > extent - (rva - s.virtualAddress))
                continue;
            // With a section at RVA 0x3000 stored at file offset 0x1800, RVA 0x3010 maps to
            // 0x1810.
            const uint64_t file = uint64_t(s.rawOffset) + (rva - s.virtualAddress);
            if (!in_.Has(size_t(file), size_t(length))) return false;
            *offset = size_t(file);
            return true;
        }
        return false;
    }

    // Offsets inside the resource tree are relative to its root, bounded by its size.
    bool TreeOffset(uint32_t relative, uint32_t length, size_t *offset, const char *what) {
        // The order matters: relative is compared first so that the subtraction cannot wrap below
        // zero.
        if (relative > resourceSize_ || length > resourceSize_ - relative || !in_.Has(rootOffset_ + relative, length))
            return Fail(std::string("resource ") + what + " at directory offset " + HexOffset(relative) +
                        " lies outside the resource directory");
        *offset = rootOffset_ + relative;
        return true;
    }

    // The top bit selects the form. Clear, the low 16 bits are a numeric id; set, the other 31
    // bits are the tree offset of a counted UTF-16 string.
    bool ReadName(uint32_t field, ResourceId *id) {
        if (!(field & 0x80000000u)) {
            *id = ResourceId(uint16_t(field & 0xFFFF));
            return true;
        }
        size_t at = 0;
        uint16_t length = 0;
        if (!TreeOffset(field & 0x7FFFFFFFu, 2, &at, "name")) return false;
        in_.U16(at, &length);
        // Checked a second time now that the length is known: 4 characters need 2 + 8 = 10 bytes.
        // The loop below relies on this.
        if (!TreeOffset(field & 0x7FFFFFFFu, 2u + 2u * length, &at, "name")) return false;
        std::u16string units;
        for (uint16_t i = 0; i < length; ++i) {
            uint16_t unit = 0;
            in_.U16(at + 2 + 2 * size_t(i), &unit);
            units.push_back(char16_t(unit));
        }
        *id = ResourceId(NarrowUtf16(units));
        return true;
    }

    // depth 0: types, 1: names, 2: languages. partial carries the levels above.
    bool ReadDirectory(size_t offset, int depth, const Resource &partial) {
        uint16_t named = 0, numbered = 0;
        // The directory header is 16 bytes, with its two entry counts in the last four; the 8-byte
        // entries follow, named ones before numbered ones.
        if (!in_.U16(offset + 12, &named) || !in_.U16(offset + 14, &numbered))
            return Fail("resource directory at " + HexOffset(offset) + " is truncated");
        const size_t entries = size_t(named) + numbered;
        if (!in_.Has(offset + 16, entries * 8))
            return Fail("resource directory at " + HexOffset(offset) + " lists " + std::to_string(entries) +
                        " entries that run past the end of the file");
        for (size_t i = 0; i < entries; ++i) {
            const size_t at = offset + 16 + i * 8;
            uint32_t nameField = 0, target = 0;
            in_.U32(at, &nameField);
            in_.U32(at + 4, &target);
            // Each entry starts from a fresh copy of the levels above, so nothing carries over
            // from its siblings.
            Resource next = partial;
            ResourceId id;
            if (!ReadName(nameField, &id)) return false;
            if (depth == 0) next.type = id;
            else if (depth == 1) next.name = id;
            else next.language = uint16_t(nameField & 0xFFFF);
            const bool isDirectory = (target & 0x80000000u) != 0;
            if (depth < 2) {
                if (!isDirectory)
                    return Fail("resource " + ResourceTypeText(next.type) + (depth ? " " + next.name.Text() : "") +
                                ": expected a subdirectory at level " + std::to_string(depth + 1) + ", found data");
                size_t sub = 0;
                // The top bit only marks a subdirectory and is masked off to get the offset; the
                // 16 bytes asked for are the header that the recursive call reads.
                if (!TreeOffset(target & 0x7FFFFFFFu, 16, &sub, "subdirectory")) return false;
                if (!ReadDirectory(sub, depth + 1, next)) return false;
                continue;
            }
            if (isDirectory)
                return Fail("resource " + ResourceTypeText(next.type) + " " + next.name.Text() +
                            ": language level holds a subdirectory, not data");
            size_t dataEntry = 0;
            // The data entry itself is addressed relative to the tree, but the address it holds is
            // an RVA. That is why the next lookup goes through FileOffset, and why the data may
            // lie outside the resource directory.
            if (!TreeOffset(target, 16, &dataEntry, "data entry")) return false;
            uint32_t dataRva = 0, dataSize = 0;
            in_.U32(dataEntry, &dataRva);
            in_.U32(dataEntry + 4, &dataSize);
            size_t file = 0;
            if (!FileOffset(dataRva, dataSize, &file))
                return Fail("resource " + ResourceTypeText(next.type) + " " + next.name.Text() + ": its " +
                            std::to_string(dataSize) + " bytes at RVA " + HexOffset(dataRva) + " are not in the file");
            if (found_.size() >= kMaxResources)
                return Fail("resource directory lists more than " + std::to_string(kMaxResources) + " resources");
            // Both limits are tested before the bytes are copied, so an oversized resource is
            // refused without allocating memory for it. The 64-bit sum cannot overflow, as it is
            // checked after every 32-bit addition.
            totalBytes_ += dataSize;
            if (totalBytes_ > kMaxResourceBytes)
                return Fail("resource data adds up to more than " + std::to_string(kMaxResourceBytes >> 20) + " MiB");
            next.bytes.assign(in_.Data() + file, in_.Data() + file + dataSize);
            found_.push_back(std::move(next));
        }
        return true;
    }

    // Held by reference, so the ByteReader must outlive this object; ReadPeResources keeps both on
    // its stack.
    const ByteReader &in_;
    std::string origin_;
    std::string error_;
    // In section table order; if ranges overlap, FileOffset uses the first that fits.
    std::vector<Section> sections_;
    uint32_t resourceRva_ = 0;
    uint32_t resourceSize_ = 0;
    // File offset of the tree's root, set by Read before the first TreeOffset call, which adds it
    // to each relative offset.
    size_t rootOffset_ = 0;
    uint64_t totalBytes_ = 0;
    std::vector<Resource> found_;
};

}  // namespace

bool ReadPeResources(const uint8_t *data, size_t size, const std::string &origin, ResourceSet *set, std::string *error) {
    ByteReader in(data, size);
    PeResourceReader reader(in, origin);
    return reader.Read(set, error);
}

}  // namespace vx
