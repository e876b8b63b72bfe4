// The host's own string lists, read through "Kiva Basic Suite" GetIndexedString
// with the source that "Lexa Host Init Suite" HostStringSource gives out.
// List 257 holds vxhost's texts for numeric codes, at index = code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/handle_table.h"
#include "core/host.h"

namespace vx {

class HostStrings : public HostService {
public:
    HostStrings();
    // The text at index of list, or null.
    const std::string *String(int32_t list, int32_t index) const;
    // Adds or replaces a text, for tests and scenarios.
    void SetString(int32_t list, int32_t index, std::string text);
    void RemoveString(int32_t list, int32_t index);
    // The one source that reads these lists; made on first use.
    VxRef Source();
    // Checks a reference of kind StringSource; error and problem say what is wrong with it.
    bool IsSource(VxRef ref, VxErr *error, std::string *problem) const;

private:
    struct SourceRecord {};
    std::map<std::pair<int32_t, int32_t>, std::string> strings_;
    HandleTable<SourceRecord> sources_{RefKind::StringSource};
    VxRef source_ = 0;
};

}  // namespace vx
