// One step of a host scenario, and the registry of step names. Each family
// of steps lives in its own file with a function that adds its steps
// (AddLifecycleSteps, ...); step_catalog.cpp calls them all.
//
// A handler reads its fields through StepContext, which turns a missing or
// ill-typed field into a scenario-file error naming the file, the step
// index and the field; it returns a StepOutcome: passed or a mismatch.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/host.h"
#include "loader/plugin_session.h"

namespace vx {

// A fault in the scenario file itself (not in the module): missing or wrong field.
class ScenarioFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StepOutcome {
    bool passed = true;
    std::string detail;  // what happened, printed after the step either way
    static StepOutcome Pass(std::string detail = {}) { return {true, std::move(detail)}; }
    static StepOutcome Fail(std::string detail) { return {false, std::move(detail)}; }
};

class StepContext {
public:
    StepContext(Host &host, ModuleSession &session, const nlohmann::json &step, std::string file, size_t index,
                std::string name, std::ostream &out, std::map<std::string, VxRef> &names)
        : host(host), session(session), step(step), out(out), names(names), file_(std::move(file)), index_(index),
          name_(std::move(name)) {}

    Host &host;
    ModuleSession &session;
    const nlohmann::json &step;
    std::ostream &out;
    // References that earlier steps named ("as": "box"), for later steps to use.
    std::map<std::string, VxRef> &names;

    bool Has(const char *field) const { return step.contains(field); }
    std::string String(const char *field) const;
    std::string String(const char *field, const std::string &fallback) const;
    long long Integer(const char *field) const;
    long long Integer(const char *field, long long fallback) const;
    double Number(const char *field) const;
    bool Boolean(const char *field, bool fallback) const;
    // A result code: a JSON number, or a string "'!MEM'", "!MEM", "-108", "0x10".
    VxErr Code(const char *field) const;
    VxErr Code(const char *field, VxErr fallback) const;
    const nlohmann::json &Field(const char *field) const;  // any type; must be present

    // A ScenarioFileError naming file, step and field.
    [[noreturn]] void FieldError(const char *field, const std::string &problem) const;
    // Compares a result code with the step's "expect" (0 when absent).
    StepOutcome ExpectCode(VxErr actual, const std::string &what) const;

    const std::string &File() const { return file_; }
    size_t Index() const { return index_; }
    const std::string &Name() const { return name_; }

private:
    std::string file_;
    size_t index_;
    std::string name_;
};

using StepHandler = std::function<StepOutcome(StepContext &)>;

struct StepKind {
    std::string name;
    std::string summary;  // one line: the fields it takes and what it checks, for --help
    StepHandler handler;
};

class StepRegistry {
public:
    // Adding a name twice is a programming error and aborts with a message.
    void Add(std::string name, std::string summary, StepHandler handler);
    const StepKind *Find(const std::string &name) const;
    std::vector<const StepKind *> All() const;  // by name

private:
    std::map<std::string, StepKind> steps_;
};

// The registry holding every step family (step_catalog.cpp).
const StepRegistry &AllSteps();

// Step families; each adds its steps.
void AddLifecycleSteps(StepRegistry &registry);
void AddFaultSteps(StepRegistry &registry);
void AddExpectationSteps(StepRegistry &registry);
void AddEffectSteps(StepRegistry &registry);

}  // namespace vx
