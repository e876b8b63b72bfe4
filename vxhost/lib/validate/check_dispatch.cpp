// Check "dispatch": every pair a host sends, each with a well-formed message
// where the interface defines one, and pairs no host sends (unknown,
// misspelled, empty). Each must be answered with a code and no crash or
// misuse; pairs outside the protocol must answer 0 and show the user nothing.
#include <algorithm>
#include <cctype>
#include <set>

#include "core/host_codes.h"
#include "document/live_effect_instances.h"
#include "host/message.h"
#include "core/plugin_records.h"
#include "validate/check.h"
#include "validate/go_live_corpus.h"
#include "validate/host_pairs.h"
#include "validate/module_harness.h"

namespace vx::validate {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

struct Pair {
    std::string caller, selector;
};

std::vector<Pair> ForeignPairs() {
    std::set<std::pair<std::string, std::string>> known;
    for (const HostPair &p : HostPairs()) known.insert({p.caller, p.selector});
    known.insert({kVxCallerOrbInterface, kVxSelectorStartup});
    known.insert({kVxCallerOrbInterface, kVxSelectorShutdown});
    std::vector<Pair> pairs = {{"", ""},
                               {"", "VX Go"},
                               {"VX Menu", ""},
                               {"Unknown Caller", "Unknown Selector"},
                               {"VX File Format", "VX Update"},
                               {"Orb Interface", "startup"},
                               {"Orb Interface", "Startup "},
                               {"Orb Interface", "shutdown"},
                               {"VX Live Effect", "VX Live Effect Go Live Now"},
                               {std::string(4096, 'C'), std::string(4096, 'S')}};
    for (const HostPair &p : HostPairs()) {
        const std::string caller = p.caller, selector = p.selector;
        for (const Pair &variant : {Pair{Lower(caller), selector}, Pair{caller, Upper(selector)}, Pair{caller, selector + " "},
                                    Pair{caller, selector.substr(0, selector.size() - 1)}, Pair{" " + caller, selector}})
            if (!known.count({variant.caller, variant.selector})) pairs.push_back(variant);
    }
    return pairs;
}

}  // namespace

void RunDispatchCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::string error;
    if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
    if (h.session().Startup() != 0) return log.Report({"Startup", "", "the module does not start", ""});
    const std::vector<MenuChoice> choices = h.MenuChoices();
    const Entries learnt = choices.empty() ? Entries{} : h.LearnParameters(choices.front());
    const VxRef effect = choices.empty() ? 0 : choices.front().effect;
    PluginRecords &records = h.host().Get<PluginRecords>();

    auto check = [&](const std::string &request, size_t mark, VxErr code) {
        for (const std::string &misuse : h.MisuseSince(mark)) log.Report({request, "", "misused the host: " + misuse, ""});
        return code;
    };
    int answered = 0;
    for (const HostPair &pair : HostPairs()) {
        const std::string request = std::string(pair.caller) + "/" + pair.selector;
        const std::string caller = pair.caller, selector = pair.selector;
        size_t mark = h.Mark();
        VxErr code = 0;
        if (caller == kVxCallerOrbAccess) {
            // Unload and Reload come as the pair a host sends, the code left mapped in between.
            if (selector == kVxSelectorReload) continue;
            code = h.session().SendUnload();
            const VxErr reloaded = h.session().SendReload();
            check("Orb Access/Unload then Reload", mark, code);
            if (reloaded != 0) log.Report({"Orb Access/Reload", "", "answered " + CodeText(reloaded) + " right after Unload", h.FirstWrongCall(mark)});
            continue;
        }
        if (caller == kVxCallerNotifier) {
            std::vector<std::string> types = {"VX Unknown Notifier"};
            records.notifiers.ForEach([&](VxRef, const NotifierRecord &n) { types.push_back(n.type); });
            for (const std::string &type : types) {
                mark = h.Mark();
                code = h.session().Notify(type.c_str());
                check(request + " of type \"" + type + "\"", mark, code);
            }
            continue;
        }
        if (selector == kVxSelectorGoLive && effect) {
            const VxRef parameters = h.NewDictionary(learnt, "dispatch parameters");
            const GoLiveOutcome outcome = ProbeGoLive(h, effect, parameters, h.NewDictionary({}, "info"), RectangleInput(0, 0, 100, 50));
            for (const std::string &p : outcome.problems) log.Report({request, "", p, outcome.firstWrongCall});
            code = outcome.code;
        } else if (selector == kVxSelectorEditParameters && effect) {
            LiveEffectInstances &instances = h.host().Get<LiveEffectInstances>();
            Document &document = h.host().Get<Document>();
            uint32_t id = 0;
            instances.Attach(document.AddPath(document.Root(), {VxAnchor{{0, 0}, {0, 0}, {0, 0}, 1}, VxAnchor{{10, 10}, {10, 10}, {10, 10}, 1}}, true),
                             effect, &id);
            const VxParameterContext context = instances.NewParameterContext(h.session(), id, choices.front().item);
            code = check(request, mark, h.session().EditParameters(effect, instances.Find(id)->parameters, context, true));
            instances.DisposeParameterContext(context);
        } else if (selector == kVxSelectorInterpolateParameters && effect) {
            const VxRef first = h.NewDictionary(learnt, "first");
            const VxRef second = h.NewDictionary(learnt, "second");
            const VxRef output = h.NewDictionary({}, "output");
            code = check(request, mark, h.session().InterpolateParameters(effect, first, second, output, 0.5f));
        } else if (selector == kVxSelectorScaleParameters && effect) {
            const VxRef scaled = h.NewDictionary(learnt, "scaled");
            code = check(request, mark, h.session().ScaleParameters(effect, scaled, 2.0f, nullptr));
        } else {
            code = check(request, mark, h.session().Send(pair.caller, pair.selector));
        }
        answered += code != 0;
        if (code != 0) log.Note(request + " answered " + CodeText(code));
    }

    const size_t alertsBefore = records.alerts.size();
    int foreign = 0;
    for (const Pair &pair : ForeignPairs()) {
        ++foreign;
        const size_t mark = h.Mark();
        const VxErr code = h.session().Send(pair.caller.c_str(), pair.selector.c_str());
        const std::string shown = pair.caller.size() > 40 ? pair.caller.substr(0, 12) + "... (" + std::to_string(pair.caller.size()) + " characters)" : pair.caller;
        const std::string request = "\"" + shown + "\"/\"" + (pair.selector.size() > 40 ? pair.selector.substr(0, 12) + "..." : pair.selector) + "\"";
        if (code != 0) log.Report({request, "", "a pair outside the protocol answered " + CodeText(code) + ", not 0", h.FirstWrongCall(mark)});
        check(request, mark, code);
        if (records.alerts.size() > alertsBefore) {
            log.Report({request, "", "a pair outside the protocol showed the user an alert: \"" + records.alerts.back().text + "\"", ""});
            break;
        }
    }
    log.Note(std::to_string(HostPairs().size()) + " host pairs sent (" + std::to_string(answered) + " answered nonzero), " +
             std::to_string(foreign) + " pairs outside the protocol");
    const size_t mark = h.Mark();
    const VxErr stopped = h.session().Shutdown();
    if (stopped != 0) log.Report({"Shutdown", "", "answered " + CodeText(stopped), h.FirstWrongCall(mark)});
}

}  // namespace vx::validate
