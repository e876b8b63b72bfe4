// The entries of one dictionary: a small flat list in order of key name, each
// entry under the store's own copy of its key's name. The store hands out one
// copy per name, so a read finds its entry by the copy's address, without
// comparing any text; listing goes in order of name, which is the order every
// output that shows entries (the SVG, the JSON report) has always had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vx {

using DictionaryValue = std::variant<int32_t, float, bool, std::string>;

class EntryList {
public:
    struct Entry {
        const std::string *name;  // the store's interned key name: one address per name
        DictionaryValue value;
    };

    // Iterates (name, value) pairs in order of name, as a map by name would.
    class const_iterator {
    public:
        using value_type = std::pair<const std::string &, const DictionaryValue &>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        explicit const_iterator(const Entry *at) : at_(at) {}
        value_type operator*() const { return {*at_->name, at_->value}; }
        const_iterator &operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator &other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator &other) const { return at_ != other.at_; }

    private:
        const Entry *at_ = nullptr;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(entries_.data()); }
    const_iterator end() const { return const_iterator(entries_.data() + entries_.size()); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The value under an interned name (the store's copy), or null.
    const DictionaryValue *FindInterned(const std::string *name) const {
        // A dictionary holds a handful of entries: one address compare each.
        if (entries_.size() <= kScanned) [[likely]] {
            for (const Entry &entry : entries_)
                if (entry.name == name) return &entry.value;
            return nullptr;
        }
        const Entry *found = LowerBound(*name);
        return found != entries_.data() + entries_.size() && found->name == name ? &found->value : nullptr;
    }
    // The value under a name given as text (for tools and tests that hold names, not keys), or null.
    const DictionaryValue *Find(std::string_view name) const;
    size_t count(std::string_view name) const { return Find(name) ? 1 : 0; }
    // The value under name; std::out_of_range without one.
    const DictionaryValue &at(std::string_view name) const;

    // Sets the entry under an interned name, in its place by name.
    void Set(const std::string *name, DictionaryValue value);
    // False when there was no entry under name.
    bool Erase(const std::string *name);
    void clear() { entries_.clear(); }

    // The entries as a map by name, for callers that edit a copy freely.
    std::map<std::string, DictionaryValue> ToMap() const;

    // The same names with the same values.
    friend bool operator==(const EntryList &a, const EntryList &b);
    friend bool operator!=(const EntryList &a, const EntryList &b) { return !(a == b); }

private:
    static constexpr size_t kScanned = 12;
    // The first entry whose name is not before name.
    const Entry *LowerBound(std::string_view name) const;

    std::vector<Entry> entries_;  // in order of name
};

}  // namespace vx
