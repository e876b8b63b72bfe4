/*
 * Reads the typed fields of one scenario step and keeps the table of step names. The readers go
 * through Field and end in FieldError, which throws, so a handler never goes on with a missing or
 * ill-typed value. Overloads with a fallback use it only when the field is absent. ExpectCode
 * turns a result code into the step's verdict, a mismatch being returned and not thrown.
 */
#include "scenario/scenario_step.h"

#include <cstdio>
#include <cstdlib>

#include "core/fault_rule_text.h"
#include "core/host_codes.h"

namespace vx {

void StepContext::FieldError(const char *field, const std::string &problem) const {
    throw ScenarioFileError(file_ + ": step " + std::to_string(index_) + " (" + name_ + "): field \"" + field + "\": " +
                            problem);
}

const nlohmann::json &StepContext::Field(const char *field) const {
    auto it = step.find(field);
    if (it == step.end()) FieldError(field, "missing");
    return *it;
}

std::string StepContext::String(const char *field) const {
    const nlohmann::json &value = Field(field);
    if (!value.is_string()) FieldError(field, "expected a string, got " + value.dump());
    return value.get<std::string>();
}

// A field that is present with the wrong type, null included, is still an error; the fallback does
// not cover it.
std::string StepContext::String(const char *field, const std::string &fallback) const {
    return Has(field) ? String(field) : fallback;
}

long long StepContext::Integer(const char *field) const {
    const nlohmann::json &value = Field(field);
    // The JSON type decides, not the value: 3 is accepted and 3.0 is refused, while Number takes
    // both.
    if (!value.is_number_integer()) FieldError(field, "expected an integer, got " + value.dump());
    return value.get<long long>();
}

long long StepContext::Integer(const char *field, long long fallback) const {
    return Has(field) ? Integer(field) : fallback;
}

double StepContext::Number(const char *field) const {
    const nlohmann::json &value = Field(field);
    if (!value.is_number()) FieldError(field, "expected a number, got " + value.dump());
    return value.get<double>();
}

bool StepContext::Boolean(const char *field, bool fallback) const {
    if (!Has(field)) return fallback;
    const nlohmann::json &value = Field(field);
    if (!value.is_boolean()) FieldError(field, "expected true or false, got " + value.dump());
    return value.get<bool>();
}

VxErr StepContext::Code(const char *field) const {
    const nlohmann::json &value = Field(field);
    if (value.is_number_integer()) {
        const long long n = value.get<long long>();
        // The range covers signed and unsigned spellings of 32 bits, and the cast wraps negatives:
        // -108 becomes 4294967188 (0xFFFFFF94), so either number names the same code.
        if (n < INT32_MIN || n > UINT32_MAX) FieldError(field, "code " + value.dump() + " does not fit in 32 bits");
        return VxErr(uint32_t(n));
    }
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        VxErr code = 0;
        if (ParseFaultCode(text, &code)) return code;
        FieldError(field, "\"" + text + "\" is not a code (" + kFaultCodeForms + ")");
    }
    FieldError(field, "expected a code (a number or a four-character code), got " + value.dump());
}

VxErr StepContext::Code(const char *field, VxErr fallback) const { return Has(field) ? Code(field) : fallback; }

StepOutcome StepContext::ExpectCode(VxErr actual, const std::string &what) const {
    const VxErr expected = Code("expect", 0);
    if (actual == expected) return StepOutcome::Pass(what + " -> " + CodeText(actual));
    return StepOutcome::Fail(what + " -> " + CodeText(actual) + ", expected " + CodeText(expected));
}

void StepRegistry::Add(std::string name, std::string summary, StepHandler handler) {
    // Checked first because emplace would silently keep the earlier step and drop the new one.
    if (steps_.count(name)) {
        std::fprintf(stderr, "vxhost: scenario step \"%s\" is registered twice\n", name.c_str());
        std::abort();
    }
    // The name is copied here because the next line moves it into the key.
    StepKind kind{name, std::move(summary), std::move(handler)};
    steps_.emplace(std::move(name), std::move(kind));
}

const StepKind *StepRegistry::Find(const std::string &name) const {
    auto it = steps_.find(name);
    return it == steps_.end() ? nullptr : &it->second;
}

std::vector<const StepKind *> StepRegistry::All() const {
    std::vector<const StepKind *> all;
    // The map is sorted by key, which gives the order by name. Its entries do not move when others
    // are added, so the pointers last as long as the registry.
    for (const auto &entry : steps_) all.push_back(&entry.second);
    return all;
}

}  // namespace vx
