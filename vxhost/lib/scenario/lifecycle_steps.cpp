// Steps that drive the plug-in's lifecycle: start, send, unload, reload, lock, shut down.
#include "core/host_codes.h"
#include "host/message.h"
#include "scenario/scenario_step.h"

namespace vx {
namespace {

// Sends any caller and selector pair, known or not, and judges only the returned code.
StepOutcome SendStep(StepContext &c) {
    const std::string caller = c.String("caller"), selector = c.String("selector");
    const VxErr result = c.session.Send(caller.c_str(), selector.c_str());
    std::string what = caller + "/" + selector;
    // This code comes from the host's side, so the session's own explanation is added to tell it
    // from an answer of the module.
    if (result == kHostErrBadState && !c.session.LastError().empty()) what += " (" + c.session.LastError() + ")";
    return c.ExpectCode(result, what);
}

// Two outcomes are kept apart: the return value of Unload says whether the host let go of the
// code, and result is what the module answered. With "refused" only the first matters and "expect"
// is not looked at.
StepOutcome UnloadStep(StepContext &c) {
    const bool refused = c.Boolean("refused", false);
    VxErr result = 0;
    std::string error;
    // Taken before the call, because the verdict names the address the code had while it was
    // mapped.
    const CodeRange before = c.session.Range();
    const bool unloaded = c.session.Unload(&result, &error);
    if (refused) {
        if (unloaded) return StepOutcome::Fail("the host unloaded the code, expected it to refuse");
        return StepOutcome::Pass("refused: " + error);
    }
    if (!unloaded) return StepOutcome::Fail(error);
    StepOutcome outcome = c.ExpectCode(result, kVxCallerOrbAccess "/" kVxSelectorUnload);
    // Added whether or not the code matched, so a mismatch also shows where the module had been.
    outcome.detail += "; code unmapped from " + AddressText(before.base);
    return outcome;
}

StepOutcome ReloadStep(StepContext &c) {
    VxErr result = 0;
    std::string error;
    // False means that the reload itself did not come about; a code returned by the module is
    // judged by ExpectCode below instead.
    if (!c.session.Reload(&result, &error)) return StepOutcome::Fail(error);
    StepOutcome outcome = c.ExpectCode(result, kVxCallerOrbAccess "/" kVxSelectorReload);
    outcome.detail += "; code mapped at " + AddressText(c.session.Range().base) + ", a new address (was " +
                      AddressText(c.session.PreviousRange().base) + ")";
    return outcome;
}

// A misspelt state is an error in the scenario file, not a mismatch. Otherwise a typo would look
// like a plug-in in the wrong state.
StepOutcome StateStep(StepContext &c) {
    const std::string wanted = c.String("state");
    bool known = false;
    // Compares with the names StateName gives, so the accepted spellings cannot drift from those
    // used in the comparison below.
    for (auto s : {ModuleSession::State::Closed, ModuleSession::State::Loaded, ModuleSession::State::Running,
                   ModuleSession::State::Unloaded})
        known = known || wanted == ModuleSession::StateName(s);
    if (!known) c.FieldError("state", "\"" + wanted + "\" is not a state (loaded, running, unloaded)");
    const std::string actual = ModuleSession::StateName(c.session.state());
    if (actual != wanted) return StepOutcome::Fail("plug-in is " + actual + ", expected " + wanted);
    return StepOutcome::Pass("plug-in is " + actual);
}

}  // namespace

// The short steps are lambdas that pass the session's result straight to ExpectCode; those that
// look at more than a code have a function above.
void AddLifecycleSteps(StepRegistry &r) {
    r.Add("startup", "[expect]: sends Orb Interface/Startup (then the started notifier, if registered)",
          [](StepContext &c) { return c.ExpectCode(c.session.Startup(), kVxCallerOrbInterface "/" kVxSelectorStartup); });
    r.Add("shutdown", "[expect]: sends Orb Interface/Shutdown",
          [](StepContext &c) { return c.ExpectCode(c.session.Shutdown(), kVxCallerOrbInterface "/" kVxSelectorShutdown); });
    r.Add("about", "[expect]: sends Orb Interface/About",
          [](StepContext &c) { return c.ExpectCode(c.session.About(), kVxCallerOrbInterface "/" kVxSelectorAbout); });
    r.Add("send", "caller, selector, [expect]: sends one pair; the fields behind the header are zero", SendStep);
    r.Add("notify", "type, [expect]: sends VX Notifier/VX Notify of that notifier type", [](StepContext &c) {
        const std::string type = c.String("type");
        return c.ExpectCode(c.session.Notify(type.c_str()), kVxCallerNotifier "/" kVxSelectorNotify " type \"" + type + "\"");
    });
    r.Add("unload", "[expect], [refused]: sends Orb Access/Unload and unmaps the code (refused: expect the host to keep it)",
          UnloadStep);
    r.Add("reload", "[expect]: maps a fresh copy at a new address and sends Orb Access/Reload first", ReloadStep);
    // Pair it with "unlock": while the reference is held, an "unload" step is expected to be
    // refused and needs its "refused" field.
    r.Add("lock", "[expect]: the host takes an access reference; the code may not be unloaded while one is held",
          [](StepContext &c) { return c.ExpectCode(c.session.Lock(), "AcquirePluginAccess"); });
    r.Add("unlock", "[expect]: the host gives back its latest access reference",
          [](StepContext &c) { return c.ExpectCode(c.session.Unlock(), "ReleasePluginAccess"); });
    r.Add("expect_state", "state: loaded, running or unloaded", StateStep);
}

}  // namespace vx
