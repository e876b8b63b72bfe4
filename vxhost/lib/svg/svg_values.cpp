/*
 * Turns the text of attribute values into numbers, user-unit lengths, number lists and colours,
 * and writes colours back as hex. Numbers, lengths and lists take their digits from NumberPrefix
 * and then refuse NaN, a written infinity and whatever fails FitsFloat; rgb() channels get the
 * same treatment through ParseNumber. Failures are thrown as SvgValueError, except that
 * ParseNumberListUpToError hands its sentence back through a pointer, so that the numbers already
 * read survive.
 */
#include "svg/svg_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/float_range.h"
#include "svg/plain_decimal.h"
#include "svg/svg_error.h"
#include "svg/svg_color_names.h"

namespace vx {

// The result is a view into the caller's characters, so it lives no longer than they do. Text of
// nothing but white space gives an empty view.
std::string_view TrimSpace(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    if (!text.empty() && !isSpace(text.front()) && !isSpace(text.back())) return text;  // most values
    const char *space = " \t\r\n\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

namespace {

// The longest number at the start of text; npos-free: 0 when there is none.
size_t NumberPrefix(std::string_view text, double *value) {
    // Returns how many characters the number took, a leading plus included, so that callers can
    // tell a clean end from a unit or other trailing text. ReadPlainDecimal gets the first try;
    // what it declines goes to from_chars.
    const char *begin = text.data();
    const char *end = begin + text.size();
    const char *p = begin;
    if (p < end && *p == '+') ++p;  // from_chars takes no plus sign
    if (const char *plainEnd = nullptr; ReadPlainDecimal(p, end, value, &plainEnd)) return size_t(plainEnd - begin);
    auto [next, error] = std::from_chars(p, end, *value, std::chars_format::general);
    if (error == std::errc::result_out_of_range && next != p) {
        // from_chars leaves the value alone: strtod gives the infinity (1e400) or the tiny
        // number (1e-400) that the text means.
        *value = std::strtod(std::string(p, next).c_str(), nullptr);
        return size_t(next - begin);
    }
    if (error != std::errc() || next == p) return 0;
    return size_t(next - begin);
}

}  // namespace

double ParseNumber(std::string_view text) {
    std::string_view trimmed = TrimSpace(text);
    double value = 0;
    size_t used = NumberPrefix(trimmed, &value);
    // The sentence starts with its verb, so that a caller can put the subject in front, as
    // ParseTransform does.
    if (used == 0 || used != trimmed.size()) throw SvgValueError("is not a number");
    // from_chars also accepts the words "inf" and "nan", which are refused here. An infinity that
    // came from overflowing digits such as 1e400 passes on to the range check, which has the more
    // fitting message.
    if (std::isnan(value) || (std::isinf(value) && WrittenAsInfinity(trimmed))) throw SvgValueError("is not a finite number");
    if (!FitsFloat(value)) throw SvgValueError(std::string("is ") + kBeyondFloatRange);
    return value;
}

namespace {

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

// Serves both ParseLength overloads; a null context means that relative units have nothing to be
// measured against.
double LengthIn(std::string_view text, const LengthContext *context) {
    std::string_view trimmed = TrimSpace(text);
    double value = 0;
    size_t used = NumberPrefix(trimmed, &value);
    if (used == 0) throw SvgValueError("is not a length (a number with an optional unit)");
    if (std::isnan(value) || (std::isinf(value) && WrittenAsInfinity(trimmed))) throw SvgValueError("is not a finite length");
    if (used == trimmed.size()) {  // no unit: user units, as most lengths are written
        if (!FitsFloat(value)) throw SvgValueError(std::string("is ") + kBeyondFloatRange);
        return value;
    }
    // Everything after the number is the unit, inner spaces included, so "5px" and "5PX" are read
    // but "5 px" is refused as having an unknown unit.
    const std::string unit = LowerAscii(trimmed.substr(used));
    struct Unit {
        const char *name;
        double userUnits;
    };
    // User units at 96 to the inch: 12pt gives 12 * 96 / 72 = 16, and 2.54cm gives 96.
    static const Unit kUnits[] = {{"", 1.0},          {"px", 1.0},          {"pt", 96.0 / 72.0}, {"pc", 16.0},
                                  {"in", 96.0},        {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4}};
    for (const Unit &u : kUnits)
        if (unit == u.name) {
            if (!FitsFloat(value * u.userUnits)) throw SvgValueError(std::string("is ") + kBeyondFloatRange);
            return value * u.userUnits;
        }
    // The range is checked after the multiplication, since a number that fits may no longer do so
    // once scaled.
    auto relative = [&](double length) {
        if (!FitsFloat(length)) throw SvgValueError(std::string("is ") + kBeyondFloatRange);
        return length;
    };
    if (context && unit == "em") return relative(value * context->fontSize);
    if (context && unit == "ex") return relative(value * context->fontSize / 2);  // as renderers without font metrics do
    // With a percentBase of 200, "50%" gives 100. A context without a base falls through to the
    // refusal below.
    if (context && context->hasPercentBase && unit == "%") return relative(value / 100 * context->percentBase);
    if (unit == "%" || unit == "em" || unit == "ex")
        throw SvgValueError("uses the unit \"" + unit + "\", which needs a viewport or font size here");
    throw SvgValueError("has the unknown unit \"" + std::string(trimmed.substr(used)) + "\"");
}

}  // namespace

double ParseLength(std::string_view text) { return LengthIn(text, nullptr); }
double ParseLength(std::string_view text, const LengthContext &context) { return LengthIn(text, &context); }

// error must not be null: it is cleared first, and an empty string at the end is what tells
// success. The numbers returned are good in either case.
std::vector<double> ParseNumberListUpToError(std::string_view text, std::string *error) {
    std::vector<double> numbers;
    error->clear();
    size_t i = 0;
    bool needNumber = false;  // after a comma
    // Each round takes one comma or one number. strchr also finds the terminator of its own list,
    // hence the extra test: without it a NUL byte in text would pass for white space instead of
    // being reported.
    while (true) {
        while (i < text.size() && std::strchr(" \t\r\n\f", text[i]) && text[i] != '\0') ++i;
        if (i >= text.size()) break;
        if (text[i] == ',') {
            // Catches a leading comma and two in a row: "1,,2" stops with just the 1 in the list.
            if (numbers.empty() || needNumber) {
                *error = "has a comma where a number belongs";
                return numbers;
            }
            needNumber = true;
            ++i;
            continue;
        }
        double value = 0;
        size_t used = NumberPrefix(text.substr(i), &value);
        if (used == 0) {
            *error = "holds \"" + std::string(text.substr(i, 12)) + "\" where a number belongs";
            return numbers;
        }
        if (std::isnan(value) || (std::isinf(value) && WrittenAsInfinity(text.substr(i, used)))) {
            *error = "holds a number that is not finite";
            return numbers;
        }
        if (!FitsFloat(value)) {
            *error = "holds " + std::string(text.substr(i, used)) + ", " + kBeyondFloatRange;
            return numbers;
        }
        numbers.push_back(value);
        needNumber = false;
        // No separator is demanded before the next number, so "10-5" reads as 10 and -5.
        i += used;
    }
    // A comma at the very end is noticed only here; "1,2," still returns both numbers beside the
    // error.
    if (needNumber) *error = "ends with a comma";
    return numbers;
}

std::vector<double> ParseNumberList(std::string_view text) {
    std::string error;
    std::vector<double> numbers = ParseNumberListUpToError(text, &error);
    if (!error.empty()) throw SvgValueError(error);
    return numbers;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works byte by byte, so the result has the length of the input and ParseColor can use offsets
// from one in the other. The unsigned char parameter matters, as tolower is undefined for negative
// values.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

double RgbChannel(std::string_view text) {
    std::string_view trimmed = TrimSpace(text);
    bool percent = !trimmed.empty() && trimmed.back() == '%';
    if (percent) trimmed.remove_suffix(1);
    // Throws for an empty channel or a lone "%", which ParseColor turns into its own message.
    double value = ParseNumber(trimmed);
    value = percent ? value / 100.0 : value / 255.0;
    return std::clamp(value, 0.0, 1.0);  // CSS clamps out-of-range channels
}

}  // namespace

std::optional<RgbColor> ParseColor(std::string_view text) {
    std::string_view trimmed = TrimSpace(text);
    if (trimmed.empty()) throw SvgValueError("is empty where a colour belongs");
    if (trimmed[0] == '#') {
        std::string_view hex = trimmed.substr(1);
        if (hex.size() != 3 && hex.size() != 6)
            throw SvgValueError("is not a colour: a hex colour has 3 or 6 digits");
        // Only the first hex.size() entries get filled, so the three-digit branch must read no
        // further than digits[2].
        int digits[6];
        for (size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) throw SvgValueError("is not a colour: bad hex digit");
        // A single digit stands for itself doubled, and d * 16 + d is d * 17: "#f80" gives 255,
        // 136 and 0.
        if (hex.size() == 3)
            return RgbColor{digits[0] * 17 / 255.0, digits[1] * 17 / 255.0, digits[2] * 17 / 255.0};
        return RgbColor{(digits[0] * 16 + digits[1]) / 255.0, (digits[2] * 16 + digits[3]) / 255.0,
                        (digits[4] * 16 + digits[5]) / 255.0};
    }
    std::string lower = Lower(trimmed);
    if (lower.rfind("rgb(", 0) == 0) {
        if (lower.back() != ')') throw SvgValueError("is not a colour: rgb( has no closing parenthesis");
        // Drops the four characters of "rgb(" and the closing one. The check above makes the
        // length at least 5, so the subtraction cannot wrap.
        std::string_view inside = std::string_view(trimmed).substr(4, trimmed.size() - 5);
        std::vector<std::string_view> parts;
        size_t start = 0;
        // Runs one step past the end so that the last channel, which no comma follows, is pushed
        // too. "rgb()" yields one empty part and fails the count.
        for (size_t i = 0; i <= inside.size(); ++i)
            if (i == inside.size() || inside[i] == ',') {
                parts.push_back(inside.substr(start, i - start));
                start = i + 1;
            }
        if (parts.size() != 3) throw SvgValueError("is not a colour: rgb() takes three channels");
        try {
            return RgbColor{RgbChannel(parts[0]), RgbChannel(parts[1]), RgbChannel(parts[2])};
        } catch (const SvgValueError &) {
            throw SvgValueError("is not a colour: an rgb() channel is not a number or percentage");
        }
    }
    if (lower == "currentcolor") return std::nullopt;
    if (auto named = NamedColor(lower)) return RgbColor{named->r / 255.0, named->g / 255.0, named->b / 255.0};
    throw SvgValueError("is not a colour this importer knows (hex, rgb() or a CSS colour name)");
}

std::string FormatColor(const RgbColor &color) {
    // By hand rather than through snprintf: every outline written carries one or two colours.
    static const char kHex[] = "0123456789abcdef";
    // Clamping first keeps the result in 0..255, as the two-digit split below needs. 0.5 gives
    // 127.5, rounded to 128 and written "80".
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    std::string text = "#000000";
    const int channels[3] = {channel(color.r), channel(color.g), channel(color.b)};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHex[channels[i] >> 4];
        text[2 + 2 * i] = kHex[channels[i] & 15];
    }
    return text;
}

}  // namespace vx
