/*
 * Runs a JSON scenario against a plug-in module and reports a verdict for each step. The file is
 * read and its step names checked first, then the module's path is settled, the host is set up
 * with its faults and the module is opened. After that the steps run in order, sharing one host,
 * one session and one map of named references, until one does not pass. A plug-in still running at
 * the end is shut down before the summary. The exit value tells a faulty scenario file from a
 * module that did not behave as expected.
 */
#include "scenario/scenario_runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/fault_rule_text.h"
#include "core/host.h"
#include "core/input_file.h"
#include "loader/plugin_session.h"
#include "scenario/scenario_step.h"
#include "suites/hosted_module.h"

namespace vx {
namespace {

// On success root is an object whose "steps" is a list of objects, each with the name of a
// registered step. RunSteps depends on this and indexes them without further checks. On failure
// *error holds the whole message, path included.
bool ReadScenario(const std::string &path, nlohmann::json *root, std::string *error) {
    std::string text, why;
    if (!ReadInputFile(path, kHandWrittenFileLimit, &text, &why)) {
        *error = path + ": cannot open the scenario file: " + why;
        return false;
    }
    // parse_error derives from the general exception type, so it has to be caught first for the
    // byte position to be reported.
    try {
        *root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error &e) {
        *error = path + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        return false;
    } catch (const nlohmann::json::exception &e) {
        // Well-formed JSON that nlohmann still refuses: a number beyond a double's range ("1e400").
        *error = path + ": holds a number beyond any range: " + e.what();
        return false;
    }
    if (!root->is_object()) {
        *error = path + ": the scenario must be a JSON object with a \"steps\" list";
        return false;
    }
    auto steps = root->find("steps");
    if (steps == root->end() || !steps->is_array()) {
        *error = path + ": field \"steps\" must be a list of steps";
        return false;
    }
    // Every step is checked for a known name before anything runs, so a typo late in the
    // file is not found only after the module has been driven halfway.
    for (size_t i = 0; i < steps->size(); ++i) {
        const nlohmann::json &step = (*steps)[i];
        const std::string where = path + ": step " + std::to_string(i + 1);
        if (!step.is_object()) {
            *error = where + ": must be an object, got " + step.dump();
            return false;
        }
        auto name = step.find("step");
        if (name == step.end() || !name->is_string()) {
            *error = where + ": field \"step\": missing or not a string";
            return false;
        }
        if (!AllSteps().Find(name->get<std::string>())) {
            *error = where + ": field \"step\": unknown step \"" + name->get<std::string>() +
                     "\" (vxhost run --help lists the steps)";
            return false;
        }
    }
    return true;
}

// The module the scenario names, relative to the scenario's folder, unless --module named one.
bool ModulePathOf(const ScenarioRun &run, const nlohmann::json &root, std::string *modulePath, std::ostream &errors) {
    *modulePath = run.modulePath;
    if (!modulePath->empty()) return true;
    auto module = root.find("module");
    if (module == root.end() || !module->is_string()) {
        errors << run.errorPrefix << run.scenarioPath << ": no module: give --module PATH or a \"module\" field\n";
        return false;
    }
    // A scenario tests/a.json with the module build/m.so gives tests/build/m.so, whatever the
    // current folder is. A path from the command line was returned above unchanged.
    std::filesystem::path p(module->get<std::string>());
    if (p.is_relative()) p = std::filesystem::path(run.scenarioPath).parent_path() / p;
    *modulePath = p.string();
    return true;
}

// Since a run stops at the first step that does not pass, passed + 1 is the number of that step.
struct StepsRun {
    ScenarioExit result = kScenarioPassed;
    size_t passed = 0;
};

// The steps in order, each with its heading and verdict, up to the first that does not pass.
StepsRun RunSteps(const ScenarioRun &run, const nlohmann::json &steps, Host &host, ModuleSession &session,
                  std::ostream &out, std::ostream &errors) {
    // Lives outside the loop because each step gets a new context; names made by one step must
    // reach the next.
    std::map<std::string, VxRef> names;
    StepsRun done;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string name = steps[i]["step"].get<std::string>();
        StepContext context(host, session, steps[i], run.scenarioPath, i + 1, name, out, names);
        std::string heading = "  " + std::to_string(i + 1) + ". " + name;
        if (steps[i].contains("note") && steps[i]["note"].is_string()) heading += " (" + steps[i]["note"].get<std::string>() + ")";
        // With --trace the step's host calls come between its heading and its verdict.
        if (run.trace) out << heading << "\n";
        else out << heading;
        // Flushed before the handler runs, so if the module brings the process down, the output
        // still ends with the step that did it.
        out.flush();
        StepOutcome outcome;
        try {
            outcome = AllSteps().Find(name)->handler(context);
        } catch (const ScenarioFileError &e) {
            // Ends the heading line, which without --trace is still waiting for its verdict.
            out << "\n";
            errors << run.errorPrefix << e.what() << "\n";
            done.result = kScenarioFileError;
            return done;
        }
        if (run.trace) out << "  => " << name;
        out << ": " << (outcome.passed ? "ok" : "MISMATCH");
        if (!outcome.detail.empty()) out << " - " << outcome.detail;
        out << "\n";
        if (!outcome.passed) {
            done.result = kScenarioMismatch;
            return done;
        }
        ++done.passed;
    }
    return done;
}

}  // namespace

ScenarioExit RunScenario(const ScenarioRun &run) {
    std::ostream &out = run.out ? *run.out : std::cout;
    // Without a separate error stream, messages go to the normal output, in order with the steps.
    std::ostream &errors = run.err ? *run.err : out;
    nlohmann::json root;
    std::string error;
    if (!ReadScenario(run.scenarioPath, &root, &error)) {
        errors << run.errorPrefix << error << "\n";
        return kScenarioFileError;
    }
    std::string modulePath;
    if (!ModulePathOf(run, root, &modulePath, errors)) return kScenarioFileError;

    const nlohmann::json &steps = root["steps"];
    out << "scenario " << run.scenarioPath;
    if (root.contains("description") && root["description"].is_string())
        out << ": " << root["description"].get<std::string>();
    out << "\n";

    for (const FaultRule &rule : run.faults) out << "fault: " << DescribeFault(rule) << "\n";
    HostSetup setup;
    setup.trace = run.trace ? &errors : nullptr;
    setup.faults = run.faults;
    HostedModule hosted(setup);
    ModuleSession &session = hosted.session;
    if (!session.Open(modulePath, &error)) {
        errors << run.errorPrefix << error << "\n";
        // The scenario file was fine by this point, so a module that cannot be opened counts
        // against the module.
        return kScenarioMismatch;
    }
    out << "module " << modulePath << " (" << ModuleFormatName(session.File().format) << ", plug-in \""
        << session.Properties().pluginName << "\")\n";

    const StepsRun done = RunSteps(run, steps, hosted.host, session, out, errors);
    // Stops the trace here, so the host calls of the automatic shutdown below are not echoed after
    // the last step.
    hosted.host.journal().SetEcho(nullptr);
    // A scenario that leaves the plug-in running is shut down like an application that quits.
    if (session.state() == ModuleSession::State::Running) session.Shutdown();
    // Asked after the shutdown, so a fault that fires during it is not listed as unfired.
    for (const std::string &line : hosted.UnfiredFaultNotes()) out << "note: " << line << "\n";
    // A scenario file error gets no summary line, as RunSteps has already written its message.
    if (done.result == kScenarioPassed)
        out << "passed: " << done.passed << " step" << (done.passed == 1 ? "" : "s") << "\n";
    else if (done.result == kScenarioMismatch)
        out << "FAILED at step " << (done.passed + 1) << " of " << steps.size() << "\n";
    return done.result;
}

}  // namespace vx
