// Dialog user scripts played in the real Shape Options dialog: the built
// module is started, the effect attached to a rectangle, and Edit Parameters
// sent with the script as the user's hands. Any script is refused with a
// sentence or played to the end; the reals the dialog stores are finite, and
// a cancelled dialog stores nothing.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "core/host.h"
#include "core/host_codes.h"
#include "core/journal.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "dialog/text_metrics.h"
#include "dialog/user_script.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/live_effect_instances.h"
#include "fuzz_support.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

namespace {

struct Dialog {
    vx::Host host;
    vx::ModuleSession session{host};
    VxRef menuItem = 0;
    VxLiveEffectRef effect = 0;
};

Dialog &Started() {
    static Dialog *dialog = [] {
        auto *d = new Dialog;
        vx::OfferAllSuites(d->host);
        d->host.Get<vx::dialog::DialogManager>().SetTextMetrics(vx::dialog::MakeFixedTextMetrics());
        std::string error;
        if (!d->session.Open(FORMIX_MODULE_PATH, &error)) vx::fuzz::Broken("the built module opens", error);
        if (d->session.Startup() != 0) vx::fuzz::Broken("the built module starts");
        vx::PluginRecords &records = d->host.Get<vx::PluginRecords>();
        for (VxRef ref : records.menuItemOrder) {
            const vx::MenuItemRecord *item = records.menuItems.Get(ref);
            if (item && item->itemName == "Rounded Rectangle") {
                d->menuItem = ref;
                d->effect = item->effect;
            }
        }
        if (!d->menuItem) vx::fuzz::Broken("the module registers Rounded Rectangle");
        return d;
    }();
    return *dialog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vx::dialog::UserScript script;
    std::string error;
    if (!vx::dialog::ParseUserScript(vx::fuzz::Text(data, size), "fuzz script", &script, &error)) {
        if (error.empty()) vx::fuzz::Broken("a refused script says why");
        return 0;
    }
    Dialog &d = Started();
    vx::Document &doc = d.host.Get<vx::Document>();
    std::vector<VxAnchor> corners;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {100.f, 0.f}, {100.f, -60.f}, {0.f, -60.f}})
        corners.push_back(VxAnchor{{x, y}, {x, y}, {x, y}, 1});
    const VxArtRef art = doc.AddPath(doc.Root(), corners, true, doc.NewStyle(vx::Document::NoPaint()));
    vx::LiveEffectInstances &instances = d.host.Get<vx::LiveEffectInstances>();
    uint32_t id = 0;
    if (!instances.Attach(art, d.effect, &id).ok()) vx::fuzz::Broken("the effect attaches to a rectangle");

    d.host.Get<vx::dialog::DialogManager>().SetScript(std::move(script));
    const VxErr code = instances.EditParameters(d.session, id, d.menuItem, true);
    const vx::Dictionary *parameters = d.host.Get<vx::DictionaryStore>().Find(instances.Find(id)->parameters);
    if (!parameters) vx::fuzz::Broken("the instance keeps its parameters");
    if (code == kVxErrUserCancelled && !parameters->entries.empty())
        vx::fuzz::Broken("Cancel leaves a new instance's parameters empty");
    for (const auto &[key, value] : parameters->entries)
        if (const float *real = std::get_if<float>(&value); real && !std::isfinite(*real))
            vx::fuzz::Broken("the dialog stores finite reals", key);
    for (const vx::JournalEntry &entry : d.host.journal().Problems())
        vx::fuzz::Broken("the module never misuses the host", entry.problem);
    if (!instances.Remove(id).ok()) vx::fuzz::Broken("the instance can be removed");
    // One host serves every input (starting the module for each would cost more than the dialog);
    // its journal would otherwise hold every call of every run.
    d.host.journal().Clear();
    return 0;
}
