// The loaded module's resources as the host's services need them: strings
// by id (for "Kiva Basic Suite" indexed strings), menus (a popup's items),
// dialog layout scripts ('EXVW') and the property list. Reached through
// host.Get<ModuleResources>(); ModuleSession fills it when it opens a module.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"
#include "loader/property_list.h"
#include "loader/resource_set.h"

namespace vx {

// One entry of a MENU template. flags are the template's own (0x10 popup,
// 0x80 last entry of its level, 0x01 grayed, 0x08 checked, ...).
struct MenuEntry {
    static constexpr uint16_t kPopup = 0x0010;
    static constexpr uint16_t kEnd = 0x0080;

    uint16_t flags = 0;
    uint16_t id = 0;   // 0 for popups, which carry no id
    std::string text;  // 8-bit
    std::vector<MenuEntry> children;  // a popup's entries, in order

    bool IsPopup() const { return (flags & kPopup) != 0; }
    bool IsLast() const { return (flags & kEnd) != 0; }
};

struct MenuResource {
    uint16_t id = 0;
    std::vector<MenuEntry> entries;  // top level, in order
    // What a popup control lists: the entries of the first popup, or the
    // top-level entries when the menu has no popup.
    const std::vector<MenuEntry> &Items() const;
};

// Parses a standard MENU template (version 0, header size 0). False with
// error naming origin and the offset when it is malformed.
bool ParseMenuTemplate(const std::vector<uint8_t> &bytes, const std::string &origin, MenuResource *menu,
                       std::string *error);

// Decodes one STRINGTABLE block (16 counted UTF-16 strings); block is the
// resource name, holding ids (block - 1) * 16 to (block - 1) * 16 + 15.
bool ParseStringBlock(const std::vector<uint8_t> &bytes, uint16_t block, const std::string &origin,
                      std::map<uint32_t, std::string> *strings, std::string *error);

class ModuleResources : public HostService {
public:
    // Replaces everything with the resources of a module. Strings and menus are
    // decoded now so that a malformed block is reported when the module opens;
    // false with error naming origin and the resource.
    bool Load(const ResourceSet &resources, const std::string &origin, std::string *error);
    void SetPropertyList(PropertyList list) { propertyList_ = std::move(list); }
    void Clear();

    // String resource id as 8-bit text; null when the module has none.
    const std::string *String(uint32_t id) const;
    // Adds or replaces a string, for tests and scenarios.
    void SetString(uint32_t id, std::string text);
    std::optional<MenuResource> Menu(uint32_t id) const;
    // Layout script 'EXVW' id: its bytes as text, line ends unchanged.
    std::optional<std::string> Layout(uint32_t id) const;

    const ResourceSet &Resources() const { return resources_; }
    const std::map<uint32_t, std::string> &Strings() const { return strings_; }
    const std::optional<PropertyList> &Properties() const { return propertyList_; }

private:
    ResourceSet resources_;
    std::map<uint32_t, std::string> strings_;
    std::map<uint16_t, MenuResource> menus_;
    std::optional<PropertyList> propertyList_;
};

}  // namespace vx
