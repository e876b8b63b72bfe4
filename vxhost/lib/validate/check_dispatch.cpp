// Check "dispatch": every pair a host sends, each with a well-formed message
// where the interface defines one, and pairs no host sends (unknown,
// misspelled, empty). Each must be answered with a code and no crash or
// misuse; pairs outside the protocol must answer 0 and show the user nothing.
#include <algorithm>
#include <cctype>
#include <optional>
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
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Owns its text, since the variants below are built on the fly and have no literal behind them.
struct Pair {
    std::string caller, selector;
};

// Starts from a fixed list, which is sent as it stands, and adds near misses of each host pair,
// which are filtered against the known pairs. An entry added to the fixed list must therefore lie
// outside the protocol by itself.
std::vector<Pair> ForeignPairs() {
    std::set<std::pair<std::string, std::string>> known;
    for (const HostPair &p : HostPairs()) known.insert({p.caller, p.selector});
    // Startup and Shutdown count as known too, so no near miss that happens to equal one of them
    // is sent as a foreign pair and starts or stops the module in the middle of the check.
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
        // For a pair "Ab"/"Go" the variants are "ab"/"Go", "Ab"/"GO", "Ab"/"Go ", "Ab"/"G" and "
        // Ab"/"Go". A variant that equals a known pair, such as the lower-case form of a caller
        // already in lower case, is dropped by the test below.
        for (const Pair &variant : {Pair{Lower(caller), selector}, Pair{caller, Upper(selector)}, Pair{caller, selector + " "},
                                    Pair{caller, selector.substr(0, selector.size() - 1)}, Pair{" " + caller, selector}})
            if (!known.count({variant.caller, variant.selector})) pairs.push_back(variant);
    }
    return pairs;
}

// The started module with what the pairs need: its first effect and the parameters it writes.
class DispatchProbe {
public:
    // Needs a started module, because the menu choices come from what it registered. Without any
    // choice learnt_ stays empty and effect_ is 0, which turns off the branches of SendHostPair
    // that need an effect.
    DispatchProbe(ModuleHarness &h, CheckLog &log)
        : h_(h), log_(log), records_(h.host().Get<PluginRecords>()), choices_(h.MenuChoices()),
          learnt_(choices_.empty() ? Entries{} : h.LearnParameters(choices_.front())),
          effect_(choices_.empty() ? 0 : choices_.front().effect) {}

    // Every pair a host sends; how many answered nonzero.
    int SendHostPairs() {
        int answered = 0;
        for (const HostPair &pair : HostPairs()) {
            // No value means the pair was handled as part of a group, so it is neither counted nor
            // noted. A nonzero answer to a host pair is only a note, not a finding, since a module
            // may decline a request.
            const std::optional<VxErr> code = SendHostPair(pair);
            if (!code) continue;
            answered += *code != 0;
            if (*code != 0) log_.Note(std::string(pair.caller) + "/" + pair.selector + " answered " + CodeText(*code));
        }
        return answered;
    }

    // Pairs outside the protocol: each answers 0 and shows nothing. How many were sent.
    int SendForeignPairs() {
        // Alerts shown while the host pairs were sent are already in the list, so only growth from
        // here on is blamed on a foreign pair.
        const size_t alertsBefore = records_.alerts.size();
        int foreign = 0;
        for (const Pair &pair : ForeignPairs()) {
            ++foreign;
            // A fresh mark for each pair ties misuse and the first wrong call to this pair and not
            // to an earlier one.
            const size_t mark = h_.Mark();
            const VxErr code = h_.session().Send(pair.caller.c_str(), pair.selector.c_str());
            // Keeps the 4096-character caller readable in a finding: its first 12 characters, then
            // "... (4096 characters)".
            const std::string shown = pair.caller.size() > 40 ? pair.caller.substr(0, 12) + "... (" + std::to_string(pair.caller.size()) + " characters)" : pair.caller;
            const std::string request = "\"" + shown + "\"/\"" + (pair.selector.size() > 40 ? pair.selector.substr(0, 12) + "..." : pair.selector) + "\"";
            if (code != 0) log_.Report({request, "", "a pair outside the protocol answered " + CodeText(code) + ", not 0", h_.FirstWrongCall(mark)});
            Checked(request, mark, code);
            // The loop ends at the first alert. alertsBefore is not moved forward, so going on
            // would report the same alert again for each later pair; the count returned then
            // covers only the pairs sent so far.
            if (records_.alerts.size() > alertsBefore) {
                log_.Report({request, "", "a pair outside the protocol showed the user an alert: \"" + records_.alerts.back().text + "\"", ""});
                break;
            }
        }
        return foreign;
    }

private:
    // Reports the host misuse since mark; the code.
    VxErr Checked(const std::string &request, size_t mark, VxErr code) {
        // Callers may pass the send itself as the code argument: arguments are evaluated before
        // the body runs, so the misuse read here includes that of the call.
        for (const std::string &misuse : h_.MisuseSince(mark)) log_.Report({request, "", "misused the host: " + misuse, ""});
        return code;
    }

    // One pair, with a well-formed message where the interface defines one; the answer, or
    // nothing for the pairs that are sent together or one per notifier type.
    std::optional<VxErr> SendHostPair(const HostPair &pair) {
        const std::string request = std::string(pair.caller) + "/" + pair.selector;
        // Held as strings so that the comparisons below look at the characters and not at
        // addresses.
        const std::string caller = pair.caller, selector = pair.selector;
        size_t mark = h_.Mark();
        if (caller == kVxCallerOrbAccess) {
            // Unload and Reload come as the pair a host sends, the code left mapped in between.
            if (selector == kVxSelectorReload) return std::nullopt;
            const VxErr code = h_.session().SendUnload();
            const VxErr reloaded = h_.session().SendReload();
            Checked("Orb Access/Unload then Reload", mark, code);
            // Only the answer to Reload is judged here. The pair then returns no value and stays
            // out of the count of nonzero answers.
            if (reloaded != 0) log_.Report({"Orb Access/Reload", "", "answered " + CodeText(reloaded) + " right after Unload", h_.FirstWrongCall(mark)});
            return std::nullopt;
        }
        if (caller == kVxCallerNotifier) {
            // The list opens with a type no one registered, so a module without notifiers still
            // gets one message; with two registered notifiers three are sent. The types are
            // collected before the first send, so a module that adds or removes notifiers in reply
            // cannot disturb the walk over the registry.
            std::vector<std::string> types = {"VX Unknown Notifier"};
            records_.notifiers.ForEach([&](VxRef, const NotifierRecord &n) { types.push_back(n.type); });
            for (const std::string &type : types) {
                mark = h_.Mark();
                Checked(request + " of type \"" + type + "\"", mark, h_.session().Notify(type.c_str()));
            }
            return std::nullopt;
        }
        // Bypasses Checked, because the outcome carries its own problems and first wrong call.
        // When effect_ is 0, this pair and the three below fall through to the plain send at the
        // end.
        if (selector == kVxSelectorGoLive && effect_) {
            const VxRef parameters = h_.NewDictionary(learnt_, "dispatch parameters");
            const GoLiveOutcome outcome = ProbeGoLive(h_, effect_, parameters, h_.NewDictionary({}, "info"), RectangleInput(0, 0, 100, 50));
            for (const std::string &p : outcome.problems) log_.Report({request, "", p, outcome.firstWrongCall});
            return outcome.code;
        }
        if (selector == kVxSelectorEditParameters && effect_) {
            LiveEffectInstances &instances = h_.host().Get<LiveEffectInstances>();
            Document &document = h_.host().Get<Document>();
            uint32_t id = 0;
            // The edit needs an effect instance on real art, so a two-point path is added to the
            // document and the effect attached to it; id then names the instance whose dictionary
            // the module edits.
            instances.Attach(document.AddPath(document.Root(), {VxAnchor{{0, 0}, {0, 0}, {0, 0}, 1}, VxAnchor{{10, 10}, {10, 10}, {10, 10}, 1}}, true),
                             effect_, &id);
            const VxParameterContext context = instances.NewParameterContext(h_.session(), id, choices_.front().item);
            // The context must outlive the call, so the code is kept and the context disposed of
            // before returning.
            const VxErr code = Checked(request, mark, h_.session().EditParameters(effect_, instances.Find(id)->parameters, context, true));
            instances.DisposeParameterContext(context);
            return code;
        }
        // Both ends hold the same learnt entries and the output starts empty. Only the answer and
        // any misuse are looked at here, not the interpolated values.
        if (selector == kVxSelectorInterpolateParameters && effect_) {
            const VxRef first = h_.NewDictionary(learnt_, "first");
            const VxRef second = h_.NewDictionary(learnt_, "second");
            const VxRef output = h_.NewDictionary({}, "output");
            return Checked(request, mark, h_.session().InterpolateParameters(effect_, first, second, output, 0.5f));
        }
        if (selector == kVxSelectorScaleParameters && effect_) {
            const VxRef scaled = h_.NewDictionary(learnt_, "scaled");
            return Checked(request, mark, h_.session().ScaleParameters(effect_, scaled, 2.0f, nullptr));
        }
        // Pairs without a special message go out with caller and selector alone.
        return Checked(request, mark, h_.session().Send(pair.caller, pair.selector));
    }

    // References to the harness, the log and the host's records: the probe must not outlive them.
    ModuleHarness &h_;
    CheckLog &log_;
    PluginRecords &records_;
    // Must stay declared before learnt_ and effect_: members are initialised in declaration order,
    // and both read it.
    const std::vector<MenuChoice> choices_;
    const Entries learnt_;
    const VxRef effect_;
};

}  // namespace

void RunDispatchCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::string error;
    if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
    if (h.session().Startup() != 0) return log.Report({"Startup", "", "the module does not start", ""});
    // Built only after Startup has succeeded, since its constructor reads the registrations.
    DispatchProbe probe(h, log);
    const int answered = probe.SendHostPairs();
    const int foreign = probe.SendForeignPairs();
    log.Note(std::to_string(HostPairs().size()) + " host pairs sent (" + std::to_string(answered) + " answered nonzero), " +
             std::to_string(foreign) + " pairs outside the protocol");
    // Marked anew, so the first wrong call reported for Shutdown is not one left over from the
    // pairs.
    const size_t mark = h.Mark();
    const VxErr stopped = h.session().Shutdown();
    if (stopped != 0) log.Report({"Shutdown", "", "answered " + CodeText(stopped), h.FirstWrongCall(mark)});
}

}  // namespace vx::validate
