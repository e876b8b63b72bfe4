#include "convert_options.gfx.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "core/float_range.h"
#include "svg/svg_error.h"
#include "svg/svg_values.h"

namespace vxcli {

namespace {

std::pair<float, float> Pair(const std::string &option, const std::string &text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw CLI::ValidationError(option, "\"" + text + "\" is not two numbers written W,H (for example 40,30)");
    auto number = [&](const std::string &part) {
        try {
            return float(vx::ParseNumber(part));  // ParseNumber takes only numbers that fit a float
        } catch (const vx::SvgValueError &e) {
            throw CLI::ValidationError(option, "\"" + text + "\": \"" + part + "\" " + e.what() +
                                                   " (write two numbers W,H, for example 40,30)");
        }
    };
    return {number(text.substr(0, comma)), number(text.substr(comma + 1))};
}

}  // namespace

// CLI11 reads a float through a long double; a number beyond a float's range would become an
// infinity (undefined behaviour in C++), so the text is checked first.
const CLI::Validator FitsFloat(
    [](std::string &text) -> std::string {
        char *end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || vx::FitsFloat(value)) return std::string();
        const bool infinite = std::isnan(value) || (std::isinf(value) && vx::WrittenAsInfinity(text));
        return "\"" + text + "\" is " + (infinite ? "not a finite number" : vx::kBeyondFloatRange);
        return std::string();
    },
    "");

void AddParameterOptions(CLI::App &c, vx::ConvertOptions &o, ParameterTexts &t) {
    c.add_option("--shape", t.shape, "Outline to build: rectangle, rounded or ellipse (stored as \"Shape\" 0, 1, 2; "
                                     "default rectangle for objects that carry no effect yet)")
        ->check(CLI::IsMember({"rectangle", "rounded", "ellipse"}));
    c.add_option("--absolute", t.absolute, "Absolute size W,H: \"AbsWidth\", \"AbsHeight\" and \"Absolute\" 1");
    c.add_option("--relative", t.relative,
                 "Relative sizing, EW,EH added on each side of the bounds: \"RelWidth\", \"RelHeight\" and \"Absolute\" 0");
    c.add_option("--mix", o.mix, "\"Absolute\" between 0 (relative) and 1 (absolute); in between blends the two sizes")
        ->check(FitsFloat);
    c.add_option("--radius", o.radius, "Corner radius of rounded rectangles (\"CornerRadius\")")->check(FitsFloat);
}

void AddOutputOptions(CLI::App &c, vx::ConvertOptions &o) {
    c.add_option("-o,--output", o.output, "SVG to write (through a temporary file; nothing is left on failure)")->required();
    c.add_option("--json", o.json, "Also write the report: per object its code, input bounds, parameters and result");
    c.add_option("--png", o.png, "Also draw the result with cairo into this PNG");
    c.add_flag("--flatten", o.flatten, "Write only the results, without the parameters and source copies that let a "
                                       "later convert start again from the original artwork");
    c.add_flag("--trace", o.trace, "Print every host call the module makes as it happens (on stderr)");
}

void FinishParameterOptions(vx::ConvertOptions &o, const ParameterTexts &t) {
    if (!t.shape.empty()) o.shape = t.shape == "rectangle" ? 0 : t.shape == "rounded" ? 1 : 2;
    if (!t.absolute.empty()) o.absolute = Pair("--absolute", t.absolute);
    if (!t.relative.empty()) o.relative = Pair("--relative", t.relative);
    if (o.absolute && o.relative) throw CLI::ValidationError("--absolute", "choose either --absolute or --relative");
    for (const auto &[name, value] : {std::pair{"--mix", o.mix}, {"--radius", o.radius}, {"--scale", o.scale}})
        if (value && !std::isfinite(*value)) throw CLI::ValidationError(name, "needs a finite number");
    if (o.scale && *o.scale == 0.0f) throw CLI::ValidationError("--scale", "a factor of 0 would make every object vanish");
    o.progress = ::isatty(2);
}

}  // namespace vxcli
