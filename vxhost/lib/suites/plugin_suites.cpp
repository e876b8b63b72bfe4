// "Orb Access Suite" 3, "Orb Plug-ins Suite" 4, "VX Notifier Suite" 2,
// "VX Context Suite" 4 and "VX Runtime Suite" 10, served from PluginRecords.
#include <string>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "host/context_suite.h"
#include "host/notifier_suite.h"
#include "host/orb_access_suite.h"
#include "host/orb_plugins_suite.h"
#include "host/runtime_suite.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

// Looks the records up on the current host at each call. The suite functions are plain function
// pointers with no object of their own, so everything they remember between calls has to live in
// PluginRecords.
PluginRecords &Records() { return Host::Current().Get<PluginRecords>(); }

// ---- Orb Access Suite ----

VxErr VXAPI AcquirePluginAccess(VxPluginRef plugin, VxAccessRef *access) {
    // The order of steps below is shared by the suite functions that change records: ask for an
    // injected fault, check the arguments, change the records, then answer through the call. A
    // faulted or misused call therefore leaves the accesses as they were.
    HostCall call(kVxOrbAccessSuite, "AcquirePluginAccess", "plugin", RefArg{plugin});
    if (call.Faulted()) return call.Result();
    PluginRecords &records = Records();
    auto found = PluginRecords::FindPlugin(plugin);
    if (!found.object) return call.Misuse(found.error, found.problem);
    if (!access) return call.Misuse(kHostErrBadArgument, "no place for the access reference");
    auto record = std::make_unique<AccessRecord>();
    record->plugin = plugin;
    // Add takes ownership of the record and answers 0 when it has no reference to give. The
    // caller's *access is written only after that test, so a failed acquire leaves it untouched.
    VxRef ref = records.accesses.Add(std::move(record));
    if (!ref) return call.Finish(kHostErrNoMemory);
    *access = ref;
    call.Note(RefArg{ref});
    return call.Finish(0);
}

VxErr VXAPI ReleasePluginAccess(VxAccessRef access) {
    HostCall call(kVxOrbAccessSuite, "ReleasePluginAccess", "access", RefArg{access});
    if (call.Faulted()) return call.Result();
    PluginRecords &records = Records();
    // Looking the reference up first turns one that names no access into misuse, and Remove is
    // reached only for a record that exists.
    auto found = records.accesses.Find(access);
    if (!found.object) return call.Misuse(found.error, found.problem);
    records.accesses.Remove(access);
    return call.Finish(0);
}

const VxOrbAccessSuite kOrbAccessSuite = {AcquirePluginAccess, ReleasePluginAccess};

// ---- Orb Plug-ins Suite ----

VxErr VXAPI NamePlugin(VxPluginRef plugin, const char *name) {
    HostCall call(kVxOrbPluginsSuite, "NamePlugin", "plugin", RefArg{plugin}, "name", TextArg{name});
    if (call.Faulted()) return call.Result();
    auto found = PluginRecords::FindPlugin(plugin);
    if (!found.object) return call.Misuse(found.error, found.problem);
    if (!name) return call.Misuse(kHostErrBadArgument, "the name is null");
    // Naming a plug-in again replaces its earlier name. An empty name is accepted here, unlike in
    // RegisterNotifier; only a null one is misuse.
    Records().pluginNames[plugin] = name;
    return call.Finish(0);
}

const VxOrbPluginsSuite kOrbPluginsSuite = {NamePlugin};

// ---- VX Notifier Suite ----

VxErr VXAPI RegisterNotifier(VxPluginRef plugin, const char *name, const char *type, VxNotifierRef *notifier) {
    HostCall call(kVxNotifierSuite, "RegisterNotifier", "plugin", RefArg{plugin}, "name", TextArg{name}, "type",
                  TextArg{type}, "notifier", PtrArg{notifier});
    if (call.Faulted()) return call.Result();
    PluginRecords &records = Records();
    auto found = PluginRecords::FindPlugin(plugin);
    if (!found.object) return call.Misuse(found.error, found.problem);
    // The null test has to come before the dereference. Both texts are checked before the record
    // is made, so a refused registration adds nothing.
    if (!name || !*name) return call.Misuse(kHostErrBadArgument, "the notifier name is null or empty");
    if (!type || !*type) return call.Misuse(kHostErrBadArgument, "the notifier type is null or empty");
    auto record = std::make_unique<NotifierRecord>();
    record->plugin = plugin;
    record->name = name;
    record->type = type;
    VxRef ref = records.notifiers.Add(std::move(record));
    if (!ref) return call.Finish(kHostErrNoMemory);
    // The place for the reference is optional, unlike the one in AcquirePluginAccess: with a null
    // notifier the registration still stands and the journal still notes its reference.
    if (notifier) *notifier = ref;
    call.Note(RefArg{ref});
    return call.Finish(0);
}

const VxNotifierSuite kNotifierSuite = {RegisterNotifier};

// ---- VX Context Suite ----

VxErr VXAPI EnterAppContext(VxPluginRef plugin, VxContextRef *context) {
    HostCall call(kVxContextSuite, "EnterAppContext", "plugin", RefArg{plugin});
    // Answered before the failure count comes into play: a caller that gave no place for a context
    // holds no null context to leave afterwards, so this exit must not add to failedContextEnters.
    if (!context) return call.Faulted() ? call.Result() : call.Misuse(kHostErrBadArgument, "no place for the context");
    PluginRecords &records = Records();
    // A failed enter leaves the caller the null context, which it then leaves.
    auto failed = [&](VxErr code) {
        // Each failure counted here pays for one later leave of context 0. After two failed
        // enters, two such leaves answer 0, and a third is looked up like any other reference.
        ++records.failedContextEnters;
        return code;
    };
    if (call.Faulted()) return failed(call.Result());
    auto found = PluginRecords::FindPlugin(plugin);
    if (!found.object) return failed(call.Misuse(found.error, found.problem));
    auto record = std::make_unique<ContextRecord>();
    record->plugin = plugin;
    VxRef ref = records.contexts.Add(std::move(record));
    if (!ref) return failed(call.Finish(kHostErrNoMemory));
    // Pushed only once Add has given a reference, so each entry on the stack has a record in
    // contexts. LeaveAppContext relies on the two staying in step.
    records.contextStack.push_back(ref);
    *context = ref;
    call.Note(RefArg{ref});
    return call.Finish(0);
}

VxErr VXAPI LeaveAppContext(VxContextRef context) {
    HostCall call(kVxContextSuite, "LeaveAppContext", "context", RefArg{context});
    if (call.Faulted()) return call.Result();
    PluginRecords &records = Records();
    // A real host answers the leave that follows a failed enter: there is nothing to leave.
    if (context == 0 && records.failedContextEnters > 0) {
        --records.failedContextEnters;
        return call.Finish(0);
    }
    // The look-up comes before the nesting test, so an unknown reference gets the look-up's own
    // error and not a complaint about order.
    auto found = records.contexts.Find(context);
    if (!found.object) return call.Misuse(found.error, found.problem);
    // Contexts nest: leaving an outer one while an inner one is current would leave the
    // host in the inner plug-in's context, so it is refused and nothing changes.
    VxRef innermost = records.contextStack.empty() ? 0 : records.contextStack.back();
    // With A entered and then B, the stack is [A, B]: leaving A answers kHostErrBadState and the
    // stack stays as it is, while leaving B and then A succeeds.
    if (innermost != context)
        return call.Misuse(kHostErrBadState, "leave of " + DescribeRef(context) +
                                                 " out of order: the innermost context is " + DescribeRef(innermost));
    // The stack entry and the record go together, after the last check that can refuse the call.
    records.contextStack.pop_back();
    records.contexts.Remove(context);
    return call.Finish(0);
}

const VxContextSuite kContextSuite = {EnterAppContext, LeaveAppContext};

// ---- VX Runtime Suite ----

VxBool VXAPI RuntimeFlag() {
    HostCall call(kVxRuntimeSuite, "RuntimeFlag");
    if (call.Faulted()) {
        // An operation that answers a value has no code to fail with; a fault answers no.
        call.Note("0");
        call.Result();
        return 0;
    }
    // Reduces the stored flag to exactly 1 or 0, so the journal and the caller see the same
    // number.
    VxBool answer = Records().runtimeFlag ? 1 : 0;
    call.NoteNumber(answer);
    call.Finish(0);
    return answer;
}

const VxRuntimeSuite kRuntimeSuite = {RuntimeFlag};

}  // namespace

// Hands over the addresses of the constant tables above. They have static storage, so the function
// pointers in them stay valid for as long as the program runs.
void OfferPluginSuites(SuiteRegistry &registry) {
    registry.Offer(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &kOrbAccessSuite);
    registry.Offer(kVxOrbPluginsSuite, kVxOrbPluginsSuiteVersion, &kOrbPluginsSuite);
    registry.Offer(kVxNotifierSuite, kVxNotifierSuiteVersion, &kNotifierSuite);
    registry.Offer(kVxContextSuite, kVxContextSuiteVersion, &kContextSuite);
    registry.Offer(kVxRuntimeSuite, kVxRuntimeSuiteVersion, &kRuntimeSuite);
}

}  // namespace vx
