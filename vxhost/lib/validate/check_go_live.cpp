// Check "go_live": every menu item's effect on a corpus generated from the
// seed, with the parameters the module's own dialog writes for that item and
// with sets derived from them by the seed.
#include <random>

#include "core/host_codes.h"
#include "document/live_effect_instances.h"
#include "validate/check.h"
#include "validate/go_live_corpus.h"
#include "validate/module_harness.h"
#include "validate/started_module.h"

namespace vx::validate {
namespace {

// The learnt set with each real scaled by a factor from the seed (0 to 3).
Entries Varied(const Entries &learnt, std::mt19937_64 &random) {
    Entries varied = learnt;
    for (auto &[key, value] : varied)
        if (auto *real = std::get_if<float>(&value))
            *real = *real * float(std::uniform_real_distribution<double>(0, 3)(random));
    return varied;
}

}  // namespace

void RunGoLiveCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::vector<MenuChoice> choices;
    if (!StartForMenuChoices(h, settings, log, "run", &choices)) return;
    std::mt19937_64 random(settings.seed);
    // Parameter sets: per menu item, the learnt one and variations from the seed.
    struct ParameterSet {
        const MenuChoice *choice;
        std::string what;
        Entries entries;
    };
    std::vector<ParameterSet> sets;
    const int variations = 1 + settings.strictness / 3;
    for (const MenuChoice &choice : choices) {
        VxErr code = 0;
        const Entries learnt = h.LearnParameters(choice, &code);
        log.Note("menu item \"" + choice.name + "\": its dialog wrote " + EntriesText(learnt));
        sets.push_back({&choice, "the dialog's parameters of \"" + choice.name + "\"", learnt});
        for (int v = 1; v <= variations; ++v)
            sets.push_back({&choice, "variation " + std::to_string(v) + " of \"" + choice.name + "\"", Varied(learnt, random)});
    }
    const int inputs = 14 + 6 * settings.strictness;
    const std::vector<GoLiveInput> corpus = GenerateCorpus(settings.seed, inputs);
    long long number = 0;
    size_t failed = 0;
    for (const ParameterSet &set : sets) {
        const VxRef parameters = h.NewDictionary(set.entries, set.what);
        for (size_t i = 0; i < corpus.size(); ++i, ++number) {
            if (settings.onlyCase >= 0 && number != settings.onlyCase) continue;
            // Every fourth case carries a scale the host has not handed to the module yet.
            Entries info;
            if (number % 4 == 3) info[kScaleFactorKey] = float(0.25 + double(number % 7));
            const VxRef instanceInfo = h.NewDictionary(info, "instance info");
            const std::string request = "Go Live of " + corpus[i].description + " with " + set.what +
                                        (info.empty() ? "" : " and a pending scale");
            log.Case(number, request);
            const GoLiveOutcome outcome = ProbeGoLive(h, set.choice->effect, parameters, instanceInfo, corpus[i]);
            if (outcome.code != 0 && outcome.problems.empty())
                log.Report({request, "", "answered " + CodeText(outcome.code) + " for artwork a host may hand over", outcome.firstWrongCall, number});
            if (outcome.unchanged && outcome.inputHadExtent)
                log.Report({request, "", "answered 0 and left the input as it was, with parameters its own dialog wrote", outcome.firstWrongCall, number});
            for (const std::string &problem : outcome.problems) log.Report({request, "", problem, outcome.firstWrongCall, number});
            failed += outcome.code != 0 || (outcome.unchanged && outcome.inputHadExtent) || !outcome.problems.empty();
        }
    }
    log.Note(std::to_string(number) + " Go Live requests (" + std::to_string(corpus.size()) + " inputs x " +
             std::to_string(sets.size()) + " parameter sets), " + std::to_string(failed) + " wrong");
    h.session().Shutdown();
}

}  // namespace vx::validate
