// Bounds-checked little-endian reads over a byte buffer. Every module file
// the host reads comes from outside, so no offset is trusted before it is
// checked against the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

class ByteReader {
public:
    ByteReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t Size() const { return size_; }
    const uint8_t *Data() const { return data_; }
    // True when [offset, offset + length) lies inside the buffer (no overflow).
    bool Has(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }

    bool U8(size_t offset, uint8_t *value) const {
        if (!Has(offset, 1)) return false;
        *value = data_[offset];
        return true;
    }
    bool U16(size_t offset, uint16_t *value) const {
        if (!Has(offset, 2)) return false;
        *value = uint16_t(data_[offset] | (data_[offset + 1] << 8));
        return true;
    }
    bool U32(size_t offset, uint32_t *value) const {
        if (!Has(offset, 4)) return false;
        *value = uint32_t(data_[offset]) | (uint32_t(data_[offset + 1]) << 8) | (uint32_t(data_[offset + 2]) << 16) |
                 (uint32_t(data_[offset + 3]) << 24);
        return true;
    }
    bool U64(size_t offset, uint64_t *value) const {
        uint32_t low = 0, high = 0;
        if (!U32(offset, &low) || !U32(offset + 4, &high)) return false;
        *value = (uint64_t(high) << 32) | low;
        return true;
    }

private:
    const uint8_t *data_;
    size_t size_;
};

// "0x1a2b" for error messages about offsets.
std::string HexOffset(size_t offset);

// UTF-16 code units as 8-bit text: units below 256 are kept (Latin-1), others become '?'.
std::string NarrowUtf16(const std::u16string &units);

}  // namespace vx
