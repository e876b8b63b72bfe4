/*
 * Turns a dictionary value into attribute text, and such text back into a value of the type its
 * entry names; the two directions share no state, so the type has to travel beside the text.
 */
#include "svg/instance_entries.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "svg/svg_error.h"
#include "svg/svg_values.h"

namespace vx {

std::string EntryValueText(const DictionaryValue &value) {
    if (auto *i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto *b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto *s = std::get_if<std::string>(&value)) return *s;
    float f = std::get<float>(value);
    // Infinities and NaN are written as 0 too.
    if (f == 0.0f || !std::isfinite(f)) f = 0.0f;  // -0 reads as 0
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, f);
    return std::string(text, error == std::errc() ? size_t(end - text) : 0);
}

std::optional<DictionaryValue> ParseEntryValue(const std::string &type, const char *text) {
    if (type == "integer") {
        const double number = ParseNumber(text);
        // NaN would fail the first test, as it never equals itself. The range is checked before
        // the cast, which is undefined for a double outside int32_t: 2147483648 throws, 2147483647
        // passes.
        if (number != std::floor(number) || number < INT32_MIN || number > INT32_MAX)
            throw SvgValueError("is not a 32-bit integer");
        return DictionaryValue(int32_t(number));
    }
    if (type == "real") return DictionaryValue(float(ParseNumber(text)));
    if (type == "boolean") {
        if (std::strcmp(text, "true") && std::strcmp(text, "false")) throw SvgValueError("is not true or false");
        return DictionaryValue(std::strcmp(text, "true") == 0);
    }
    if (type == "string") return DictionaryValue(std::string(text));
    return std::nullopt;
}

}  // namespace vx
