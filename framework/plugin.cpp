/*
 * Implements the default lifecycle of the plug-in object around one owned SuiteSet. Startup and
 * reload acquire the set before running the hooks that may use it; shutdown and unload delete it
 * and null the pointer, which the entry point reads as a sign to dispatch nothing more. Startup
 * alone also names the plug-in and registers the started notifier. The remaining methods count
 * access locks, copy the name and show the about box.
 */
#include "framework/plugin.h"

#include <cstdio>
#include <cstring>

#include "framework/suite_set.h"
#include "framework/suite_tables.h"

namespace {

constexpr int32_t kAboutStringList = 16600;
constexpr size_t kAboutTextSize = 256;

VxPluginRef MessagePluginRef(void *message) {
    return message != nullptr ? static_cast<VxMessageHeader *>(message)->plugin : 0;
}

// Length of a text held in a fixed buffer, never reading past it.
size_t BoundedLength(const char *text, size_t capacity) {
    // A name that fills its buffer without a terminator counts as capacity characters long.
    const void *end = std::memchr(text, '\0', capacity);
    return end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - text) : capacity;
}

}  // namespace

Plugin::Plugin(VxPluginRef pluginRef)
    : pluginRef(pluginRef), name{}, suites(nullptr), lockCount(0), accessRef(0), lastErrorCode(0),
      errorRepeatSeconds(5), wantsStartedNotifier(1), suppressRepeatedErrors(1), lastErrorTime(0) {
    std::memcpy(name, "Plugin", sizeof "Plugin");
}

// The suites and the access reference are released by the operations that
// took them, not here: an object destroyed after a failed start must leave
// the held suites alone.
Plugin::~Plugin() = default;

VxErr Plugin::SetLocked(bool lock) {
    if (lock) {
        ++lockCount;
        // Only the outermost lock takes the access reference; nested ones just count, and the
        // matching last unlock gives it back.
        if (lockCount == 1 && gOrbAccessSuite != nullptr) gOrbAccessSuite->AcquirePluginAccess(pluginRef, &accessRef);
    } else {
        --lockCount;
        if (lockCount == 0) {
            if (gOrbAccessSuite != nullptr) gOrbAccessSuite->ReleasePluginAccess(accessRef);
            accessRef = 0;
        } else if (lockCount < 0) {
            // An unlock without a lock is absorbed. Left at -1, the count would reach 0 on the
            // next lock, not 1, and the access would not be acquired.
            lockCount = 0;
        }
    }
    return 0;
}

VxErr Plugin::StartupPlugin(void *message) {
    SetGlobal(this);
    suites = NewSuiteSet();
    VxErr code = kVxErrNoMemory;
    if (suites != nullptr) {
        // Set to 1 whatever the outcome, so that destroying a failed set gives
        // back the suites acquired before the refusal.
        gSuiteRefCount = 1;
        code = suites->error;
    }
    if (code != 0) {
        DeleteSuiteSet(suites);
        suites = nullptr;
        return code;
    }

    const VxPluginRef messageRef = MessagePluginRef(message);
    if (const VxErr named = gOrbPluginsSuite->NamePlugin(messageRef, name)) return named;

    if (wantsStartedNotifier != 0) {
        // The suffix has 21 characters, so even a full 256-byte name fits with its terminator: 278
        // of 288 bytes.
        char notifierName[sizeof name + 32];
        std::snprintf(notifierName, sizeof notifierName, "%.*s App Started Notifier",
                      static_cast<int>(BoundedLength(name, sizeof name)), name);
        if (const VxErr registered = gNotifierSuite->RegisterNotifier(messageRef, notifierName,
                                                                      kVxApplicationStartedNotifier, nullptr)) {
            return registered;
        }
    }

    const VxErr started = OnStarted();
    // OnLoaded runs only after a successful OnStarted, and its own result is ignored.
    if (started == 0) OnLoaded();
    return started;
}

VxErr Plugin::ShutdownPlugin(void *) {
    if (suites != nullptr) {
        DeleteSuiteSet(suites);
        suites = nullptr;
    }
    SetGlobal(nullptr);
    return 0;
}

VxErr Plugin::UnloadPlugin(void *) {
    // The hook runs first, while the suites are still held. The object itself stays alive for
    // ReloadPlugin.
    OnUnloading();
    SetGlobal(nullptr);
    if (suites != nullptr) {
        DeleteSuiteSet(suites);
        suites = nullptr;
    }
    return 0;
}

VxErr Plugin::ReloadPlugin(void *) {
    SetGlobal(this);
    if (suites == nullptr) suites = NewSuiteSet();
    if (suites == nullptr) return kVxErrNoMemory;
    // Applies to a kept set as well as a new one: a later DeleteSuiteSet must bring the count from
    // 1 to 0, or nothing is released.
    gSuiteRefCount = 1;
    if (const VxErr code = suites->error) {
        DeleteSuiteSet(suites);
        suites = nullptr;
        return code;
    }
    OnLoaded();
    return 0;
}

// Returns the full name length even when the copy is cut, so a null buffer can be used to measure.
// length excludes the terminator, so buffer needs length + 1 bytes: with "Plugin" and 3 it
// receives "Plu" plus a zero, and 6 is returned.
int32_t Plugin::GetName(char *buffer, int32_t length) {
    const size_t nameLength = BoundedLength(name, sizeof name);
    if (buffer != nullptr && length >= 0) {
        const size_t copied = nameLength < static_cast<size_t>(length) ? nameLength : static_cast<size_t>(length);
        std::memcpy(buffer, name, copied);
        buffer[copied] = '\0';
    }
    return static_cast<int32_t>(nameLength);
}

VxErr Plugin::About(void *message) {
    if (gKivaBasicSuite == nullptr) return 0;
    const VxPluginRef messageRef = MessagePluginRef(message);
    char title[kAboutTextSize] = {};
    char text[kAboutTextSize] = {};
    // Read results are ignored; the zeroed buffers leave an empty text if nothing is written.
    gKivaBasicSuite->GetIndexedString(messageRef, kAboutStringList, 1, title, sizeof title);
    gKivaBasicSuite->GetIndexedString(messageRef, kAboutStringList, 2, text, sizeof text);
    title[sizeof title - 1] = '\0';
    text[sizeof text - 1] = '\0';
    gKivaBasicSuite->ShowAboutBox(pluginRef, title, text);
    return 0;
}

VxErr Plugin::AcquireOptionalSuites() {
    // Can be repeated: the set skips suites already held and tries the others again. Refusals are
    // not reported.
    if (suites != nullptr) suites->AcquireOptionalSuites();
    return 0;
}
