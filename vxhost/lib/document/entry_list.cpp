/*
 * Keeps entries sorted by the text of their names: look-ups, changes and removals here start from
 * one binary search, then Find compares text while Set and Erase compare the name's address.
 */
#include "document/entry_list.h"

#include <algorithm>
#include <stdexcept>

namespace vx {

const EntryList::Entry *EntryList::LowerBound(std::string_view name) const {
    return std::lower_bound(entries_.data(), entries_.data() + entries_.size(), name,
                            [](const Entry &entry, std::string_view wanted) { return *entry.name < wanted; });
}

const DictionaryValue *EntryList::Find(std::string_view name) const {
    const Entry *found = LowerBound(name);
    return found != entries_.data() + entries_.size() && *found->name == name ? &found->value : nullptr;
}

const DictionaryValue &EntryList::at(std::string_view name) const {
    const DictionaryValue *found = Find(name);
    if (!found) throw std::out_of_range("no entry \"" + std::string(name) + "\"");
    return *found;
}

void EntryList::Set(const std::string *name, DictionaryValue value) {
    const size_t at = size_t(LowerBound(*name) - entries_.data());
    // With "a" and "c" present, setting "b" gives at = 1, so it goes between them and the order
    // stays searchable. Equal text at another address would add a second entry, so name must be
    // the interned copy.
    if (at < entries_.size() && entries_[at].name == name)
        entries_[at].value = std::move(value);
    else
        entries_.insert(entries_.begin() + std::ptrdiff_t(at), Entry{name, std::move(value)});
}

bool EntryList::Erase(const std::string *name) {
    const size_t at = size_t(LowerBound(*name) - entries_.data());
    // For a name after every entry, at equals the size, so that test must come first.
    if (at == entries_.size() || entries_[at].name != name) return false;
    entries_.erase(entries_.begin() + std::ptrdiff_t(at));
    return true;
}

std::map<std::string, DictionaryValue> EntryList::ToMap() const {
    std::map<std::string, DictionaryValue> map;
    // Entries come in ascending order, so the end hint spares a search.
    for (const Entry &entry : entries_) map.emplace_hint(map.end(), *entry.name, entry.value);
    return map;
}

bool operator==(const EntryList &a, const EntryList &b) {
    return std::equal(a.entries_.begin(), a.entries_.end(), b.entries_.begin(), b.entries_.end(),
                      [](const EntryList::Entry &x, const EntryList::Entry &y) {
                          // Text is compared only when addresses differ. Values must also hold the
                          // same type: int32_t 1 is not equal to float 1.
                          return (x.name == y.name || *x.name == *y.name) && x.value == y.value;
                      });
}

}  // namespace vx
