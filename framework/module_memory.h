// The module's memory: every dynamic object of the module lives in blocks of
// the host's allocator, so the plug-in object survives an unload of the code.
#pragma once

#include <cstddef>

#include "host/basic_suite.h"

// The basic suite of the latest message header; null until the first call.
extern VxBasicSuite *gBasicSuite;

// A host block of at least size bytes, or null when there is no basic suite
// or the host refuses. Never throws.
void *AllocateModuleMemory(size_t size) noexcept;
// Gives a block back to the host; null blocks and a missing basic suite are ignored.
void FreeModuleMemory(void *block) noexcept;
