// AppContextScope: holds the host's application context for the life of a
// stack object, so that notifier handling runs in it and always leaves it.
#pragma once

#include "host/context_suite.h"

class AppContextScope {
public:
    // Enters the context when the context suite is held; the result is not used.
    explicit AppContextScope(VxPluginRef pluginRef) noexcept;
    // Leaves it when the context suite is held, also when the enter failed.
    ~AppContextScope();
    AppContextScope(const AppContextScope &) = delete;
    AppContextScope &operator=(const AppContextScope &) = delete;

    VxContextRef context;  // 0 until entered
};
