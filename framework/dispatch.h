// The caller/selector pairs the module answers, each mapped to one operation
// of Plugin. Plugin::Dispatch walks this table; tests walk it too.
#pragma once

#include <cstddef>

#include "framework/plugin.h"

// The answer of "Orb Cache"/"Plug-in Purge" when Purge freed something.
constexpr VxErr kPurgedSomething = VX_FOURCC('p', 'F', 'l', 's');

struct DispatchRow {
    const char *caller;
    const char *selector;   // null: every selector of the caller (the notifier row)
    const char *operation;  // the operation's name, for reading and for tests
    VxErr (*invoke)(Plugin &plugin, const char *selector, void *message);
};

struct DispatchRows {
    const DispatchRow *rows;
    size_t count;
};

// The rows in matching order: callers in table order, then that caller's selectors.
DispatchRows DispatchTable() noexcept;
