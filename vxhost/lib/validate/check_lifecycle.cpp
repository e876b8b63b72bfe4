// Check "lifecycle": the module's state table under torture. Many cycles of
// unload (the code really unmapped), reload at a new address and a dispatched
// request, with the host's books the same after every cycle; then the orders
// a host may send that the state table allows or refuses.
#include <cmath>

#include "core/host_codes.h"
#include "loader/module_proxy.h"
#include "validate/check.h"
#include "validate/go_live_corpus.h"
#include "validate/module_harness.h"

namespace vx::validate {
namespace {

int CyclesFor(int strictness) { return int(std::lround(10.0 * std::pow(100.0, (strictness - 1) / 9.0))); }

struct Request {
    VxRef effect = 0;
    VxRef parameters = 0;
    VxRef info = 0;
};

// A Go Live the module must answer while running; false when there is no effect to ask.
bool PrepareRequest(ModuleHarness &h, Request *request) {
    const std::vector<MenuChoice> choices = h.MenuChoices();
    if (choices.empty()) return false;
    request->effect = choices.front().effect;
    request->parameters = h.NewDictionary(h.LearnParameters(choices.front()), "lifecycle parameters");
    request->info = h.NewDictionary({}, "lifecycle instance info");
    return true;
}

// A Go Live with no effect, parameters or artwork, as a host sends it out of order.
VxErr EmptyGoLive(ModuleProxy &module) {
    VxArtRef art = 0;
    return module.GoLive(0, 0, 0, &art);
}

// Sends a request the state table says must not reach the object; a finding when it answers or calls the host.
void ExpectIgnored(ModuleHarness &h, CheckLog &log, const std::string &when, const std::string &pair,
                   VxErr (*send)(ModuleProxy &)) {
    const size_t mark = h.Mark();
    const VxErr code = send(h.session());
    const std::string request = pair + " " + when;
    if (code != 0) log.Report({request, "", "answered " + CodeText(code) + ", not 0", h.FirstWrongCall(mark)});
    const auto &entries = h.host().journal().Entries();
    for (size_t i = mark; i < entries.size(); ++i)
        if (entries[i].suite != kModuleCalls) {
            log.Report({request, "", "called the host although nothing may happen now", FormatEntry(entries[i])});
            break;
        }
}

// The requests out of order, named as the reports name them.
const std::string kGoLive = "VX Live Effect/VX Live Effect Go Live";
const std::string kUnload = "Orb Access/Unload";
const std::string kReload = "Orb Access/Reload";
const std::string kShutdown = "Orb Interface/Shutdown";
const std::string kAbout = "Orb Interface/About";
VxErr SendUnload(ModuleProxy &module) { return module.SendUnload(); }
VxErr SendReload(ModuleProxy &module) { return module.SendReload(); }
VxErr SendShutdown(ModuleProxy &module) { return module.Shutdown(); }
VxErr SendAbout(ModuleProxy &module) { return module.About(); }

// Reports a finding that ends the check.
bool Stop(CheckLog &log, Finding finding) {
    log.Report(std::move(finding));
    return false;
}

// Orders before a start and after a stop: every pair answers 0. False when the check cannot go on.
bool CheckOrdersOutsideARun(const CheckSettings &settings, CheckLog &log) {
    std::string error;
    ModuleHarness h;
    if (!h.Open(settings.modulePath, &error)) return Stop(log, {"opening the module", "", error, ""});
    ExpectIgnored(h, log, "before Startup", kGoLive, EmptyGoLive);
    ExpectIgnored(h, log, "before Startup", kUnload, SendUnload);
    ExpectIgnored(h, log, "before Startup", kReload, SendReload);
    ExpectIgnored(h, log, "before Startup", kShutdown, SendShutdown);
    if (h.session().Startup() != 0) return Stop(log, {"Startup", "", "the module does not start", ""});
    const VxErr stopped = h.session().Shutdown();
    if (stopped != 0) log.Report({"Shutdown", "", "answered " + CodeText(stopped), ""});
    ExpectIgnored(h, log, "after Shutdown", kGoLive, EmptyGoLive);
    ExpectIgnored(h, log, "after Shutdown", kUnload, SendUnload);
    ExpectIgnored(h, log, "after Shutdown", kShutdown, SendShutdown);
    return true;
}

// Unload sent with the code left mapped: only Reload and Shutdown may reach the object.
bool CheckUnloadWithTheCodeMapped(const CheckSettings &settings, CheckLog &log) {
    std::string error;
    ModuleHarness h;
    if (!h.Open(settings.modulePath, &error)) return Stop(log, {"opening the module", "", error, ""});
    h.session().Startup();
    Request request;
    const bool haveRequest = PrepareRequest(h, &request);
    VxErr code = h.session().SendUnload();
    if (code != 0) log.Report({"Orb Access/Unload", "", "answered " + CodeText(code), ""});
    const Ledger unloaded = h.TakeLedger();
    if (unloaded.SuiteCount() != 0)
        log.Report({"Orb Access/Unload", "", "still holds " + std::to_string(unloaded.SuiteCount()) + " suite acquisitions after unloading", ""});
    ExpectIgnored(h, log, "between Unload and Reload", kGoLive, EmptyGoLive);
    ExpectIgnored(h, log, "between Unload and Reload", kAbout, SendAbout);
    const size_t mark = h.Mark();
    code = h.session().SendUnload();
    if (code != 0) log.Report({"a second Orb Access/Unload", "", "answered " + CodeText(code) + ", not 0", h.FirstWrongCall(mark)});
    code = h.session().SendReload();
    if (code != 0) log.Report({"Orb Access/Reload after Unload", "", "answered " + CodeText(code), ""});
    if (haveRequest) {
        const GoLiveOutcome outcome = ProbeGoLive(h, request.effect, request.parameters, request.info, RectangleInput(0, 0, 100, 50));
        if (outcome.code != 0 || !outcome.problems.empty())
            log.Report({"Go Live after Unload and Reload", "", outcome.problems.empty() ? "answered " + CodeText(outcome.code) : outcome.problems.front(), outcome.firstWrongCall});
    }
    // Reload while running: a host bug the module must survive without taking more.
    const Ledger running = h.TakeLedger();
    code = h.session().SendReload();
    log.Note("Orb Access/Reload while running answered " + CodeText(code));
    const std::string growth = LedgerGrowth(running, h.TakeLedger());
    if (!growth.empty()) log.Report({"Orb Access/Reload while running", "", "took more from the host: " + growth, ""});
    h.session().Shutdown();
    return true;
}

// The torture: real unloads and reloads with a request in each cycle.
void CheckUnloadReloadCycles(const CheckSettings &settings, CheckLog &log) {
    std::string error;
    ModuleHarness h;
    if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
    if (h.session().Startup() != 0) return log.Report({"Startup", "", "the module does not start", ""});
    Request request;
    const bool haveRequest = PrepareRequest(h, &request);
    const int cycles = CyclesFor(settings.strictness);
    Ledger first;
    bool unloadReported = false;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string name = "cycle " + std::to_string(cycle);
        size_t mark = h.Mark();
        VxErr code = 0;
        if (!h.session().Unload(&code, &error)) return log.Report({name + " Unload", "", error, h.FirstWrongCall(mark)});
        if (code != 0) log.Report({name + " Unload", "", "answered " + CodeText(code), h.FirstWrongCall(mark)});
        const Ledger unloaded = h.TakeLedger();
        if (unloaded.SuiteCount() != 0 && !unloadReported) {
            unloadReported = true;
            log.Report({name + " Unload", "", "the code was unmapped with " + std::to_string(unloaded.SuiteCount()) + " suite acquisitions still held", ""});
        }
        const uintptr_t oldBase = h.session().PreviousRange().base;
        mark = h.Mark();
        if (!h.session().Reload(&code, &error)) return log.Report({name + " Reload", "", error, h.FirstWrongCall(mark)});
        if (code != 0) return log.Report({name + " Reload", "", "answered " + CodeText(code), h.FirstWrongCall(mark)});
        if (h.session().Range().base == oldBase && oldBase != 0)
            return log.Report({name + " Reload", "", "the code came back at its old address; the reload proves nothing", ""});
        if (haveRequest) {
            const GoLiveOutcome outcome = ProbeGoLive(h, request.effect, request.parameters, request.info, RectangleInput(0, 0, 100, 50));
            if (outcome.code != 0 || !outcome.problems.empty())
                return log.Report({name + " Go Live", "", outcome.problems.empty() ? "answered " + CodeText(outcome.code) : outcome.problems.front(), outcome.firstWrongCall});
        }
        const Ledger now = h.TakeLedger();
        if (cycle == 1) {
            first = now;
        } else if (!(now == first)) {
            log.Report({name, "", "the host's books drifted since cycle 1: " + first.Text() + " then, " + now.Text() + " now", ""});
            break;
        }
    }
    log.Note(std::to_string(cycles) + " cycles of unload, reload and Go Live; books after each: " + first.Text());
    const size_t mark = h.Mark();
    const VxErr stopped = h.session().Shutdown();
    if (stopped != 0) log.Report({"Shutdown after the cycles", "", "answered " + CodeText(stopped), h.FirstWrongCall(mark)});
}

}  // namespace

void RunLifecycleCheck(const CheckSettings &settings, CheckLog &log) {
    if (!CheckOrdersOutsideARun(settings, log) || !CheckUnloadWithTheCodeMapped(settings, log)) return;
    CheckUnloadReloadCycles(settings, log);
}

}  // namespace vx::validate
