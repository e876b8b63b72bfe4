// Telling the user about failed host calls: silent codes, the module's own
// error texts (string list 16050), the host's texts (list 257) and the alert.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/vx_abi.h"

constexpr int32_t kModuleErrorStringList = 16050;
constexpr size_t kErrorTextSize = 256;
// A generic text at least this long is shown without the code filled in.
constexpr size_t kGenericTextCodeLimit = 120;

// The codes the host treats as normal outcomes; never shown.
extern const VxErr kSilentCodes[];
bool IsSilentCode(VxErr code) noexcept;

// Calendar time in whole seconds; tests replace the source to drive the repeat window.
using CalendarClock = int64_t (*)();
int64_t CurrentCalendarSeconds() noexcept;
// null restores the system clock.
void SetCalendarClock(CalendarClock clock) noexcept;

// Shows the alert for code, unless it is silent or has no text; never fails.
void ShowErrorAlert(VxPluginRef pluginRef, VxErr code) noexcept;

// The text for code from list 16050 into buffer (size bytes, always terminated):
// the buffer, or null when there is none. *generic is set when the text is the
// list's last one, standing in for codes without a text of their own.
char *LookupErrorText(VxPluginRef pluginRef, VxErr code, char *buffer, size_t size, bool *generic) noexcept;

// The code as shown in a generic text: decimal below 0x4001 (signed), else its four characters.
void FormatCodeText(VxErr code, char *buffer, size_t size) noexcept;

// Copies text into buffer (size bytes, always terminated), with codeText in
// place of its first "%s". The text is module resource data, never a format:
// every other character, '%' included, is copied as it is.
void FillGenericText(const char *text, const char *codeText, char *buffer, size_t size) noexcept;
