/*
 * Compares resource identifiers, gives resource types a readable text and looks up resources in
 * the order they were added.
 */
#include "loader/resource_set.h"

#include <cctype>

namespace vx {

std::string ResourceId::Text() const { return isName_ ? name_ : std::to_string(number_); }

bool ResourceId::operator==(const ResourceId &other) const {
    // A number never equals a name: 16 and "16" are different ids.
    if (isName_ != other.isName_) return false;
    if (!isName_) return number_ == other.number_;
    if (name_.size() != other.name_.size()) return false;
    // The cast keeps bytes above 127 from reaching toupper as negative values, which it does not
    // accept.
    for (size_t i = 0; i < name_.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name_[i])) != std::toupper(static_cast<unsigned char>(other.name_[i])))
            return false;
    return true;
}

std::string ResourceTypeText(const ResourceId &type) {
    if (type.IsName()) return type.Name();
    switch (type.Number()) {
    case 1: return "CURSOR";
    case 2: return "BITMAP";
    case 3: return "ICON";
    case kResourceTypeMenu: return "MENU";
    case 5: return "DIALOG";
    case kResourceTypeString: return "STRINGTABLE";
    case 9: return "ACCELERATORS";
    case 10: return "RCDATA";
    case 16: return "VERSIONINFO";
    case 24: return "MANIFEST";
    default: return "#" + std::to_string(type.Number());
    }
}

void ResourceSet::Add(Resource resource) { resources_.push_back(std::move(resource)); }

const Resource *ResourceSet::Find(const ResourceId &type, const ResourceId &name,
                                  std::optional<uint16_t> language) const {
    const Resource *english = nullptr;
    const Resource *any = nullptr;
    for (const Resource &r : resources_) {
        if (r.type != type || r.name != name) continue;
        // An exact language match ends the search at once, while the fallbacks must wait until the
        // whole list has been seen. Among duplicates the first added wins in each case.
        if (language && r.language == *language) return &r;
        if (!english && r.language == kLanguageEnglishUS) english = &r;
        if (!any) any = &r;
    }
    return english ? english : any;
}

}  // namespace vx
