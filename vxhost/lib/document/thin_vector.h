// A vector of plain values that takes one pointer in its owner: the size and
// capacity sit in front of the elements, in the same allocation. Arts hold
// their children and anchors in these, and a drawing holds millions of arts,
// most of them with an empty list of one or the other. On 64-bit builds a
// single element of at most 4 bytes sits in place of the pointer, with no
// allocation: the group that shows a live-effect result has one child.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace vx {

template <class T>
class ThinVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    using value_type = T;
    using iterator = T *;
    using const_iterator = const T *;
    using size_type = size_t;

    ThinVector() = default;
    ThinVector(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
    explicit ThinVector(const std::vector<T> &values) { Assign(values.data(), values.size()); }
    ThinVector(const ThinVector &other) { Assign(other.data(), other.size()); }
    ThinVector(ThinVector &&other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        std::memset(other.raw_, 0, sizeof raw_);
    }
    ThinVector &operator=(const ThinVector &other) {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    ThinVector &operator=(ThinVector &&other) noexcept {
        unsigned char mine[sizeof raw_];
        std::memcpy(mine, raw_, sizeof raw_);
        std::memcpy(raw_, other.raw_, sizeof raw_);
        std::memcpy(other.raw_, mine, sizeof raw_);
        return *this;
    }
    ThinVector &operator=(std::initializer_list<T> values) {
        Assign(values.begin(), values.size());
        return *this;
    }
    ThinVector &operator=(const std::vector<T> &values) {
        Assign(values.data(), values.size());
        return *this;
    }
    ~ThinVector() { Release(); }

    size_t size() const {
        if (HoldsOne()) return 1;
        const Header *block = Block();
        return block ? block->size : 0;
    }
    size_t capacity() const {
        if (HoldsOne()) return 1;
        const Header *block = Block();
        return block ? block->capacity : 0;
    }
    bool empty() const { return size() == 0; }
    T *data() { return const_cast<T *>(std::as_const(*this).data()); }
    const T *data() const {
        if (HoldsOne()) return reinterpret_cast<const T *>(raw_ + kOneAt);
        const Header *block = Block();
        return block ? Elements(block) : nullptr;
    }
    T *begin() { return data(); }
    T *end() { return data() + size(); }
    const T *begin() const { return data(); }
    const T *end() const { return data() + size(); }
    T &operator[](size_t i) { return data()[i]; }
    const T &operator[](size_t i) const { return data()[i]; }
    const T &at(size_t i) const {
        if (i >= size()) throw std::out_of_range("ThinVector::at");
        return data()[i];
    }
    T &front() { return data()[0]; }
    const T &front() const { return data()[0]; }
    T &back() { return data()[size() - 1]; }
    const T &back() const { return data()[size() - 1]; }

    // Exactly count elements of room (never less than the size).
    void reserve(size_t count) {
        if (count > capacity()) Reallocate(count);
    }
    // New elements are zeroed.
    void resize(size_t count) {
        const size_t had = size();
        if (count == had) return;
        if (count == 0) return clear();
        if (had == 0 && count == 1 && kCanHoldOne) return SetOne(T{});
        if (count > capacity()) Reallocate(count);
        if (count > had) std::memset(static_cast<void *>(data() + had), 0, (count - had) * sizeof(T));
        SetSize(count);
    }
    void push_back(const T &value) { insert(end(), value); }
    iterator insert(const_iterator position, const T &value) {
        const size_t at = size_t(position - begin());
        const T copy = value;  // value may lie in this vector
        const size_t had = size();
        if (had == 0 && kCanHoldOne) {
            SetOne(copy);
            return data();
        }
        if (had == capacity()) Reallocate(std::max<size_t>(4, capacity() * 2));
        T *first = data();
        std::memmove(static_cast<void *>(first + at + 1), first + at, (had - at) * sizeof(T));
        first[at] = copy;
        SetSize(had + 1);
        return first + at;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator from, const_iterator to) {
        const size_t at = size_t(from - begin()), count = size_t(to - from), had = size();
        if (count == 0) return begin() + at;
        if (count >= had) {
            clear();
            return end();
        }
        T *first = data();
        std::memmove(static_cast<void *>(first + at), first + at + count, (had - at - count) * sizeof(T));
        SetSize(had - count);
        return first + at;
    }
    // Empties the vector and gives its room back.
    void clear() { Release(); }

    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
    explicit operator std::vector<T>() const { return ToVector(); }

    friend bool operator==(const ThinVector &a, const ThinVector &b) { return Same(a.data(), a.size(), b.data(), b.size()); }
    friend bool operator==(const ThinVector &a, const std::vector<T> &b) { return Same(a.data(), a.size(), b.data(), b.size()); }
    friend bool operator==(const std::vector<T> &a, const ThinVector &b) { return b == a; }
    friend bool operator!=(const ThinVector &a, const ThinVector &b) { return !(a == b); }
    friend bool operator!=(const ThinVector &a, const std::vector<T> &b) { return !(a == b); }
    friend bool operator!=(const std::vector<T> &a, const ThinVector &b) { return !(b == a); }

private:
    struct alignas(std::max(alignof(T), alignof(uint32_t))) Header {
        uint32_t size;
        uint32_t capacity;
    };
    static_assert(sizeof(Header) % alignof(T) == 0, "elements start aligned after the header");
    // One element in place: the first byte's lowest bit is set (an allocation's address,
    // aligned, never has it) and the element follows the first 4 bytes.
    static constexpr size_t kOneAt = 4;
    static constexpr bool kCanHoldOne = sizeof(Header *) == 8 && sizeof(T) <= 4;
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
    static_assert(!kCanHoldOne || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "the mark of an element in place is the pointer's lowest byte");
#endif

    static T *Elements(Header *block) { return reinterpret_cast<T *>(block + 1); }
    static const T *Elements(const Header *block) { return reinterpret_cast<const T *>(block + 1); }
    static bool Same(const T *a, size_t na, const T *b, size_t nb) { return na == nb && std::equal(a, a + na, b); }

    bool HoldsOne() const { return kCanHoldOne && (raw_[0] & 1u); }
    Header *Block() const {
        Header *block;
        std::memcpy(&block, raw_, sizeof block);
        return block;
    }
    void SetBlock(Header *block) { std::memcpy(raw_, &block, sizeof block); }
    void SetOne(const T &value) {
        Release();
        raw_[0] = 1;
        std::memcpy(raw_ + kOneAt, &value, sizeof(T));
    }
    // count is at most the capacity, and not 0 or 1 while one element is in place.
    void SetSize(size_t count) {
        if (HoldsOne()) return;
        Block()->size = uint32_t(count);
    }

    void Assign(const T *values, size_t count) {
        if (count == 0) return clear();
        if (count == 1 && kCanHoldOne) return SetOne(values[0]);
        if (HoldsOne() || count > capacity()) {
            Release();
            Reallocate(count);
        }
        Header *block = Block();
        std::memcpy(static_cast<void *>(Elements(block)), values, count * sizeof(T));
        block->size = uint32_t(count);
    }
    // Moves the elements to a block of exactly count elements' room.
    void Reallocate(size_t count) {
        if (count > UINT32_MAX) throw std::bad_alloc();
        auto *block = static_cast<Header *>(::operator new(sizeof(Header) + count * sizeof(T)));
        block->capacity = uint32_t(count);
        if (HoldsOne()) {
            block->size = 1;
            std::memcpy(static_cast<void *>(Elements(block)), raw_ + kOneAt, sizeof(T));
        } else if (const Header *old = Block()) {
            block->size = std::min(old->size, uint32_t(count));
            std::memcpy(static_cast<void *>(Elements(block)), Elements(old), block->size * sizeof(T));
        } else {
            block->size = 0;
        }
        Release();
        SetBlock(block);
    }
    void Release() {
        if (!HoldsOne()) ::operator delete(Block());
        std::memset(raw_, 0, sizeof raw_);
    }

    // A Header pointer, or one element in place (see HoldsOne); all zero when empty.
    alignas(Header *) unsigned char raw_[sizeof(Header *)] = {};
};

}  // namespace vx
