/*
 * Turns a host error code into at most one alert for the user. Plugin::ReportError holds back
 * quick repeats and passes the rest to ShowErrorAlert, which looks for a text in the module's own
 * list, then for some codes in the host's, and falls back to the module's generic text with the
 * code filled in. The texts are built in local buffers, so no memory is allocated. gKivaBasicSuite
 * both reads the strings and shows the alert, so it is borrowed for the duration when it is not
 * already held.
 */
#include "framework/error_reporting.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/module_memory.h"
#include "framework/plugin.h"
#include "framework/suite_tables.h"
#include "host/host_init_suite.h"
#include "host/kiva_basic_suite.h"

// The closing 0 ends the scan in IsSilentCode, so new codes go before it; code 0 itself is
// therefore not found and counts as not silent.
const VxErr kSilentCodes[] = {
    VX_FOURCC('F', 'M', 'T', '?'), VX_FOURCC('R', 'F', 'S', 'E'), VX_FOURCC('A', 'F', 'T', 'R'),
    VX_FOURCC('V', 'A', 'L', 'D'), VX_FOURCC('M', 'O', 'O', 'T'), VX_FOURCC('T', 'R', 'S', 'H'),
    VX_FOURCC('C', 'H', 'E', 'K'), VX_FOURCC('C', 'H', 'I', 'T'), VX_FOURCC('T', 'L', 'T', 'K'),
    VX_FOURCC('p', 'F', 'l', 's'), VX_FOURCC('S', '!', 'F', 'd'), VX_FOURCC('!', 'A', 'c', 'q'),
    VX_FOURCC('B', 'c', 'h', 'n'), VX_FOURCC('d', 's', 'R', 'P'), VX_FOURCC('s', 'k', 'p', 'E'),
    VX_FOURCC('D', 'O', 'N', 'E'), VX_FOURCC('S', 'T', 'O', 'P'), 361,
    0,
};

bool IsSilentCode(VxErr code) noexcept {
    for (const VxErr *silent = kSilentCodes; *silent != 0; ++silent) {
        if (*silent == code) return true;
    }
    return false;
}

namespace {

int64_t SystemCalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

CalendarClock gCalendarClock = SystemCalendarSeconds;

constexpr size_t kErrorKeySize = 32;

// Reads one string; a text the host left unterminated is cut at the buffer's end.
bool ReadIndexedString(VxStringSource source, int32_t list, int32_t index, char *buffer, size_t size) {
    if (gKivaBasicSuite == nullptr || size == 0) return false;
    const VxErr code = gKivaBasicSuite->GetIndexedString(source, list, index, buffer, static_cast<int32_t>(size));
    // Terminated even when the read fails, because ShowErrorAlert looks at the buffer without
    // checking the result. The size check above keeps this index valid.
    buffer[size - 1] = '\0';
    return code == 0;
}

// A key starting with '-' or a digit is a decimal number, anything else the
// four-character code of its first four characters. Decimals that do not fit
// 32 bits match no code.
int64_t KeyValue(const char *key) {
    if (key[0] == '-' || (key[0] >= '0' && key[0] <= '9')) {
        const bool negative = key[0] == '-';
        int64_t value = 0;
        for (const char *digit = negative ? key + 1 : key; *digit >= '0' && *digit <= '9'; ++digit) {
            // Growth stops once the value passes 36 bits: it is then already too large to equal a
            // 32-bit code, and one more multiplication by 10 still fits 64 bits.
            if (value <= INT64_C(0xFFFFFFFFF)) value = value * 10 + (*digit - '0');
        }
        return negative ? -value : value;
    }
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(key);
    return static_cast<int64_t>(VX_FOURCC(bytes[0], bytes[1], bytes[2], bytes[3]));
}

}  // namespace

int64_t CurrentCalendarSeconds() noexcept { return gCalendarClock(); }

void SetCalendarClock(CalendarClock clock) noexcept { gCalendarClock = clock != nullptr ? clock : SystemCalendarSeconds; }

// The list alternates keys and texts: key 1, text 2, key 3, text 4. The walk ends at an empty key
// or a failed read. With two pairs and no match it stops at index 5, so index - 1 is 4, the last
// pair's text, which serves as the generic one. A matching key with an empty text gives null, not
// the generic text.
char *LookupErrorText(VxPluginRef pluginRef, VxErr code, char *buffer, size_t size, bool *generic) noexcept {
    *generic = false;
    char key[kErrorKeySize] = {};
    if (!ReadIndexedString(pluginRef, kModuleErrorStringList, 1, key, sizeof key)) return nullptr;
    int32_t index = 1;
    while (key[0] != '\0') {
        if (KeyValue(key) == code) {
            if (!ReadIndexedString(pluginRef, kModuleErrorStringList, index + 1, buffer, size)) return nullptr;
            return buffer[0] != '\0' ? buffer : nullptr;
        }
        // KeyValue reads four bytes whatever the key's length; clearing keeps characters of the
        // previous key out of a shorter one.
        std::memset(key, 0, sizeof key);
        index += 2;
        if (!ReadIndexedString(pluginRef, kModuleErrorStringList, index, key, sizeof key)) break;
    }
    if (index == 1) return nullptr;
    *generic = true;
    if (!ReadIndexedString(pluginRef, kModuleErrorStringList, index - 1, buffer, size)) return nullptr;
    return buffer[0] != '\0' ? buffer : nullptr;
}

void FormatCodeText(VxErr code, char *buffer, size_t size) noexcept {
    if (size == 0) return;
    // Negative codes take this branch too, so -50 gives "-50", while 0x41424344 goes on to give
    // "ABCD".
    if (code < 0x4001) {
        std::snprintf(buffer, size, "%d", static_cast<int>(code));
        return;
    }
    const uint32_t bits = static_cast<uint32_t>(code);
    const char characters[5] = {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                                static_cast<char>(bits >> 8), static_cast<char>(bits), '\0'};
    std::snprintf(buffer, size, "%s", characters);
}

void FillGenericText(const char *text, const char *codeText, char *buffer, size_t size) noexcept {
    if (size == 0) return;
    size_t out = 0;
    bool substituted = false;
    auto put = [&](char c) {
        // One byte stays reserved for the terminator; text that does not fit is dropped. With size
        // 4, "ab%s" and "12" give "ab1".
        if (out + 1 < size) buffer[out++] = c;
    };
    for (const char *p = text; *p != '\0'; ++p) {
        if (!substituted && p[0] == '%' && p[1] == 's') {
            for (const char *c = codeText; *c != '\0'; ++c) put(*c);
            substituted = true;
            ++p;
            continue;
        }
        put(*p);
    }
    buffer[out] = '\0';
}

void ShowErrorAlert(VxPluginRef pluginRef, VxErr code) noexcept {
    if (IsSilentCode(code) || gBasicSuite == nullptr) return;
    bool acquiredHere = false;
    // The suite may not be held, for instance when the start failed. It is then acquired for this
    // alert only, and the global is cleared again at the end so that it does not point to a
    // released suite.
    if (gKivaBasicSuite == nullptr) {
        const void *suite = nullptr;
        if (gBasicSuite->AcquireHostSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion, &suite) != 0 ||
            suite == nullptr) {
            return;
        }
        gKivaBasicSuite = static_cast<const VxKivaBasicSuite *>(suite);
        acquiredHere = true;
    }

    char text[kErrorTextSize];
    char formatted[kErrorTextSize];
    bool generic = false;
    const char *shown = LookupErrorText(pluginRef, code, text, sizeof text, &generic);

    if (shown == nullptr || generic) {
        // A text of the module's own for exactly this code wins; the host's text replaces only a
        // missing or generic one. The code doubles as the index into the host's list.
        if (code >= 10 && code <= 899) {
            const void *suite = nullptr;
            if (gBasicSuite->AcquireHostSuite(kVxHostInitSuite, kVxHostInitSuiteVersion, &suite) == 0 &&
                suite != nullptr) {
                const auto *hostInit = static_cast<const VxHostInitSuite *>(suite);
                formatted[0] = '\0';
                ReadIndexedString(hostInit->HostStringSource(), kVxHostErrorStringList, code, formatted,
                                  sizeof formatted);
                if (formatted[0] != '\0') {
                    shown = formatted;
                    generic = false;
                }
                gBasicSuite->ReleaseHostSuite(kVxHostInitSuite, kVxHostInitSuiteVersion);
            }
        }
        // generic is still set only when shown points to text, so source and destination of the
        // fill never overlap.
        if (shown != nullptr && generic && std::strlen(shown) < kGenericTextCodeLimit) {
            char codeText[16];
            FormatCodeText(code, codeText, sizeof codeText);
            FillGenericText(shown, codeText, formatted, sizeof formatted);
            shown = formatted;
        }
    }

    if (shown != nullptr) gKivaBasicSuite->ShowAlert(shown);

    if (acquiredHere) {
        gBasicSuite->ReleaseHostSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion);
        gKivaBasicSuite = nullptr;
    }
}

// Repeats of one code within errorRepeatSeconds of its last alert are held
// back; the time is not renewed by a held-back repeat, so a steady stream of
// one error is still shown once per window.
void Plugin::ReportError(VxErr code, const char *, const char *, void *) {
    if (IsSilentCode(code)) return;
    const int64_t now = CurrentCalendarSeconds();
    // With a window of 5 seconds, an alert at 100 holds back the same code up to 104 and shows it
    // again at 105. Only the last code is remembered, so A, B, A shows three alerts. Silent codes
    // return earlier and leave this record alone.
    if (code == lastErrorCode && suppressRepeatedErrors != 0 && now < lastErrorTime + errorRepeatSeconds) return;
    lastErrorCode = code;
    lastErrorTime = now;
    ShowErrorAlert(pluginRef, code);
}
