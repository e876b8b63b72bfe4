// Check "parameters": the module's own dictionaries spoiled one entry at a
// time (missing, another type, NaN, infinite, negative, zero, huge, out of
// range), handed to Go Live; Interpolate Parameters at fractions inside and
// outside [0, 1] and NaN; Scale Parameters by 0, negative, NaN, infinite and
// huge factors. Whatever the module answers, no result may hold a coordinate
// that is not finite, and no dictionary it writes a real that is not.
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/host_codes.h"
#include "host/message.h"
#include "validate/check.h"
#include "validate/go_live_corpus.h"
#include "validate/module_harness.h"
#include "validate/started_module.h"

namespace vx::validate {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

struct Variant {
    std::string what;
    Entries entries;
};

std::vector<Variant> Spoiled(const Entries &learnt) {
    std::vector<Variant> variants = {{"an empty dictionary", {}}};
    Entries allNaN = learnt;
    for (auto &[key, value] : allNaN)
        if (std::holds_alternative<float>(value)) value = kNaN;
    variants.push_back({"every real NaN", allNaN});
    for (const auto &[key, value] : learnt) {
        Entries without = learnt;
        without.erase(key);
        variants.push_back({"\"" + key + "\" missing", without});
        Entries mistyped = learnt;
        mistyped[key] = std::holds_alternative<std::string>(value) ? DictionaryValue(int32_t(7)) : DictionaryValue(std::string("12"));
        variants.push_back({"\"" + key + "\" of another type", mistyped});
        if (std::holds_alternative<float>(value)) {
            const float v = std::get<float>(value);
            for (float odd : {kNaN, kInf, -kInf, -std::fabs(v) - 1.0f, 0.0f, 3.0e38f, -3.0e38f, 1.0e-38f}) {
                Entries changed = learnt;
                changed[key] = odd;
                variants.push_back({"\"" + key + "\" = " + FloatText(odd), changed});
            }
        } else if (std::holds_alternative<int32_t>(value)) {
            const int32_t v = std::get<int32_t>(value);
            for (int32_t odd : {int32_t(-1), int32_t(v + 100), std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
                Entries changed = learnt;
                changed[key] = odd;
                variants.push_back({"\"" + key + "\" = " + std::to_string(odd), changed});
            }
        }
    }
    return variants;
}

// The reals of a dictionary that are not finite, named; empty when all are.
std::string NonFinite(const Entries &entries) {
    std::string names;
    for (const auto &[key, value] : entries)
        if (auto *real = std::get_if<float>(&value); real && !std::isfinite(*real))
            names += (names.empty() ? "\"" : ", \"") + key + "\" = " + FloatText(*real);
    return names;
}

}  // namespace

void RunParametersCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::vector<MenuChoice> choices;
    if (!StartForMenuChoices(h, settings, log, "run", &choices)) return;
    std::vector<Entries> learnt;
    for (const MenuChoice &choice : choices) learnt.push_back(h.LearnParameters(choice));
    const VxRef info = h.NewDictionary({}, "instance info");
    long long number = 0;
    auto wanted = [&] { return settings.onlyCase < 0 || number == settings.onlyCase; };
    auto goLive = [&](const std::string &request, VxRef effect, VxRef parameters) {
        for (const GoLiveInput &input : {RectangleInput(0, 0, 100, 50), GroupInput()}) {
            const GoLiveOutcome outcome = ProbeGoLive(h, effect, parameters, info, input);
            for (const std::string &p : outcome.problems)
                log.Report({request + ", then Go Live of a " + input.description, "", p, outcome.firstWrongCall, number});
        }
    };

    for (size_t c = 0; c < choices.size(); ++c)
        for (const Variant &variant : Spoiled(learnt[c])) {
            ++number;
            if (!wanted()) continue;
            const std::string request = "the parameters of \"" + choices[c].name + "\" with " + variant.what;
            log.Case(number, request);
            goLive(request, choices[c].effect, h.NewDictionary(variant.entries, request));
        }

    const MenuChoice &first = choices.front();
    const size_t other = choices.size() > 1 ? 1 : 0;
    for (float fraction : {0.0f, 0.25f, 1.0f, -0.5f, 1.5f, kNaN, kInf, -kInf, 1.0e30f}) {
        for (int sides = 0; sides < 3; ++sides) {
            ++number;
            if (!wanted()) continue;
            const std::string request = "Interpolate Parameters at " + FloatText(fraction) +
                                        (sides == 0 ? "" : sides == 1 ? " without a first record" : " without a second record");
            log.Case(number, request);
            const VxRef firstParameters = sides == 1 ? 0 : h.NewDictionary(learnt[0], "first");
            const VxRef secondParameters = sides == 2 ? 0 : h.NewDictionary(learnt[other], "second");
            const VxRef output = h.NewDictionary({}, "output");
            const size_t mark = h.Mark();
            const VxErr code = h.session().InterpolateParameters(first.effect, firstParameters, secondParameters, output, fraction);
            for (const std::string &misuse : h.MisuseSince(mark)) log.Report({request, "", "misused the host: " + misuse, "", number});
            const std::string bad = NonFinite(h.EntriesOf(output));
            if (code == 0 && !bad.empty()) log.Report({request, "", "answered 0 and wrote " + bad, h.FirstWrongCall(mark), number});
            if (code == 0) goLive(request, first.effect, output);
        }
    }
    for (float factor : {0.0f, -1.0f, -0.5f, kNaN, kInf, -kInf, 1.0e30f, 1.0e-30f, 2.0f}) {
        for (size_t c = 0; c < choices.size(); ++c) {
            ++number;
            if (!wanted()) continue;
            const std::string request = "Scale Parameters of \"" + choices[c].name + "\" by " + FloatText(factor);
            log.Case(number, request);
            const VxRef scaled = h.NewDictionary(learnt[c], "scaled");
            const size_t mark = h.Mark();
            const VxErr code = h.session().ScaleParameters(choices[c].effect, scaled, factor, nullptr);
            for (const std::string &misuse : h.MisuseSince(mark)) log.Report({request, "", "misused the host: " + misuse, "", number});
            const std::string bad = NonFinite(h.EntriesOf(scaled));
            if (code == 0 && !bad.empty()) log.Report({request, "", "answered 0 and wrote " + bad, h.FirstWrongCall(mark), number});
            if (code == 0) goLive(request, choices[c].effect, scaled);
        }
    }
    log.Note(std::to_string(number) + " parameter cases");
    h.session().Shutdown();
}

}  // namespace vx::validate
