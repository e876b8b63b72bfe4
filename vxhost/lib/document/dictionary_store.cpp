/*
 * Makes, copies and disposes of dictionaries and reads and changes their typed entries, resolving
 * both dictionaries and keys through handle tables. A name first becomes a key through KeyForName,
 * which keeps a single string per name; Read, Write and Delete then turn the key back into that
 * string and hand its pointer to the entry list. The dictionary is checked before the key, so when
 * both are refused the error is the dictionary's. Messages are put together from DescribeRef and
 * the owner's text when there is one.
 */
#include "document/dictionary_store.h"

namespace vx {

const char *EntryTypeName(EntryType type) {
    switch (type) {
        case EntryType::Integer: return "integer";
        case EntryType::Real: return "real";
        case EntryType::Boolean: return "boolean";
        case EntryType::String: return "string";
    }
    return "unknown";
}

DictionaryStore::~DictionaryStore() {
    // A destructor's body runs before its members are destroyed, so the key names the journal
    // points at still exist here. The host may already be gone, hence the test.
    if (Host::Exists()) Host::Current().journal().KeepLastingTexts();
}

VxRef DictionaryStore::NewDictionary(std::string owner) {
    auto dictionary = std::make_unique<Dictionary>();
    if (!owner.empty()) dictionary->owner = std::make_unique<const std::string>(std::move(owner));
    return dictionaries_.Add(std::move(dictionary));
}

VxRef DictionaryStore::NewDictionary(const DictionaryOwner &source, uint32_t tag) {
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->ownerSource = &source;
    dictionary->ownerTag = tag;
    return dictionaries_.Add(std::move(dictionary));
}

// The copy doesn't take over the source's owner: with an empty owner it has none, and messages
// show its reference alone. A refused source gives 0.
VxRef DictionaryStore::Duplicate(VxRef source, std::string owner) {
    const Dictionary *original = Find(source);
    if (!original) return 0;
    auto copy = std::make_unique<Dictionary>();
    copy->entries = original->entries;
    if (!owner.empty()) copy->owner = std::make_unique<const std::string>(std::move(owner));
    return dictionaries_.Add(std::move(copy));
}

bool DictionaryStore::Dispose(VxRef dictionary) { return dictionaries_.Remove(dictionary); }

Dictionary *DictionaryStore::Find(VxRef dictionary, Status *status) {
    return const_cast<Dictionary *>(static_cast<const DictionaryStore *>(this)->Find(dictionary, status));
}

const Dictionary *DictionaryStore::Find(VxRef dictionary, Status *status) const {
    return dictionaries_.Get(dictionary, status);
}

VxRef DictionaryStore::KeyForName(std::string_view name, const char **interned) {
    if (interned) *interned = nullptr;
    if (name.empty()) return 0;
    auto it = keyByName_.find(name);
    if (it == keyByName_.end()) {
        auto kept = std::make_unique<std::string>(name);
        // The map's key must view the kept string, not the caller's text, which may vanish after
        // the call. Moving the unique_ptr into the table leaves the string where it is, so the
        // view stays good.
        const std::string_view view = *kept;
        const VxRef key = keys_.Add(std::move(kept));
        // Leaves before the map is touched, so no name is mapped to a key that was not made.
        if (key == 0) return 0;
        it = keyByName_.emplace(view, key).first;
    }
    if (interned) *interned = it->first.data();  // a view of the key table's own string
    return it->second;
}

// Unlike KeyForName, this needs interned to be non-null. Null and empty names get key 0 and are
// not remembered.
VxRef DictionaryStore::KeyForNewText(const char *name, const char **interned, RecentName *set) {
    const VxRef key = name ? KeyForName(name, interned) : (*interned = nullptr, VxRef(0));
    if (key != 0) {
        // The newer name moves back before it is overwritten, and the older one drops out: a set
        // holding B, A becomes C, B after C.
        set[1] = set[0];
        set[0] = RecentName{name, *interned, key};
    }
    return key;
}

const std::string *DictionaryStore::KeyName(VxRef key, Status *status) const { return keys_.Get(key, status); }

static std::string Describe(const Dictionary &dictionary, VxRef ref) {
    const std::string owner = dictionary.OwnerText();
    return owner.empty() ? DescribeRef(ref) : DescribeRef(ref) + " (" + owner + ")";
}

VxErr DictionaryStore::RefusalCode(VxRef dictionary, VxRef key) const {
    const HandleTable<Dictionary>::Found dict = dictionaries_.Find(dictionary);
    return dict.object ? keys_.Find(key).error : dict.error;
}

Status DictionaryStore::Read(VxRef dictionary, VxRef key, EntryType type, DictionaryValue *value) const {
    // Live references take the short way; only a refused one goes through the look-ups that say why.
    const Dictionary *dict = dictionaries_.Get(dictionary);
    const std::string *name = keys_.Get(key);
    if (!dict || !name) [[unlikely]] {
        Status status;
        // The || stops at the first refusal, so status keeps the dictionary's reason and isn't
        // overwritten by the key's.
        if (!Find(dictionary, &status) || !KeyName(key, &status)) return status;
    }
    const DictionaryValue *found = dict->entries.FindInterned(name);
    if (!found) return Status::Fail(kHostErrMissingKey, {});
    // The types must match exactly: an integer entry asked for as a real is refused, not
    // converted.
    if (TypeOf(*found) != type)
        return Status::Fail(kHostErrWrongType, "entry \"" + *name + "\" of " + Describe(*dict, dictionary) +
                                                   " is a " + EntryTypeName(TypeOf(*found)) + ", not a " +
                                                   EntryTypeName(type));
    *value = *found;
    return Status::Ok();
}

// Also works when a reference is refused: the dictionary or key is then described by its reference
// in place of its owner or name.
std::string DictionaryStore::MissingEntryProblem(VxRef dictionary, VxRef key) const {
    const Dictionary *dict = Find(dictionary);
    const std::string *name = KeyName(key);
    const std::string entry = name ? " has no entry \"" + *name + "\"" : " has no entry for " + DescribeRef(key);
    return (dict ? Describe(*dict, dictionary) : DescribeRef(dictionary)) + entry;
}

Status DictionaryStore::Write(VxRef dictionary, VxRef key, DictionaryValue value) {
    Status status;
    Dictionary *dict = Find(dictionary, &status);
    if (!dict) return status;
    const std::string *name = KeyName(key, &status);
    if (!name) return status;
    // No check is made against the type of an entry already there, so callers needing a fixed type
    // must Read first.
    dict->entries.Set(name, std::move(value));
    return Status::Ok();
}

Status DictionaryStore::Delete(VxRef dictionary, VxRef key) {
    Status status;
    Dictionary *dict = Find(dictionary, &status);
    if (!dict) return status;
    const std::string *name = KeyName(key, &status);
    if (!name) return status;
    // A missing entry is a failure with a sentence here, whereas Read gives the bare code. The key
    // itself stays live for other dictionaries.
    if (!dict->entries.Erase(name))
        return Status::Fail(kHostErrMissingKey, Describe(*dict, dictionary) + " has no entry \"" + *name + "\"");
    return Status::Ok();
}

}  // namespace vx
