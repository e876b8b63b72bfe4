/*
 * Puts a module through a fixed series of requests and records what each one did, so that runs can
 * be compared. LearnWorkloadInputs first starts the module in a harness of its own to find its
 * menu items and their parameters. RunWorkload then replays requests built from those inputs in
 * the harness it is given, from Startup to Shutdown. Each request passes through the recorder,
 * which notes its journal span, result, alerts and problems.
 */
#include "validate/reference_workload.h"

#include "dialog/dialog_manager.h"
#include "document/live_effect_instances.h"
#include "host/message.h"
#include "core/plugin_records.h"
#include "validate/go_live_corpus.h"

namespace vx::validate {

bool LearnWorkloadInputs(const std::string &module, WorkloadInputs *inputs, std::string *error) {
    ModuleHarness h;
    if (!h.Open(module, error)) return false;
    const VxErr started = h.session().Startup();
    if (started != 0) {
        *error = "the module does not start";
        return false;
    }
    inputs->choices = h.MenuChoices();
    // Parameters are matched to choices by index, so entry i must belong to choice i. They are
    // appended, which means inputs has to arrive with an empty parameter list.
    for (const MenuChoice &choice : inputs->choices) inputs->parameters.push_back(h.LearnParameters(choice));
    h.session().Shutdown();
    return true;
}

namespace {

// Records each request of the workload: its journal span, alerts, misuse and what it produced.
class WorkloadRecorder {
public:
    WorkloadRecorder(ModuleHarness &h, WorkloadRun *run) : h_(h), run_(run), records_(h.host().Get<PluginRecords>()) {}

    // The body runs at once, between two marks, so the request owns the journal entries from
    // firstEntry up to but not including endEntry. Alerts are cut out the same way: with 2 before
    // and 3 after, only the one at index 2 is taken. The body may fill in code, output and
    // problems of its own; misuse is added after it.
    template <typename Body>
    void Request(std::string name, bool lifecycle, Body body) {
        RequestRecord record;
        record.name = std::move(name);
        record.lifecycle = lifecycle;
        record.firstEntry = h_.Mark();
        const size_t alerts = records_.alerts.size();
        body(record);
        record.endEntry = h_.Mark();
        for (size_t i = alerts; i < records_.alerts.size(); ++i) record.alerts.push_back(records_.alerts[i].text);
        for (const std::string &misuse : h_.MisuseSince(record.firstEntry)) record.problems.push_back("misused the host: " + misuse);
        run_->requests.push_back(std::move(record));
    }

    void GoLive(const std::string &name, VxRef effect, const Entries &parameters, const GoLiveInput &input) {
        Request(name, false, [&](RequestRecord &r) {
            const VxRef dictionary = h_.NewDictionary(parameters, "sweep parameters");
            // Both dictionaries are new for each request, so whatever the module writes into them
            // cannot reach a later one.
            const GoLiveOutcome outcome = ProbeGoLive(h_, effect, dictionary, h_.NewDictionary({}, "sweep info"), input);
            r.code = outcome.code;
            r.produced = outcome.geometryDigest;
            r.paint = outcome.resultDigest;
            // ProbeGoLive reports misuse itself; the request adds it once.
            for (const std::string &p : outcome.problems)
                if (p.rfind("misused the host: ", 0) != 0) r.problems.push_back(p);
        });
    }

    PluginRecords &Records() { return records_; }

private:
    ModuleHarness &h_;
    WorkloadRun *run_;
    PluginRecords &records_;
};

// Go Live of each menu item's parameters, of a group, of no parameters; Interpolate and Scale.
void EffectRequests(ModuleHarness &h, const WorkloadInputs &inputs, WorkloadRecorder &recorder) {
    const size_t count = inputs.choices.size();
    for (size_t i = 0; i < count; ++i) {
        const MenuChoice &choice = inputs.choices[i];
        recorder.GoLive("Go Live of a rectangle with the parameters of \"" + choice.name + "\"", choice.effect,
                        inputs.parameters[i], RectangleInput(0, 0, 100, 50));
    }
    // Without a menu item there is no effect to address, and back() and front() below need at
    // least one element.
    if (count == 0) return;
    const MenuChoice &choice = inputs.choices.back();
    recorder.GoLive("Go Live of a group with the parameters of \"" + choice.name + "\"", choice.effect, inputs.parameters.back(), GroupInput());
    recorder.GoLive("Go Live with an empty parameter dictionary", choice.effect, Entries{}, RectangleInput(0, 0, 100, 50));
    recorder.Request("Interpolate Parameters halfway between the first and last menu items' parameters", false, [&](RequestRecord &r) {
        const VxRef first = h.NewDictionary(inputs.parameters.front(), "first");
        const VxRef second = h.NewDictionary(inputs.parameters.back(), "second");
        const VxRef output = h.NewDictionary({}, "output");
        // With a single menu item both ends hold the same entries, so the request still runs but
        // blends equal values.
        r.code = h.session().InterpolateParameters(choice.effect, first, second, output, 0.5f);
        r.produced = EntriesText(h.EntriesOf(output));
    });
    recorder.Request("Scale Parameters by 2", false, [&](RequestRecord &r) {
        const VxRef scaled = h.NewDictionary(inputs.parameters.back(), "scaled");
        VxBool changed = 0;
        // The module scales the dictionary in place, so the result is read from the one passed in,
        // and the flag is added to the text to make a change in it visible too.
        r.code = h.session().ScaleParameters(choice.effect, scaled, 2.0f, &changed);
        r.produced = EntriesText(h.EntriesOf(scaled)) + " changed " + std::to_string(changed);
    });
}

}  // namespace

// The requests depend on inputs alone, not on how earlier ones ended: a failed Startup is recorded
// and the rest still follow. Two menu items give 12 requests, while none leaves four: Startup,
// Unload, Reload and Shutdown.
void RunWorkload(ModuleHarness &h, const WorkloadInputs &inputs, WorkloadRun *run) {
    WorkloadRecorder recorder(h, run);
    PluginRecords &records = recorder.Records();
    recorder.Request("Startup", true, [&](RequestRecord &r) {
        r.code = h.session().Startup();
        r.produced = std::to_string(records.liveEffects.Live()) + " effects, " + std::to_string(records.menuItemOrder.size()) + " menu items";
    });
    // The host's references are the same in every run, since every run starts the same way.
    if (!inputs.choices.empty()) {
        const MenuChoice &choice = inputs.choices.front();
        recorder.Request("Edit Parameters through \"" + choice.name + "\", confirmed at once", false, [&](RequestRecord &r) {
            r.produced = EntriesText(h.LearnParameters(choice, &r.code));
        });
    }
    EffectRequests(h, inputs, recorder);
    recorder.Request("Unload", false, [&](RequestRecord &r) {
        std::string error;
        if (!h.session().Unload(&r.code, &error)) r.problems.push_back("the code could not be unloaded: " + error);
    });
    recorder.Request("Reload", false, [&](RequestRecord &r) {
        std::string error;
        if (!h.session().Reload(&r.code, &error)) r.problems.push_back("the code could not be reloaded: " + error);
    });
    // Uses the effect reference from before Unload with no new Startup in between, so it shows
    // whether the effect still works once the code has been reloaded.
    if (!inputs.choices.empty())
        recorder.GoLive("Go Live after Reload with the parameters of \"" + inputs.choices.front().name + "\"",
                        inputs.choices.front().effect, inputs.parameters.front(), RectangleInput(-20, -10, 30, 40));
    recorder.Request("Shutdown", true, [&](RequestRecord &r) { r.code = h.session().Shutdown(); });
    // Taken after Shutdown, so it counts what the module still holds when it should have nothing
    // more to do.
    run->atEnd = h.TakeLedger();
}

}  // namespace vx::validate
