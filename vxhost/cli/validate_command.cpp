// vxhost validate MODULE: the checks a module developer runs before every release.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#ifdef _WIN32
#include <io.h>
#define VX_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define VX_ISATTY(fd) isatty(fd)
#endif

#include "validate/validation_run.h"

namespace {

std::string Footer() {
    std::ostringstream out;
    out << "\nEach check runs in a child process of its own with a time limit; a crash, an\n"
           "abort, a sanitizer report, a hang or an exit without a verdict fails that check\n"
           "and names how it ended. What to exercise is learnt from the module: the effects\n"
           "and menu items it registers, the dictionary its dialog writes, its resources.\n"
           "\nChecks (--list):\n";
    std::ostringstream list;
    vx::validate::ListChecks(list);
    std::istringstream lines(list.str());
    std::string line;
    while (std::getline(lines, line)) out << "  " << line << "\n";
    out << "\nThe same --seed and --strictness give the same runs; the seed in use is printed,\n"
           "and every failure comes with a command that fails the same way on its own.\n"
           "Exit status: 0 every check passed, 1 a check failed, 2 bad arguments or a file\n"
           "that is not a module.\n"
           "\nExamples:\n"
           "  vxhost validate build/native/formix.vxp\n"
           "  vxhost validate formix.vxp --strictness 10 --jobs 8 --junit validate.xml\n"
           "  vxhost validate formix.vxp --only fault_sweep --seed 42 --case 317\n";
    return out.str();
}

}  // namespace

void AddValidateCommand(CLI::App &app) {
    auto o = std::make_shared<vx::validate::ValidateOptions>();
    auto seed = std::make_shared<uint64_t>(0);
    CLI::App *cmd = app.add_subcommand("validate", "run every check of a module's behaviour towards the host, each in a child process");
    cmd->footer(Footer());
    cmd->add_option("module", o->module, "the module file (.vxp)");
    cmd->add_option("--strictness", o->strictness, "1 to 10: how many cases, cycles and fault pairs are tried")
        ->capture_default_str();
    CLI::Option *seedOption = cmd->add_option("--seed", *seed, "seed of the generated corpus and actions (default: a fresh one, printed)");
    cmd->add_option("--only", o->only, "run only these checks (comma-separated)")->delimiter(',');
    cmd->add_option("--skip", o->skip, "leave out these checks (comma-separated)")->delimiter(',');
    cmd->add_flag("--list", o->list, "list the checks with one line each and exit");
    cmd->add_option("--jobs,-j", o->jobs, "children run side by side (default: the number of cores)");
    cmd->add_option("--timeout", o->timeout, "seconds each child may take before it counts as hung")->capture_default_str();
    cmd->add_option("--json", o->json, "write a JSON report here");
    cmd->add_option("--junit", o->junit, "write JUnit XML here (as CI systems read it)");
    cmd->add_flag("--keep-going", o->keepGoing, "run every check even after one failed");
    cmd->add_option("--case", o->onlyCase, "with one check in --only: run only this case of it (reproducers use it)");
    // The child's side: one check (or one slice of it) in this process.
    cmd->add_option("--run-check", o->runCheck)->group("");
    cmd->add_option("--slice", o->slice)->group("");
    cmd->add_option("--slices", o->slices)->group("");
    cmd->callback([o, seed, seedOption] {
        if (seedOption->count()) o->seed = *seed;
        if (o->module.empty() && !o->list) {
            std::cerr << "vxhost validate: name the module to validate (see vxhost validate --help)\n";
            throw CLI::RuntimeError(vx::validate::kValidateBadArguments);
        }
        int status = 0;
        if (!o->runCheck.empty())
            status = vx::validate::RunCheckChild(*o, std::cout, std::cerr);
        else
            status = vx::validate::RunValidation(*o, std::cout, std::cerr, VX_ISATTY(1) != 0);
        std::cout.flush();
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
