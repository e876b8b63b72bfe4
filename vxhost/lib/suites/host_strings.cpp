/*
 * Keeps texts in a map keyed by list and index, and makes the one reference that names them as a
 * source. The constructor fills the list of code texts, which SetString and RemoveString can
 * change later. A module gets the reference from Source, and IsSource checks one that is handed
 * back.
 */
#include "suites/host_strings.h"

#include "host/host_init_suite.h"

namespace vx {

HostStrings::HostStrings() {
    // Texts for the numeric codes a module may report; the numbers follow the
    // long-standing desktop convention for file and memory errors.
    static const std::pair<int32_t, const char *> kCodeTexts[] = {
        {34, "The disk is full."},
        {35, "The disk could not be found."},
        {39, "The end of the file was reached unexpectedly."},
        {43, "The file could not be found."},
        {44, "The disk is write-protected."},
        {49, "The file is already open for writing."},
        {54, "The file is locked."},
        {108, "There is not enough memory to complete the operation."},
        {120, "The folder could not be found."},
    };
    for (const auto &[code, text] : kCodeTexts) strings_[{kVxHostErrorStringList, code}] = text;
}

// The pointer aims into the map: adding other entries leaves it valid, but removing this one does
// not.
const std::string *HostStrings::String(int32_t list, int32_t index) const {
    auto it = strings_.find({list, index});
    return it == strings_.end() ? nullptr : &it->second;
}

void HostStrings::SetString(int32_t list, int32_t index, std::string text) { strings_[{list, index}] = std::move(text); }

void HostStrings::RemoveString(int32_t list, int32_t index) { strings_.erase({list, index}); }

VxRef HostStrings::Source() {
    // 0 means not made yet; later calls return the same reference.
    if (!source_) source_ = sources_.Add(std::make_unique<SourceRecord>());
    return source_;
}

// error and problem are written only on failure.
bool HostStrings::IsSource(VxRef ref, VxErr *error, std::string *problem) const {
    auto found = sources_.Find(ref);
    if (found.object) return true;
    *error = found.error;
    *problem = found.problem;
    return false;
}

}  // namespace vx
