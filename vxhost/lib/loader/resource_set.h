// The resources of a module file: each one a type, a name, a language and
// its bytes, as the Windows resource model has them. Types and names are
// either 16-bit numbers or strings ("PIPL", "EXVW").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// Standard numeric resource types used by the host.
constexpr uint16_t kResourceTypeMenu = 4;
constexpr uint16_t kResourceTypeString = 6;
// English (United States), the language the module's resources are read in first.
constexpr uint16_t kLanguageEnglishUS = 0x409;

class ResourceId {
public:
    ResourceId() = default;
    ResourceId(uint16_t number) : number_(number) {}  // NOLINT: numbers read naturally at call sites
    ResourceId(std::string name) : isName_(true), name_(std::move(name)) {}
    ResourceId(const char *name) : isName_(true), name_(name) {}

    bool IsName() const { return isName_; }
    uint16_t Number() const { return number_; }
    const std::string &Name() const { return name_; }
    // "16000" or "PIPL"; string names are compared without regard to ASCII case, as Windows does.
    std::string Text() const;
    bool operator==(const ResourceId &other) const;
    bool operator!=(const ResourceId &other) const { return !(*this == other); }

private:
    bool isName_ = false;
    uint16_t number_ = 0;
    std::string name_;  // 8-bit; the file's UTF-16 names are ASCII in practice
};

struct Resource {
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    std::vector<uint8_t> bytes;
};

// A readable name of a resource type: "MENU", "STRINGTABLE", "PIPL", "#23".
std::string ResourceTypeText(const ResourceId &type);

class ResourceSet {
public:
    void Add(Resource resource);
    // The resource of that type and name in language, else in English (United States),
    // else in any language; null when there is none.
    const Resource *Find(const ResourceId &type, const ResourceId &name,
                         std::optional<uint16_t> language = std::nullopt) const;
    const std::vector<Resource> &All() const { return resources_; }
    bool Empty() const { return resources_.empty(); }

private:
    std::vector<Resource> resources_;
};

}  // namespace vx
