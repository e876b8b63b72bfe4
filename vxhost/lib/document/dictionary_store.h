// The host's dictionaries: typed entries (integer, real, boolean, string)
// under keys made from names. Dictionaries and keys are host references
// with the usual stale checks; a key is the same reference for the same name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/handle_table.h"
#include "core/host.h"
#include "core/status.h"
#include "document/entry_list.h"

namespace vx {

enum class EntryType { Integer, Real, Boolean, String };
const char *EntryTypeName(EntryType type);
inline EntryType TypeOf(const DictionaryValue &value) { return EntryType(value.index()); }

// Names the owner of a dictionary when a message needs it, so that the millions of dictionaries
// of a large drawing hold no text of their own.
class DictionaryOwner {
public:
    virtual ~DictionaryOwner() = default;
    virtual std::string OwnerLabel(uint32_t tag) const = 0;
};

struct Dictionary {
    // Who it belongs to, for messages ("instance 3 parameters"): a text of its own (only where
    // given), or who names the owner, with the tag it was given.
    std::unique_ptr<const std::string> owner;
    const DictionaryOwner *ownerSource = nullptr;
    uint32_t ownerTag = 0;
    EntryList entries;  // in order of key name

    std::string OwnerText() const {
        return ownerSource ? ownerSource->OwnerLabel(ownerTag) : owner ? *owner : std::string();
    }
};

class DictionaryStore : public HostService {
public:
    DictionaryStore() = default;
    DictionaryStore(const DictionaryStore &) = delete;
    DictionaryStore &operator=(const DictionaryStore &) = delete;
    // The journal points at the key names (KeyForName's records): it keeps copies of them now.
    ~DictionaryStore() override;

    VxRef NewDictionary(std::string owner = {});
    // A dictionary whose owner is named by source (which outlives it) from tag.
    VxRef NewDictionary(const DictionaryOwner &source, uint32_t tag);
    // A copy of every entry of source, owned by owner.
    VxRef Duplicate(VxRef source, std::string owner);
    bool Dispose(VxRef dictionary);

    Dictionary *Find(VxRef dictionary, Status *status = nullptr);
    const Dictionary *Find(VxRef dictionary, Status *status = nullptr) const;

    // 0 for a null or empty name. interned, when given, is set to the store's own copy of the
    // name (null-terminated, it lives as long as the store), or null with no key.
    VxRef KeyForName(std::string_view name, const char **interned = nullptr);
    // The same for a C string, as the suite gets it. A module asks for its keys with the same
    // literals call after call: those are found by the text's address, and the text is still
    // compared, so a buffer used again for another name finds that name's key.
    VxRef KeyForText(const char *name, const char **interned);
    // The key's name, or null when key is not a live key reference.
    const std::string *KeyName(VxRef key, Status *status = nullptr) const;

    // The entry under key in dictionary: 0 with *value set, kHostErrMissingKey without one, or
    // the code of a refused reference (Read says why). Makes no text on the everyday answers.
    VxErr Look(VxRef dictionary, VxRef key, const DictionaryValue **value) const {
        const Dictionary *dict = dictionaries_.Get(dictionary);
        const std::string *name = keys_.Get(key);
        if (!dict || !name) [[unlikely]]
            return RefusalCode(dictionary, key);
        *value = dict->entries.FindInterned(name);
        return *value ? 0 : kHostErrMissingKey;
    }

    // Typed access. Read: kHostErrMissingKey without an entry (with no sentence: a
    // missing entry is an everyday answer, see MissingEntryProblem), kHostErrWrongType
    // when the entry holds another type; *value untouched on error.
    Status Read(VxRef dictionary, VxRef key, EntryType type, DictionaryValue *value) const;
    Status Write(VxRef dictionary, VxRef key, DictionaryValue value);
    Status Delete(VxRef dictionary, VxRef key);
    // The sentence for a missing entry: "dictionary#3.1 (owner) has no entry "name"".
    std::string MissingEntryProblem(VxRef dictionary, VxRef key) const;

    size_t LiveDictionaries() const { return dictionaries_.Live(); }

private:
    VxErr RefusalCode(VxRef dictionary, VxRef key) const;

    HandleTable<Dictionary> dictionaries_{RefKind::Dictionary};
    HandleTable<std::string> keys_{RefKind::DictKey};
    // Views into the key table's own names, which live as long as the store.
    std::unordered_map<std::string_view, VxRef> keyByName_;
    // Names lately asked for, by the address of the caller's text.
    struct RecentName {
        const char *caller = nullptr;
        const char *interned = nullptr;
        VxRef key = 0;
    };
    RecentName recent_[64][2];  // sets by the top 6 bits of the address's hash, two names each
    // KeyForText for a name not found among the recent ones of its set.
    VxRef KeyForNewText(const char *name, const char **interned, RecentName *set);
    // Key names are a few characters long: a loop here is quicker than a call to strcmp.
    static bool SameText(const char *a, const char *b) {
        while (*a == *b) {
            if (*a == '\0') return true;
            ++a;
            ++b;
        }
        return false;
    }
};

// Inline: every Go Live asks for its keys here.
inline VxRef DictionaryStore::KeyForText(const char *name, const char **interned) {
    // Fibonacci hashing of the address: literals a few bytes apart fall in different sets; two
    // names to a set, the one found or made last first.
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(name));
    RecentName *set = recent_[(address * 0x9E3779B97F4A7C15ull) >> 58];
    for (int way = 0; way < 2; ++way)
        if (set[way].caller == name && name && SameText(name, set[way].interned)) [[likely]] {
            *interned = set[way].interned;
            return set[way].key;
        }
    return KeyForNewText(name, interned, set);
}

}  // namespace vx
