// A vector of plain values that takes one pointer in its owner: the size and
// capacity sit in front of the elements, in the same allocation. Arts hold
// their children and anchors in these, and a drawing holds millions of arts,
// most of them with an empty list of one or the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>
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
    ThinVector(ThinVector &&other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    ThinVector &operator=(const ThinVector &other) {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    ThinVector &operator=(ThinVector &&other) noexcept {
        std::swap(block_, other.block_);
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

    size_t size() const { return block_ ? block_->size : 0; }
    size_t capacity() const { return block_ ? block_->capacity : 0; }
    bool empty() const { return size() == 0; }
    T *data() { return block_ ? Elements(block_) : nullptr; }
    const T *data() const { return block_ ? Elements(block_) : nullptr; }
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
        if (count > capacity()) Reallocate(count);
        if (count > had) std::memset(static_cast<void *>(data() + had), 0, (count - had) * sizeof(T));
        block_->size = uint32_t(count);
    }
    void push_back(const T &value) { insert(end(), value); }
    iterator insert(const_iterator position, const T &value) {
        const size_t at = size_t(position - begin());
        const T copy = value;  // value may lie in this vector
        if (size() == capacity()) Reallocate(std::max<size_t>(4, capacity() * 2));
        T *first = data();
        std::memmove(static_cast<void *>(first + at + 1), first + at, (size() - at) * sizeof(T));
        first[at] = copy;
        ++block_->size;
        return first + at;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator from, const_iterator to) {
        const size_t at = size_t(from - begin()), count = size_t(to - from);
        if (count == 0) return begin() + at;
        T *first = data();
        std::memmove(static_cast<void *>(first + at), first + at + count, (size() - at - count) * sizeof(T));
        block_->size -= uint32_t(count);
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
    static T *Elements(Header *block) { return reinterpret_cast<T *>(block + 1); }
    static const T *Elements(const Header *block) { return reinterpret_cast<const T *>(block + 1); }
    static bool Same(const T *a, size_t na, const T *b, size_t nb) { return na == nb && std::equal(a, a + na, b); }

    void Assign(const T *values, size_t count) {
        if (count == 0) return clear();
        if (count > capacity()) {
            Release();
            Reallocate(count);
        }
        std::memcpy(static_cast<void *>(data()), values, count * sizeof(T));
        block_->size = uint32_t(count);
    }
    void Reallocate(size_t count) {
        if (count > UINT32_MAX) throw std::bad_alloc();
        auto *block = static_cast<Header *>(::operator new(sizeof(Header) + count * sizeof(T)));
        block->capacity = uint32_t(count);
        block->size = uint32_t(std::min(size(), count));
        if (block_) std::memcpy(static_cast<void *>(Elements(block)), data(), block->size * sizeof(T));
        Release();
        block_ = block;
    }
    void Release() {
        ::operator delete(block_);
        block_ = nullptr;
    }

    Header *block_ = nullptr;
};

}  // namespace vx
