/*
 * Plans the chosen checks as units, runs each unit by executing vxhost again as a child, and folds
 * the children's output into one verdict per check. RunValidation is the parent's path: it tests
 * the arguments and report paths, plans, lets UnitRunner's threads work through the units, then
 * settles the verdicts and writes the summary and reports. RunCheckChild is the other end,
 * printing the lines that ReadLines parses, so the two must change together. During the run the
 * threads share the verdicts, counters and output stream under one lock.
 */
#include "validate/validation_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "core/output_set.h"
#include "loader/module_file.h"
#include "validate/check.h"
#include "validate/child_process.h"
#include "validate/validation_reports.h"

namespace vx::validate {
namespace {

// One child to run: a check, or one slice of a sliced check.
struct Unit {
    // An index into AllChecks(), the same number as CheckVerdict::index; it is not a position in
    // the list of verdicts.
    size_t check = 0;
    int slice = 0, slices = 1;
    ChildResult result;
};

// Strips line ends and spaces from the end only; leading space stays.
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// The first line of a sanitizer's report in a child's stderr, or empty.
std::string SanitizerReport(const std::string &errors) {
    // The markers are tried in this order, not in the order of the text, so an AddressSanitizer
    // error is chosen even when a "runtime error:" line was printed before it.
    for (const char *marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: AddressSanitizer"}) {
        const size_t at = errors.find(marker);
        if (at == std::string::npos) continue;
        // Widens the match to its whole line. In "a\n==7==ERROR: AddressSanitizer: x\n" the marker
        // is at 7, the line break before it at 1 and the one after it at 33, so 31 characters from
        // position 2 are taken.
        const size_t begin = errors.rfind('\n', at);
        const size_t end = errors.find('\n', at);
        return Trim(errors.substr(begin == std::string::npos ? 0 : begin + 1,
                                  end == std::string::npos ? std::string::npos : end - (begin == std::string::npos ? 0 : begin + 1)));
    }
    return {};
}

std::string LastLine(const std::string &text) {
    // Without trimming first, text that ends in a line break would give an empty last line.
    const std::string trimmed = Trim(text);
    const size_t at = trimmed.rfind('\n');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

// What a child's lines said: its findings, notes and counts into the verdict, and the last case
// it began and whether it gave a verdict of its own.
struct ChildLines {
    std::string lastCase;
    long long lastCaseNumber = -1;
    bool sawVerdict = false, passed = false;
};

// Lines with no known prefix are ignored, so a module may print text of its own among them. The
// verdict is added to rather than replaced, because the slices of one check are all read into the
// same one.
ChildLines ReadLines(const std::string &output, CheckVerdict *verdict) {
    ChildLines read;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a Windows child writes text mode
        if (line.rfind("finding: ", 0) == 0) {
            verdict->reasons.push_back(line.substr(9));
        } else if (line.rfind("finding-case: ", 0) == 0) {
            // The first finding's case is kept, also across slices; later ones do not replace it.
            if (verdict->reproducerCase < 0) verdict->reproducerCase = std::atoll(line.c_str() + 14);
        } else if (line.rfind("note: ", 0) == 0) {
            verdict->notes.push_back(line.substr(6));
        } else if (line.rfind("case: ", 0) == 0) {
            read.lastCase = line.substr(6);
            // Reads the number at the start of the line and stops at the first other character, so
            // "12 some text" gives 12.
            read.lastCaseNumber = std::atoll(read.lastCase.c_str());
        } else if (line.rfind("findings: ", 0) == 0) {
            verdict->findingCount += std::atoll(line.c_str() + 10);
        } else if (line.rfind("verdict: ", 0) == 0) {
            read.sawVerdict = true;
            // Only this exact text passes; a verdict line with anything else counts as failed.
            read.passed = line == "verdict: passed";
        }
    }
    return read;
}

// A child's lines and end, read as a verdict.
void ReadUnit(const Unit &unit, double timeout, CheckVerdict *verdict) {
    const ChildResult &r = unit.result;
    ChildLines read = ReadLines(r.output, verdict);
    std::string &lastCase = read.lastCase;
    long long &lastCaseNumber = read.lastCaseNumber;
    const bool sawVerdict = read.sawVerdict, passed = read.passed;
    // Puts the reason ahead of findings already read, so the way the child ended is what the
    // summary shows first. The case that was under way also replaces the case of an earlier
    // finding, since it is the one that reproduces this end.
    auto fail = [&](std::string reason) {
        verdict->failed = true;
        verdict->reasons.insert(verdict->reasons.begin(), std::move(reason));
        if (lastCaseNumber >= 0) verdict->reproducerCase = lastCaseNumber;
    };
    const std::string sanitizer = SanitizerReport(r.errors);
    // A leak report comes at the child's exit, after its last case.
    if (sanitizer.find("LeakSanitizer") != std::string::npos) {
        lastCase.clear();
        lastCaseNumber = -1;
    }
    // Must follow the clearing above, or a leak would be blamed on the last case.
    const std::string during = lastCase.empty() ? "" : " during case " + lastCase;
    switch (r.end) {
    case ChildResult::End::NotStarted:
        verdict->failed = true;
        verdict->reasons.insert(verdict->reasons.begin(), "could not run: " + r.startError);
        return;
    case ChildResult::End::TimedOut: {
        std::ostringstream text;
        text << "hung: no answer in " << timeout << " s" << during;
        fail(text.str());
        return;
    }
    case ChildResult::End::Crashed:
        // A sanitizer catches the fault's signal, reports and aborts: name the signal it caught.
        fail("crashed: " + (sanitizer.find("SEGV on unknown address") != std::string::npos ? std::string("SIGSEGV") : r.crash) +
             during + (sanitizer.empty() ? "" : " (" + sanitizer + ")"));
        return;
    case ChildResult::End::Exited:
        break;
    }
    // The child ended by itself from here on. A sanitizer report is looked at before the verdict,
    // so a child that printed "verdict: passed" still fails when its stderr holds one.
    if (!sanitizer.empty()) {
        fail("sanitizer report: " + sanitizer + during);
    } else if (!sawVerdict) {
        // The last line of stderr is the best hint left of why the child gave up, for example the
        // message for an unknown check name.
        const std::string last = LastLine(r.errors);
        fail("exited without a verdict (status " + std::to_string(r.exitStatus) + ")" + during +
             (last.empty() ? "" : ": " + last));
    } else if (!passed) {
        // The findings are already among the reasons, so only the flag is set.
        verdict->failed = true;
    } else if (r.exitStatus != 0) {
        fail("exited with status " + std::to_string(r.exitStatus) + " after its verdict");
    }
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, s < 10 ? "%.2f s" : "%.1f s", s);
    return text;
}

// Lets an option be repeated, hold a comma-separated list, or both. Empty names are dropped, so
// "a,,b" gives a and b.
std::vector<std::string> SplitList(const std::vector<std::string> &items) {
    std::vector<std::string> names;
    for (const std::string &item : items) {
        std::stringstream in(item);
        std::string name;
        while (std::getline(in, name, ','))
            if (!name.empty()) names.push_back(name);
    }
    return names;
}

// The seed is the one really used, even when the run picked it itself. The case is named only when
// one is known, and the timeout only when it differs from 60, the default in ValidateOptions.
std::string Reproducer(const ValidateOptions &o, const CheckVerdict &v, uint64_t seed) {
    std::ostringstream line;
    line << "vxhost validate " << o.module << " --only " << v.name << " --seed " << seed << " --strictness "
         << o.strictness;
    if (v.reproducerCase >= 0) line << " --case " << v.reproducerCase;
    if (o.timeout != 60) line << " --timeout " << o.timeout;
    return line.str();
}

}  // namespace

void ListChecks(std::ostream &out) {
    for (const CheckDefinition &check : AllChecks())
        out << std::left << std::setw(16) << check.name << " " << check.summary << "\n";
}

int RunCheckChild(const ValidateOptions &options, std::ostream &out, std::ostream &err) {
    const CheckDefinition *check = FindCheck(options.runCheck);
    if (!check) {
        err << "vxhost validate: no check named \"" << options.runCheck << "\"\n";
        return kValidateBadArguments;
    }
    // The parent passes the seed it chose, so 0 applies only when a child is started by hand
    // without one.
    CheckSettings settings;
    settings.modulePath = options.module;
    settings.seed = options.seed.value_or(0);
    settings.strictness = options.strictness;
    settings.slice = options.slice;
    settings.slices = options.slices;
    settings.onlyCase = options.onlyCase;
    CheckLog log(out);
    check->run(settings, log);
    out << "findings: " << log.Findings() << "\n";
    // The verdict is the last line and is flushed at once; ReadUnit takes a child that ends
    // without it as failed. Findings do not change the exit status, which tells only that the
    // check ran to its end.
    out << (log.Findings() == 0 ? "verdict: passed" : "verdict: failed") << std::endl;
    return 0;
}

namespace {

// The options a run cannot start with, said on err; false when there is one.
bool ArgumentsHold(const ValidateOptions &options, const std::vector<std::string> &only,
                   const std::vector<std::string> &skip, std::ostream &err) {
    if (options.strictness < 1 || options.strictness > 10) {
        err << "vxhost validate: --strictness " << options.strictness << " is outside 1 to 10\n";
        return false;
    }
    // Written as a negation so that NaN, which compares false with everything, is refused too.
    if (!(options.timeout > 0)) {
        err << "vxhost validate: --timeout must be a positive number of seconds\n";
        return false;
    }
    for (const auto &[option, names] : {std::pair{"--only", &only}, std::pair{"--skip", &skip}})
        for (const std::string &name : *names)
            if (!FindCheck(name)) {
                err << "vxhost validate: " << option << " names \"" << name << "\", which is no check (see --list)\n";
                return false;
            }
    // A case number has a meaning only within one check. Names are counted after splitting, so a
    // name given twice counts as two.
    if (options.onlyCase >= 0 && only.size() != 1) {
        err << "vxhost validate: --case needs exactly one check in --only\n";
        return false;
    }
    return true;
}

// A verdict for each check the options choose, and the children that run them (a sliced check
// one per slice).
std::vector<Unit> PlanUnits(const ValidateOptions &options, const std::vector<std::string> &only,
                            const std::vector<std::string> &skip, int jobs, std::vector<CheckVerdict> *verdicts) {
    const std::vector<CheckDefinition> &checks = AllChecks();
    std::vector<Unit> units;
    // Walks the checks in their own order, so the order of names in --only does not matter and a
    // repeated name does not run a check twice. A name in both lists is skipped.
    for (size_t i = 0; i < checks.size(); ++i) {
        const std::string &name = checks[i].name;
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        CheckVerdict verdict;
        verdict.name = name;
        verdict.index = i;
        verdicts->push_back(verdict);
        // A single case is run in one unit, as is a check without slicesFor. Otherwise, with 4
        // slices, the check gets units 0 to 3, each told that there are 4.
        const int slices = options.onlyCase >= 0 || !checks[i].slicesFor ? 1 : checks[i].slicesFor(options.strictness, jobs);
        for (int s = 0; s < slices; ++s) units.push_back(Unit{i, s, slices, {}});
    }
    return units;
}

// Runs the units in child processes, jobs at a time, reading each child's verdict into its
// check's and saying each check's verdict as it is complete. After the first failure, unless
// --keep-going, no further unit starts.
class UnitRunner {
public:
    // Keeps references to the caller's options, units and verdicts, which must outlive the runner
    // and must not grow while it runs.
    UnitRunner(const ValidateOptions &options, uint64_t seed, bool terminal, std::ostream &out,
               std::vector<Unit> &units, std::vector<CheckVerdict> &verdicts)
        : options_(options), seed_(seed), terminal_(terminal), out_(out), units_(units), verdicts_(verdicts),
          self_(options.executable.empty() ? SelfExecutable() : options.executable),
          slicesLeft_(AllChecks().size(), 0), started_(std::chrono::steady_clock::now()) {
        for (const Unit &u : units_) ++slicesLeft_[u.check];
    }

    void Run(int jobs) {
        std::vector<std::thread> threads;
        // No more threads than units: 8 jobs with 3 units start 3.
        for (int j = 0; j < std::min<int>(jobs, int(units_.size())); ++j) threads.emplace_back([this] { Work(); });
        for (std::thread &t : threads) t.join();
        if (terminal_) out_ << "\r\033[K";
    }
    // Slices of each check that never ran (a stop part-way).
    const std::vector<int> &SlicesLeft() const { return slicesLeft_; }
    std::chrono::steady_clock::time_point Started() const { return started_; }

private:
    void Work() {
        for (;;) {
            // The atomic increment hands each unit to one thread only. The stop flag is read
            // before a unit starts, so children already running when a check fails are still
            // waited for and their verdicts read.
            const size_t at = next_++;
            if (at >= units_.size() || stop_) return;
            Unit &unit = units_[at];
            // Runs outside the lock; holding it here would let only one child run at a time.
            unit.result = RunChild(Arguments(unit), options_.timeout);
            std::lock_guard<std::mutex> hold(lock_);
            Finished(unit);
        }
    }

    // What the child needs to run the same cases: each unit gets the same seed, even one drawn at
    // random. The timeout is not passed, because the parent enforces it through RunChild.
    std::vector<std::string> Arguments(const Unit &unit) const {
        std::vector<std::string> argv = {self_,
                                         "validate",
                                         options_.module,
                                         "--run-check",
                                         AllChecks()[unit.check].name,
                                         "--seed",
                                         std::to_string(seed_),
                                         "--strictness",
                                         std::to_string(options_.strictness),
                                         "--slice",
                                         std::to_string(unit.slice),
                                         "--slices",
                                         std::to_string(unit.slices)};
        if (options_.onlyCase >= 0) {
            argv.push_back("--case");
            argv.push_back(std::to_string(options_.onlyCase));
        }
        return argv;
    }

    // Searches by index because the list has only the chosen checks: with just the third check
    // selected, its verdict is at position 0 but has index 2.
    CheckVerdict &VerdictOf(size_t check) {
        for (CheckVerdict &v : verdicts_)
            if (v.index == check) return v;
        return verdicts_.front();
    }

    // With the lock held.
    void Finished(const Unit &unit) {
        CheckVerdict &verdict = VerdictOf(unit.check);
        ReadUnit(unit, options_.timeout, &verdict);
        verdict.ran = true;
        // Slices can run side by side, so the check takes the time of its slowest slice: 3, 5 and
        // 4 seconds count as 5, not 12.
        verdict.seconds = std::max(verdict.seconds, unit.result.seconds);
        ++finished_;
        const bool done = --slicesLeft_[unit.check] == 0;
        if (unit.slices > 1 && !done) {
            out_ << (terminal_ ? "\r\033[K" : "") << "  " << verdict.name << " slice " << unit.slice + 1 << "/"
                 << unit.slices << (verdict.failed ? " has failures" : " passed") << " ("
                 << Seconds(unit.result.seconds) << ")\n";
        }
        if (done) {
            out_ << (terminal_ ? "\r\033[K" : "") << (verdict.failed ? "FAIL " : "pass ") << std::left
                 << std::setw(16) << verdict.name << " " << Seconds(verdict.seconds);
            if (verdict.failed && !verdict.reasons.empty()) out_ << "  " << verdict.reasons.front();
            out_ << "\n";
            // Set only when the check's last slice is in, so one failing slice does not keep its
            // remaining slices from starting.
            if (verdict.failed && !options_.keepGoing) stop_ = true;
        }
        // Has no line break on purpose: the next message starts with a carriage return and an
        // erase sequence and overwrites it.
        if (terminal_ && finished_ < units_.size())
            out_ << "[" << finished_ << "/" << units_.size() << " runs done, "
                 << Seconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count()) << "]"
                 << std::flush;
        out_.flush();
    }

    const ValidateOptions &options_;
    const uint64_t seed_;
    const bool terminal_;
    std::ostream &out_;
    std::vector<Unit> &units_;
    std::vector<CheckVerdict> &verdicts_;
    const std::string self_;
    // Guards finished_, slicesLeft_, the verdicts and the output stream while the threads run. A
    // unit's result needs no lock, as only the thread that took the unit writes it.
    std::mutex lock_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    size_t finished_ = 0;
    std::vector<int> slicesLeft_;
    const std::chrono::steady_clock::time_point started_;
};

}  // namespace

int RunValidation(const ValidateOptions &options, std::ostream &standardOut, std::ostream &err, bool terminal) {
    if (options.list) {
        ListChecks(standardOut);
        return kValidatePassed;
    }
    const std::vector<std::string> only = SplitList(options.only), skip = SplitList(options.skip);
    if (!ArgumentsHold(options, only, skip, err)) return kValidateBadArguments;
    ModuleFile file;
    std::string error;
    // Only tests that the module can be read, so a bad path ends here with one message rather than
    // as a failure of each check; the contents are not used further.
    if (!ReadModuleFile(options.module, &file, &error)) {
        err << "vxhost validate: " << error << "\n";
        return kValidateBadArguments;
    }
    // The reports are checked against each other and the module before any check runs.
    OutputSet reports;
    if (!options.json.empty()) reports.AddOutput(options.json, "JSON report");
    if (!options.junit.empty()) reports.AddOutput(options.junit, "JUnit report");
    reports.AddInput(options.module, "module");
    if (!reports.Check(&error)) {
        err << "vxhost validate: " << error << "\n";
        return kValidateBadArguments;
    }
    // A report on standard output has it to itself; the progress and summary go with the messages.
    std::ostream &out = reports.WritesStandardOutput() ? err : standardOut;

    // The ull factor makes the sum 64 bits wide, where random_device alone gives an unsigned int.
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}() * 1000003ull + std::random_device{}();
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the minimum of
    // 1.
    const int jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<CheckVerdict> verdicts;
    std::vector<Unit> units = PlanUnits(options, only, skip, jobs, &verdicts);
    out << "vxhost validate " << options.module << ": " << verdicts.size() << " checks, strictness "
        << options.strictness << ", seed " << seed << ", " << jobs << " jobs, " << options.timeout
        << " s per check\n";
    out.flush();

    UnitRunner runner(options, seed, terminal, out, units, verdicts);
    runner.Run(jobs);

    bool anyFailed = false;
    for (CheckVerdict &v : verdicts) {
        if (!v.ran) v.notRun = true;
        // A sliced check that stopped part-way was not fully run.
        if (v.ran && runner.SlicesLeft()[v.index] > 0 && !v.failed) v.notRun = true;
        if (v.failed) {
            anyFailed = true;
            // Waits until the threads are done, because a later slice can still change the case to
            // reproduce.
            v.reproducer = Reproducer(options, v, seed);
        }
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - runner.Started()).count();
    PrintSummary(verdicts, total, out);
    out << "seed " << seed << "\n";
    ValidationReport report{options.module, seed, options.strictness, total, verdicts};
    // Commit is given no names, so position is the only link between text and path: these must be
    // added in the order, and under the conditions, of the AddOutput calls above.
    std::vector<std::string> texts;
    if (!options.json.empty()) texts.push_back(JsonReportText(report));
    if (!options.junit.empty()) texts.push_back(JunitReportText(report));
    if (!reports.Commit(std::vector<std::string_view>(texts.begin(), texts.end()), &error)) {
        err << "vxhost validate: " << error << "\n";
        // Checks that all passed still give a failing exit status when a report could not be
        // written.
        return kValidateFailed;
    }
    return anyFailed ? kValidateFailed : kValidatePassed;
}

}  // namespace vx::validate
