/*
 * Turns result codes into text and back. Printing prefers four quoted characters and falls back to
 * decimal; parsing tries the quoted form, hex, decimal and then four bare characters, and the
 * first form that matches decides the outcome.
 */
#include "core/host_codes.h"

#include <cerrno>
#include <cstdlib>

namespace vx {

namespace {

bool Printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

bool IsFourCharacterCode(VxErr code) {
    uint32_t bits = uint32_t(code);
    for (int shift = 24; shift >= 0; shift -= 8)
        if (!Printable(uint8_t(bits >> shift))) return false;
    return true;
}

VxErr FromChars(const std::string &chars) {
    return VX_FOURCC(chars[0], chars[1], chars[2], chars[3]);
}

bool AllDigits(const std::string &text, size_t from) {
    if (from >= text.size()) return false;
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

std::string CodeText(VxErr code) {
    // All four bytes must be printable: -108 is 0xFFFFFF94, whose top byte is not, so it prints as
    // a decimal.
    if (code != 0 && IsFourCharacterCode(code)) {
        uint32_t bits = uint32_t(code);
        std::string text = "'";
        for (int shift = 24; shift >= 0; shift -= 8) text += char(bits >> shift);
        return text + "'";
    }
    return std::to_string(code);
}

bool ParseCode(const std::string &text, VxErr *code) {
    if (!code) return false;
    if (text.size() == 6 && text.front() == '\'' && text.back() == '\'') {
        *code = FromChars(text.substr(1, 4));
        return true;
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        errno = 0;
        char *end = nullptr;
        unsigned long long value = std::strtoull(text.c_str() + 2, &end, 16);
        // The whole rest must be hex digits that fit 32 bits; 0xFFFFFF94 then wraps to -108.
        if (errno || *end || end == text.c_str() + 2 || value > 0xFFFFFFFFull) return false;
        *code = VxErr(uint32_t(value));
        return true;
    }
    // Tested before the bare characters, so 1234 is the number, while '1234' in quotes is four
    // characters.
    if (AllDigits(text, 0) || (text.size() > 1 && text[0] == '-' && AllDigits(text, 1))) {
        errno = 0;
        long long value = std::strtoll(text.c_str(), nullptr, 10);
        if (errno || value < INT32_MIN || value > INT32_MAX) return false;
        *code = VxErr(value);
        return true;
    }
    // Four bare characters are accepted too, since quotes are awkward on a command line.
    if (text.size() == 4) {
        for (char c : text)
            if (!Printable(uint8_t(c))) return false;
        *code = FromChars(text);
        return true;
    }
    // On failure *code keeps its old value.
    return false;
}

}  // namespace vx
