/*
 * Decodes a module's string tables and menu templates into maps keyed by id, and answers lookups
 * from them; layout scripts are instead fetched from the kept ResourceSet on demand. Load picks
 * one language per resource, runs each block through ParseStringBlock or ParseMenuTemplate, and
 * replaces the members only once everything has parsed. The parsers follow the same rule towards
 * their callers: output is written on success alone. The property list is outside this path, set
 * on its own and dropped by Clear.
 */
#include "loader/module_resources.h"


#include "loader/byte_reader.h"

namespace vx {
namespace {

// Which language of each resource the host uses: English (United States)
// first, as the module is written in it, else the first one present.
std::vector<const Resource *> Chosen(const ResourceSet &set, uint16_t type) {
    // Yields one entry per numbered resource: if block 7 exists in three languages, the first
    // sighting adds Find's choice and the other two are skipped as seen. Resources named by text
    // are left out, because the callers need Number() as an id.
    std::vector<const Resource *> chosen;
    for (const Resource &r : set.All()) {
        if (r.type != ResourceId(type) || r.name.IsName()) continue;
        bool seen = false;
        for (const Resource *c : chosen) seen = seen || c->name == r.name;
        if (!seen) chosen.push_back(set.Find(r.type, r.name, kLanguageEnglishUS));
    }
    return chosen;
}

class MenuParser {
public:
    // The reader works on the vector's own storage, so bytes must outlive the parser.
    MenuParser(const std::vector<uint8_t> &bytes, const std::string &origin)
        : in_(bytes.data(), bytes.size()), origin_(origin) {}

    bool Parse(MenuResource *menu, std::string *error) {
        uint16_t version = 0, headerSize = 0;
        if (!in_.U16(0, &version) || !in_.U16(2, &headerSize)) return Fail(0, "menu template shorter than its 4-byte header", error);
        if (version != 0)
            return Fail(0, "menu template version " + std::to_string(version) + " is not the standard template (0)", error);
        // The header size counts extra bytes after the two header words, so a size of 0 puts the
        // first entry at offset 4.
        size_t offset = 4 + size_t(headerSize);
        if (!ParseLevel(&offset, 0, &menu->entries, error)) return false;
        return true;
    }

private:
    bool Fail(size_t offset, const std::string &what, std::string *error) {
        if (error) *error = origin_ + " at offset " + HexOffset(offset) + ": " + what;
        return false;
    }

    // Reads entries from *offset until one carries the last flag, leaving *offset just behind that
    // level so the parent can go on from there. An item with flags 0x0080, an id and the text "A"
    // takes 2 + 2 + 4 = 8 bytes and ends its level. A popup has no id; its children follow its
    // text directly.
    bool ParseLevel(size_t *offset, int depth, std::vector<MenuEntry> *entries, std::string *error) {
        // Popups nest in practice one or two levels; a deep nest is a broken file.
        if (depth > 16) return Fail(*offset, "menu popups nest deeper than 16 levels", error);
        for (;;) {
            MenuEntry entry;
            // Errors point at the start of the entry, not at the field where reading stopped.
            const size_t start = *offset;
            if (!in_.U16(*offset, &entry.flags)) return Fail(start, "menu ends before an entry marked last", error);
            *offset += 2;
            if (!entry.IsPopup()) {
                if (!in_.U16(*offset, &entry.id)) return Fail(start, "menu item is cut short before its id", error);
                *offset += 2;
            }
            std::u16string units;
            for (;;) {
                uint16_t unit = 0;
                if (!in_.U16(*offset, &unit)) return Fail(start, "menu entry text has no terminating zero", error);
                *offset += 2;
                if (unit == 0) break;
                units.push_back(char16_t(unit));
            }
            entry.text = NarrowUtf16(units);
            if (entry.IsPopup() && !ParseLevel(offset, depth + 1, &entry.children, error)) return false;
            // Taken before the entry is moved away. A popup marked last ends this level only after
            // its own children have been read.
            const bool last = entry.IsLast();
            entries->push_back(std::move(entry));
            if (last) return true;
        }
    }

    ByteReader in_;
    std::string origin_;
};

}  // namespace

// The reference points into this MenuResource. Menu() returns a copy, so keep that copy alive
// while using the items.
const std::vector<MenuEntry> &MenuResource::Items() const {
    for (const MenuEntry &e : entries)
        if (e.IsPopup()) return e.children;
    return entries;
}

bool ParseMenuTemplate(const std::vector<uint8_t> &bytes, const std::string &origin, MenuResource *menu,
                       std::string *error) {
    // Parsing into a local leaves *menu unchanged on failure. The template does not contain its
    // own id, so the caller's is carried over.
    MenuResource parsed;
    parsed.id = menu->id;
    if (!MenuParser(bytes, origin).Parse(&parsed, error)) return false;
    *menu = std::move(parsed);
    return true;
}

bool ParseStringBlock(const std::vector<uint8_t> &bytes, uint16_t block, const std::string &origin,
                      std::map<uint32_t, std::string> *strings, std::string *error) {
    // Block 0 would make the subtraction below wrap around.
    if (block == 0) {
        if (error) *error = origin + ": string table block 0 does not exist (blocks are numbered from 1)";
        return false;
    }
    ByteReader in(bytes.data(), bytes.size());
    std::map<uint32_t, std::string> found;
    size_t offset = 0;
    // Block 7 gives 96, so its sixteen slots are ids 96 to 111.
    const uint32_t first = (uint32_t(block) - 1) * 16;
    for (uint32_t i = 0; i < 16; ++i) {
        uint16_t length = 0;
        if (!in.U16(offset, &length)) break;  // rc leaves trailing empty strings out
        // The length counts UTF-16 units, not bytes: a length of 3 needs 6 bytes after the 2-byte
        // count, and the next string starts 8 bytes on. This check also covers the unchecked reads
        // in the loop below.
        if (!in.Has(offset + 2, size_t(length) * 2)) {
            if (error)
                *error = origin + ": string " + std::to_string(first + i) + " at offset " + HexOffset(offset) + " declares " +
                         std::to_string(length) + " characters, more than the block holds";
            return false;
        }
        std::u16string units;
        for (uint16_t k = 0; k < length; ++k) {
            uint16_t unit = 0;
            in.U16(offset + 2 + 2 * size_t(k), &unit);
            units.push_back(char16_t(unit));
        }
        offset += 2 + size_t(length) * 2;
        // A zero length is an absent string, not an empty one.
        if (length > 0) found[first + i] = NarrowUtf16(units);
    }
    // Merged only after the whole block decoded, so a bad block adds nothing; an id already in the
    // map is overwritten.
    for (auto &entry : found) (*strings)[entry.first] = std::move(entry.second);
    return true;
}

// Works on local maps, so a failure keeps the previously loaded resources, strings and menus.
bool ModuleResources::Load(const ResourceSet &resources, const std::string &origin, std::string *error) {
    std::map<uint32_t, std::string> strings;
    std::map<uint16_t, MenuResource> menus;
    for (const Resource *r : Chosen(resources, kResourceTypeString)) {
        if (!ParseStringBlock(r->bytes, r->name.Number(), origin + " STRINGTABLE block " + r->name.Text(), &strings, error))
            return false;
    }
    for (const Resource *r : Chosen(resources, kResourceTypeMenu)) {
        MenuResource menu;
        menu.id = r->name.Number();
        if (!ParseMenuTemplate(r->bytes, origin + " MENU " + r->name.Text(), &menu, error)) return false;
        menus[menu.id] = std::move(menu);
    }
    resources_ = resources;
    strings_ = std::move(strings);
    menus_ = std::move(menus);
    return true;
}

void ModuleResources::Clear() {
    resources_ = ResourceSet();
    strings_.clear();
    menus_.clear();
    propertyList_.reset();
}

// The pointer leads into the map: SetString on the same id changes the text behind it, and Clear
// or a successful Load makes it invalid.
const std::string *ModuleResources::String(uint32_t id) const {
    auto it = strings_.find(id);
    return it == strings_.end() ? nullptr : &it->second;
}

void ModuleResources::SetString(uint32_t id, std::string text) { strings_[id] = std::move(text); }

std::optional<MenuResource> ModuleResources::Menu(uint32_t id) const {
    // Without this check the cast would wrap, and id 0x10001 would find menu 1.
    if (id > 0xFFFF) return std::nullopt;
    auto it = menus_.find(uint16_t(id));
    if (it == menus_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ModuleResources::Layout(uint32_t id) const {
    if (id > 0xFFFF) return std::nullopt;
    const Resource *r = resources_.Find(ResourceId("EXVW"), ResourceId(uint16_t(id)), kLanguageEnglishUS);
    if (!r) return std::nullopt;
    return std::string(r->bytes.begin(), r->bytes.end());
}

}  // namespace vx
