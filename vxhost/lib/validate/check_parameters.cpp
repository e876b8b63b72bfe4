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

// The cases of the check, numbered in one sequence so that --case finds each again.
class ParameterCases {
public:
    ParameterCases(ModuleHarness &h, const CheckSettings &settings, CheckLog &log, const std::vector<MenuChoice> &choices)
        : h_(h), settings_(settings), log_(log), choices_(choices) {
        for (const MenuChoice &choice : choices_) learnt_.push_back(h.LearnParameters(choice));
        info_ = h.NewDictionary({}, "instance info");
    }

    // Each menu item's parameters spoilt one way at a time, then Go Live.
    void SpoiltRecords() {
        for (size_t c = 0; c < choices_.size(); ++c)
            for (const Variant &variant : Spoiled(learnt_[c])) {
                if (!Next()) continue;
                const std::string request = "the parameters of \"" + choices_[c].name + "\" with " + variant.what;
                log_.Case(number_, request);
                GoLiveBoth(request, choices_[c].effect, h_.NewDictionary(variant.entries, request));
            }
    }

    // Interpolate at fractions in and out of 0..1 and not finite, with a record missing or not.
    void Interpolations() {
        const MenuChoice &first = choices_.front();
        const size_t other = choices_.size() > 1 ? 1 : 0;
        for (float fraction : {0.0f, 0.25f, 1.0f, -0.5f, 1.5f, kNaN, kInf, -kInf, 1.0e30f}) {
            for (int sides = 0; sides < 3; ++sides) {
                if (!Next()) continue;
                const std::string request = "Interpolate Parameters at " + FloatText(fraction) +
                                            (sides == 0 ? "" : sides == 1 ? " without a first record" : " without a second record");
                log_.Case(number_, request);
                const VxRef firstParameters = sides == 1 ? 0 : h_.NewDictionary(learnt_[0], "first");
                const VxRef secondParameters = sides == 2 ? 0 : h_.NewDictionary(learnt_[other], "second");
                const VxRef output = h_.NewDictionary({}, "output");
                const size_t mark = h_.Mark();
                const VxErr code =
                    h_.session().InterpolateParameters(first.effect, firstParameters, secondParameters, output, fraction);
                JudgeWritten(request, mark, code, output, first.effect);
            }
        }
    }

    // Scale by factors that are zero, negative, huge, tiny and not finite.
    void Scalings() {
        for (float factor : {0.0f, -1.0f, -0.5f, kNaN, kInf, -kInf, 1.0e30f, 1.0e-30f, 2.0f}) {
            for (size_t c = 0; c < choices_.size(); ++c) {
                if (!Next()) continue;
                const std::string request = "Scale Parameters of \"" + choices_[c].name + "\" by " + FloatText(factor);
                log_.Case(number_, request);
                const VxRef scaled = h_.NewDictionary(learnt_[c], "scaled");
                const size_t mark = h_.Mark();
                const VxErr code = h_.session().ScaleParameters(choices_[c].effect, scaled, factor, nullptr);
                JudgeWritten(request, mark, code, scaled, choices_[c].effect);
            }
        }
    }

    long long Count() const { return number_; }

private:
    // The next case number; whether --case asks for it.
    bool Next() {
        ++number_;
        return settings_.onlyCase < 0 || number_ == settings_.onlyCase;
    }

    void GoLiveBoth(const std::string &request, VxRef effect, VxRef parameters) {
        for (const GoLiveInput &input : {RectangleInput(0, 0, 100, 50), GroupInput()}) {
            const GoLiveOutcome outcome = ProbeGoLive(h_, effect, parameters, info_, input);
            for (const std::string &p : outcome.problems)
                log_.Report({request + ", then Go Live of a " + input.description, "", p, outcome.firstWrongCall, number_});
        }
    }

    // A record the module wrote: no misuse, nothing non-finite under answer 0, and Go Live on it.
    void JudgeWritten(const std::string &request, size_t mark, VxErr code, VxRef written, VxRef effect) {
        for (const std::string &misuse : h_.MisuseSince(mark)) log_.Report({request, "", "misused the host: " + misuse, "", number_});
        const std::string bad = NonFinite(h_.EntriesOf(written));
        if (code == 0 && !bad.empty()) log_.Report({request, "", "answered 0 and wrote " + bad, h_.FirstWrongCall(mark), number_});
        if (code == 0) GoLiveBoth(request, effect, written);
    }

    ModuleHarness &h_;
    const CheckSettings &settings_;
    CheckLog &log_;
    const std::vector<MenuChoice> &choices_;
    std::vector<Entries> learnt_;
    VxRef info_ = 0;
    long long number_ = 0;
};

}  // namespace

void RunParametersCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::vector<MenuChoice> choices;
    if (!StartForMenuChoices(h, settings, log, "run", &choices)) return;
    ParameterCases cases(h, settings, log, choices);
    cases.SpoiltRecords();
    cases.Interpolations();
    cases.Scalings();
    log.Note(std::to_string(cases.Count()) + " parameter cases");
    h.session().Shutdown();
}

}  // namespace vx::validate
