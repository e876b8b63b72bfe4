/*
 * Turns typed calls into message records and passes them through one funnel, SendPair, which hands
 * them to Deliver and then updates objectUnloaded_ and the host's plug-in records from the pair
 * sent and the code returned. The typed methods and both raw Send overloads end there, so a raw
 * Orb Access message moves the state just as Unload and Reload do. Unload sends before the code is
 * unmapped and Reload maps before it sends, because the module must be present to answer.
 */
#include "loader/module_proxy.h"

#include <cstring>

#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "host/notifier_suite.h"

namespace vx {
namespace {

// Compares text rather than pointers, because a raw Send may bring its own copies of the names.
// strcmp needs non-null strings, which SendPair has checked before it gets here.
bool Is(const char *caller, const char *selector, const char *wantedCaller, const char *wantedSelector) {
    return std::strcmp(caller, wantedCaller) == 0 && std::strcmp(selector, wantedSelector) == 0;
}

}  // namespace

// Returns false so that a failing method can end with a single return statement. A later success
// does not clear lastError_, so read it only after a failure.
bool ModuleProxy::Fail(const std::string &what, std::string *error) {
    lastError_ = what;
    if (error) *error = what;
    return false;
}

VxErr ModuleProxy::Send(const char *caller, const char *selector, VxMessageHeader *message) {
    return SendPair(caller, selector, message, false);
}

VxErr ModuleProxy::SendPair(const char *caller, const char *selector, VxMessageHeader *message, bool literalNames) {
    if (!caller || !selector || !message) {
        lastError_ = "cannot send: caller, selector and message must all be given";
        return kHostErrBadArgument;
    }
    VxErr result = 0;
    // Nothing was delivered, so the module's state has not moved and the bookkeeping below is
    // skipped.
    if (!Deliver(caller, selector, message, literalNames, &result)) return result;
    // The module's object loses its suites on Unload and gets them back from a Reload that
    // succeeds; Startup and Shutdown make and destroy the object itself.
    if (Is(caller, selector, kVxCallerOrbAccess, kVxSelectorUnload))
        objectUnloaded_ = true;
    else if (Is(caller, selector, kVxCallerOrbAccess, kVxSelectorReload))
        objectUnloaded_ = result != 0;
    else if (Is(caller, selector, kVxCallerOrbInterface, kVxSelectorStartup) ||
             Is(caller, selector, kVxCallerOrbInterface, kVxSelectorShutdown)) {
        // Cleared whatever code came back, unlike Reload, where a non-zero code leaves the flag
        // set.
        objectUnloaded_ = false;
        // A module without its object has forgotten what it registered (a Shutdown, or a
        // Startup that failed); so does the host, and a later Startup registers afresh.
        if (!Globals()) host_.Get<PluginRecords>().ForgetRegistrations(Plugin());
    }
    return result;
}

VxErr ModuleProxy::Send(const char *caller, const char *selector) {
    // The module reads the fields its pair defines behind the header; a zero-filled message as
    // large as any of them gives it null references to refuse, never bytes past the message.
    union {
        VxMessageHeader header;
        VxNotifierMessage notifier;
        VxGoLiveMessage goLive;
        VxEditParametersMessage editParameters;
        VxInterpolateParametersMessage interpolate;
        VxScaleParametersMessage scale;
        unsigned char room[128];
    } message;
    std::memset(&message, 0, sizeof message);
    return Send(caller, selector, &message.header);
}

VxErr ModuleProxy::Startup() {
    const VxErr result = Send(kVxCallerOrbInterface, kVxSelectorStartup);
    if (result != 0 || !Globals()) return result;
    // In vxhost the application is already up when a plug-in starts, so a plug-in that
    // registered the started notifier hears it at once, once per registration.
    PluginRecords &records = host_.Get<PluginRecords>();
    for (VxRef notifier : records.NotifiersOfType(kVxApplicationStartedNotifier)) {
        // Looked up again for each reference, since the notification before it may have changed
        // the records. The code Notify returns is dropped, so it cannot alter the Startup result.
        const NotifierRecord *record = records.notifiers.Get(notifier);
        if (record && record->plugin == Plugin()) Notify(kVxApplicationStartedNotifier, notifier);
    }
    return result;
}

VxErr ModuleProxy::Shutdown() { return Send(kVxCallerOrbInterface, kVxSelectorShutdown); }

VxErr ModuleProxy::About() { return Send(kVxCallerOrbInterface, kVxSelectorAbout); }

// The message only points at type, so the string must stay valid until the call returns.
VxErr ModuleProxy::Notify(const char *type, VxNotifierRef notifier) {
    VxNotifierMessage message{};
    message.notifier = notifier;
    message.type = type;
    return SendPair(kVxCallerNotifier, kVxSelectorNotify, &message.d, true);
}

// A refusal returns before anything is sent and leaves *result alone. After that the module's
// answer does not decide the outcome: a non-zero code still leads to unmapping, and *result is set
// even when UnmapCode then fails.
bool ModuleProxy::Unload(VxErr *result, std::string *error) {
    const std::string refusal = UnloadRefusal();
    if (!refusal.empty()) return Fail(refusal, error);
    const VxErr code = SendUnload();
    if (result) *result = code;
    std::string problem;
    if (!UnmapCode(&problem)) return Fail(problem, error);
    return true;
}

// True means that a fresh copy was mapped and the message sent, not that the module accepted it;
// check *result or ObjectUnloaded() for that.
bool ModuleProxy::Reload(VxErr *result, std::string *error) {
    std::string problem;
    if (!MapFreshCode(&problem)) return Fail(problem, error);
    const VxErr code = SendReload();
    if (result) *result = code;
    return true;
}

VxErr ModuleProxy::SendUnload() { return Send(kVxCallerOrbAccess, kVxSelectorUnload); }

VxErr ModuleProxy::SendReload() { return Send(kVxCallerOrbAccess, kVxSelectorReload); }

VxErr ModuleProxy::GoLive(VxLiveEffectRef effect, VxDictionaryRef parameters, VxDictionaryRef instanceInfo,
                          VxArtRef *art) {
    if (!art) {
        lastError_ = "cannot send Go Live: no artwork";
        return kHostErrBadArgument;
    }
    VxGoLiveMessage message{};
    message.effect = effect;
    message.parameters = parameters;
    message.instanceInfo = instanceInfo;
    // The field is both input and output: it is read back after the call whatever the code was, so
    // *art may change even on an error.
    message.art = *art;
    const VxErr result = SendPair(kVxCallerLiveEffect, kVxSelectorGoLive, &message.d, true);
    *art = message.art;
    return result;
}

VxErr ModuleProxy::EditParameters(VxLiveEffectRef effect, VxDictionaryRef parameters, VxParameterContext context,
                                  bool allowPreview) {
    VxEditParametersMessage message{};
    message.effect = effect;
    message.parameters = parameters;
    message.context = context;
    message.allowPreview = allowPreview ? 1 : 0;
    return SendPair(kVxCallerLiveEffect, kVxSelectorEditParameters, &message.d, true);
}

VxErr ModuleProxy::InterpolateParameters(VxLiveEffectRef effect, VxDictionaryRef first, VxDictionaryRef second,
                                         VxDictionaryRef output, float fraction) {
    VxInterpolateParametersMessage message{};
    message.effect = effect;
    message.firstParameters = first;
    message.secondParameters = second;
    message.outputParameters = output;
    message.fraction = fraction;
    return SendPair(kVxCallerLiveEffect, kVxSelectorInterpolateParameters, &message.d, true);
}

VxErr ModuleProxy::ScaleParameters(VxLiveEffectRef effect, VxDictionaryRef parameters, float factor,
                                   VxBool *changed) {
    VxScaleParametersMessage message{};
    message.effect = effect;
    message.parameters = parameters;
    message.scaleFactor = factor;
    // Preset so that an untouched field differs from an answer of 0 or 1. It is copied out on
    // errors too, so a call that reaches no code yields -1.
    message.changed = -1;
    const VxErr result = SendPair(kVxCallerLiveEffect, kVxSelectorScaleParameters, &message.d, true);
    if (changed) *changed = message.changed;
    return result;
}

}  // namespace vx
