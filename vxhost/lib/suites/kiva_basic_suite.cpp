// "Kiva Basic Suite" 10, and version 8 with the same table: indexed strings
// from the module's string table or the host's own lists, alerts and the
// About box, recorded in PluginRecords. A keyed module string
// ("$$$/Formix/Str/16005=Shape") is resolved as a host resolves it for its
// user: the module receives "Shape" (or its translation), with the '&' of an
// access key kept for the menus that show it.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "dialog/keyed_text.h"
#include "host/kiva_basic_suite.h"
#include "loader/module_resources.h"
#include "suites/host_answers.h"
#include "suites/host_strings.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

// Copies text into buffer, cut to size - 1 bytes and always terminated.
void CopyBounded(std::string_view text, char *buffer, int32_t size) {
    size_t length = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

VxErr VXAPI GetIndexedString(VxStringSource source, int32_t listId, int32_t index, char *buffer, int32_t size) {
    HostCall call(kVxKivaBasicSuite, "GetIndexedString", "source", RefArg{source}, "list", listId, "index", index,
                  "size", size);
    if (call.Faulted()) return call.Result();
    if (!buffer) return call.Misuse(kHostErrBadArgument, "the buffer is null");
    if (size <= 0) return call.Misuse(kHostErrBadArgument, "buffer size " + std::to_string(size) + " leaves no room");
    Host &host = Host::Current();
    const std::string *text = nullptr;
    std::string resolved;
    std::string where;
    switch (KindOfRef(source)) {
    case RefKind::Plugin: {
        auto found = PluginRecords::FindPlugin(source);
        if (!found.object) return call.Misuse(found.error, found.problem);
        // Index i of list L is string resource L + i; indices start at 1.
        ModuleResources *resources = host.Find<ModuleResources>();
        if (resources && index >= 1 && int64_t(listId) + index <= int64_t(UINT32_MAX) && listId >= 0)
            text = resources->String(uint32_t(listId) + uint32_t(index));
        if (text) {
            const dialog::DialogManager *manager = host.Find<dialog::DialogManager>();
            resolved = dialog::TextOfKeyedString(*text, manager ? &manager->Translations() : nullptr);
            text = &resolved;
        }
        where = "the module's string " + std::to_string(int64_t(listId) + index);
        break;
    }
    case RefKind::StringSource: {
        HostStrings &strings = host.Get<HostStrings>();
        VxErr error = 0;
        std::string problem;
        if (!strings.IsSource(source, &error, &problem)) return call.Misuse(error, problem);
        text = strings.String(listId, index);
        where = "host list " + std::to_string(listId) + " index " + std::to_string(index);
        break;
    }
    default:
        return call.Misuse(kHostErrBadReference,
                           DescribeRef(source) + " is neither a plug-in nor the host's string source");
    }
    if (!text) {
        call.Note("no " + where);
        return call.Finish(kHostErrNoSuchString);
    }
    std::string shaped;
    if (const HostAnswers *answers = host.Find<HostAnswers>(); answers && answers->indexedStrings != HostAnswers::Text::AsIs) {
        shaped.assign(answers->indexedStrings == HostAnswers::Text::Empty ? 0 : size_t(size) - 1, 'W');
        text = &shaped;
    }
    CopyBounded(*text, buffer, size);
    call.Note(Quoted(buffer));
    return call.Finish(0);
}

VxErr VXAPI ShowAlert(const char *text) {
    HostCall call(kVxKivaBasicSuite, "ShowAlert", "text", TextArg{text});
    if (call.Faulted()) return call.Result();
    if (!text) return call.Misuse(kHostErrBadArgument, "the alert text is null");
    Host::Current().Get<PluginRecords>().alerts.push_back({text});
    return call.Finish(0);
}

VxErr VXAPI ShowAboutBox(VxPluginRef plugin, const char *title, const char *text) {
    HostCall call(kVxKivaBasicSuite, "ShowAboutBox", "plugin", RefArg{plugin}, "title", TextArg{title}, "text",
                  TextArg{text});
    if (call.Faulted()) return call.Result();
    auto found = PluginRecords::FindPlugin(plugin);
    if (!found.object) return call.Misuse(found.error, found.problem);
    if (!title || !text) return call.Misuse(kHostErrBadArgument, title ? "the text is null" : "the title is null");
    Host::Current().Get<PluginRecords>().aboutBoxes.push_back({plugin, title, text});
    return call.Finish(0);
}

const VxKivaBasicSuite kKivaBasicSuite = {GetIndexedString, ShowAlert, ShowAboutBox};

}  // namespace

void OfferKivaBasicSuites(SuiteRegistry &registry) {
    registry.Offer(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion, &kKivaBasicSuite);
    registry.Offer(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion, &kKivaBasicSuite);
}

}  // namespace vx
