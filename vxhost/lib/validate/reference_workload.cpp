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
    for (const MenuChoice &choice : inputs->choices) inputs->parameters.push_back(h.LearnParameters(choice));
    h.session().Shutdown();
    return true;
}

void RunWorkload(ModuleHarness &h, const WorkloadInputs &inputs, WorkloadRun *run) {
    PluginRecords &records = h.host().Get<PluginRecords>();
    auto request = [&](std::string name, bool lifecycle, auto body) {
        RequestRecord record;
        record.name = std::move(name);
        record.lifecycle = lifecycle;
        record.firstEntry = h.Mark();
        const size_t alerts = records.alerts.size();
        body(record);
        record.endEntry = h.Mark();
        for (size_t i = alerts; i < records.alerts.size(); ++i) record.alerts.push_back(records.alerts[i].text);
        for (const std::string &misuse : h.MisuseSince(record.firstEntry)) record.problems.push_back("misused the host: " + misuse);
        run->requests.push_back(std::move(record));
    };
    auto goLive = [&](const std::string &name, VxRef effect, const Entries &parameters, const GoLiveInput &input) {
        request(name, false, [&](RequestRecord &r) {
            const VxRef dictionary = h.NewDictionary(parameters, "sweep parameters");
            const GoLiveOutcome outcome = ProbeGoLive(h, effect, dictionary, h.NewDictionary({}, "sweep info"), input);
            r.code = outcome.code;
            r.produced = outcome.geometryDigest;
            r.paint = outcome.resultDigest;
            // ProbeGoLive reports misuse itself; the request adds it once.
            for (const std::string &p : outcome.problems)
                if (p.rfind("misused the host: ", 0) != 0) r.problems.push_back(p);
        });
    };

    request("Startup", true, [&](RequestRecord &r) {
        r.code = h.session().Startup();
        r.produced = std::to_string(records.liveEffects.Live()) + " effects, " + std::to_string(records.menuItemOrder.size()) + " menu items";
    });
    const size_t count = inputs.choices.size();
    // The host's references are the same in every run, since every run starts the same way.
    for (size_t i = 0; i < count && i < 1; ++i) {
        const MenuChoice &choice = inputs.choices[i];
        request("Edit Parameters through \"" + choice.name + "\", confirmed at once", false, [&](RequestRecord &r) {
            r.produced = EntriesText(h.LearnParameters(choice, &r.code));
        });
    }
    for (size_t i = 0; i < count; ++i) {
        const MenuChoice &choice = inputs.choices[i];
        goLive("Go Live of a rectangle with the parameters of \"" + choice.name + "\"", choice.effect, inputs.parameters[i],
               RectangleInput(0, 0, 100, 50));
    }
    if (count > 0) {
        const MenuChoice &choice = inputs.choices.back();
        goLive("Go Live of a group with the parameters of \"" + choice.name + "\"", choice.effect, inputs.parameters.back(), GroupInput());
        goLive("Go Live with an empty parameter dictionary", choice.effect, Entries{}, RectangleInput(0, 0, 100, 50));
        request("Interpolate Parameters halfway between the first and last menu items' parameters", false, [&](RequestRecord &r) {
            const VxRef first = h.NewDictionary(inputs.parameters.front(), "first");
            const VxRef second = h.NewDictionary(inputs.parameters.back(), "second");
            const VxRef output = h.NewDictionary({}, "output");
            r.code = h.session().InterpolateParameters(choice.effect, first, second, output, 0.5f);
            r.produced = EntriesText(h.EntriesOf(output));
        });
        request("Scale Parameters by 2", false, [&](RequestRecord &r) {
            const VxRef scaled = h.NewDictionary(inputs.parameters.back(), "scaled");
            VxBool changed = 0;
            r.code = h.session().ScaleParameters(choice.effect, scaled, 2.0f, &changed);
            r.produced = EntriesText(h.EntriesOf(scaled)) + " changed " + std::to_string(changed);
        });
    }
    request("Unload", false, [&](RequestRecord &r) {
        std::string error;
        if (!h.session().Unload(&r.code, &error)) r.problems.push_back("the code could not be unloaded: " + error);
    });
    request("Reload", false, [&](RequestRecord &r) {
        std::string error;
        if (!h.session().Reload(&r.code, &error)) r.problems.push_back("the code could not be reloaded: " + error);
    });
    if (count > 0)
        goLive("Go Live after Reload with the parameters of \"" + inputs.choices.front().name + "\"", inputs.choices.front().effect,
               inputs.parameters.front(), RectangleInput(-20, -10, 30, 40));
    request("Shutdown", true, [&](RequestRecord &r) { r.code = h.session().Shutdown(); });
    run->atEnd = h.TakeLedger();
}

}  // namespace vx::validate
