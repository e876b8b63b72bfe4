// An art's name in 16 bytes: names of up to 14 bytes (most SVG ids) sit in
// place, longer ones on the heap. A drawing holds millions of arts, most of
// them with a short name or none.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

// Holds a text of any length in 16 bytes, with the last byte, tag_, saying how to read the other
// 15: a value up to 14 is the length of text kept in local_, and kHeapTag means local_ holds the
// pointer and size of a heap block the object owns. Reading goes through view() or c_str(), which
// branch on that tag, and assignment goes through Assign, which releases the old text before Set
// writes the new. Set frees nothing itself, so it may run only on a new or released object. Copies
// get a block of their own, while moves take over the bytes and clear the source.
class ArtName {
public:
    ArtName() { Clear(); }
    ArtName(std::string_view text) { Set(text); }
    ArtName(const std::string &text) { Set(text); }
    ArtName(const char *text) { Set(text ? std::string_view(text) : std::string_view()); }
    ArtName(const ArtName &other) { Set(other.view()); }
    ArtName(ArtName &&other) noexcept {
        // The bytes can be copied whole because nothing in them points into the object itself.
        // Clearing other afterwards leaves one owner for a heap block; without it both destructors
        // would delete it.
        std::memcpy(static_cast<void *>(this), &other, sizeof *this);
        other.Clear();
    }
    ArtName &operator=(const ArtName &other) {
        if (this != &other) Assign(other.view());
        return *this;
    }
    ArtName &operator=(ArtName &&other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(static_cast<void *>(this), &other, sizeof *this);
            other.Clear();
        }
        return *this;
    }
    ArtName &operator=(std::string_view text) { return Assign(text); }
    ArtName &operator=(const std::string &text) { return Assign(text); }
    ArtName &operator=(const char *text) { return Assign(text ? std::string_view(text) : std::string_view()); }
    ~ArtName() { Release(); }

    std::string_view view() const { return OnHeap() ? std::string_view(HeapText(), HeapSize()) : std::string_view(local_, tag_); }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    operator std::string() const { return str(); }
    // For a name in place the pointer is into this object, so it goes stale when the object moves,
    // as in a growing vector, and not just when the name changes.
    const char *c_str() const { return OnHeap() ? HeapText() : local_; }
    const char *data() const { return c_str(); }
    size_t size() const { return OnHeap() ? HeapSize() : tag_; }
    bool empty() const { return size() == 0; }

    friend bool operator==(const ArtName &a, const ArtName &b) { return a.view() == b.view(); }
    friend bool operator==(const ArtName &a, std::string_view b) { return a.view() == b; }
    friend bool operator==(std::string_view a, const ArtName &b) { return a == b.view(); }
    friend bool operator==(const ArtName &a, const std::string &b) { return a.view() == b; }
    friend bool operator==(const std::string &a, const ArtName &b) { return a == b.view(); }
    friend bool operator==(const ArtName &a, const char *b) { return a.view() == b; }
    friend bool operator!=(const ArtName &a, const ArtName &b) { return !(a == b); }
    friend bool operator!=(const ArtName &a, std::string_view b) { return !(a == b); }
    friend bool operator!=(const ArtName &a, const std::string &b) { return !(a == b); }
    friend bool operator!=(const ArtName &a, const char *b) { return !(a == b); }
    friend std::string operator+(const std::string &a, const ArtName &b) { return a + std::string(b.view()); }
    friend std::string operator+(const char *a, const ArtName &b) { return a + std::string(b.view()); }
    friend std::string operator+(const ArtName &a, const std::string &b) { return a.str() + b; }
    friend std::string operator+(const ArtName &a, const char *b) { return a.str() + b; }
    friend std::ostream &operator<<(std::ostream &out, const ArtName &name) { return out << name.view(); }

private:
    static constexpr uint8_t kLocalRoom = 14;  // bytes of text in place, before the terminating 0
    // Lengths in place stop at 14, so this value can't be mistaken for one.
    static constexpr uint8_t kHeapTag = 0xFF;

    bool OnHeap() const { return tag_ == kHeapTag; }
    // A name on the heap keeps its pointer and its size (below 4 GiB: names come from files
    // under the input limit) in the first bytes of local_.
    char *HeapText() const {
        // Copied out with memcpy because local_ is a char array: reading it through a char **
        // would break the aliasing rules.
        char *text;
        std::memcpy(&text, local_, sizeof text);
        return text;
    }
    uint32_t HeapSize() const {
        uint32_t size;
        std::memcpy(&size, local_ + sizeof(char *), sizeof size);
        return size;
    }
    // Forgets the text without freeing it, which is right for a new object or one whose block has
    // been moved away; Release is the one that frees.
    void Clear() {
        local_[0] = '\0';
        tag_ = 0;
    }
    void Release() {
        if (OnHeap()) delete[] HeapText();
        Clear();
    }
    void Set(std::string_view text) {
        // A 14-byte name fills local_[0] to local_[13] and its 0 goes in local_[14], the last
        // byte; a 15-byte name goes to the heap.
        if (text.size() <= kLocalRoom) {
            std::memcpy(local_, text.data(), text.size());
            local_[text.size()] = '\0';
            tag_ = uint8_t(text.size());
            return;
        }
        if (text.size() > UINT32_MAX) throw std::length_error("an art's name of 4 GiB or more");
        const auto size = uint32_t(text.size());
        // Allocated before a member is written, so if this throws during Assign the name is left
        // empty, not pointing at the released block.
        char *copy = new char[size_t(size) + 1];
        std::memcpy(copy, text.data(), size);
        copy[size] = '\0';
        std::memcpy(local_, &copy, sizeof copy);
        std::memcpy(local_ + sizeof copy, &size, sizeof size);
        tag_ = kHeapTag;
    }
    ArtName &Assign(std::string_view text) {
        const char *own = c_str();
        // Catches an assignment from part of the name itself, such as its own view without the
        // first three characters: Release would destroy that text before Set could read it.
        if (text.data() >= own && text.data() <= own + size()) {
            ArtName copy(text);  // text lies in this name
            return *this = std::move(copy);
        }
        Release();
        Set(text);
        return *this;
    }

    alignas(8) char local_[kLocalRoom + 1];
    uint8_t tag_;  // the length of a name in place, or kHeapTag
};
static_assert(sizeof(ArtName) == 16, "an art's name takes 16 bytes");

}  // namespace vx
