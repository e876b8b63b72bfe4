/*
 * Turns the options shared by the convert and blend commands into a ConvertOptions, in two stages.
 * While the command line is read, plain values go straight into ConvertOptions, and values that
 * need more parsing, such as lengths with units, are kept as text in ParameterTexts.
 * FinishParameterOptions then runs from the command's callback, converts those texts through
 * Length and Pair, and refuses values and combinations that make no sense. CLI11 holds references
 * to both objects, so they must outlive parsing. Errors in the second stage are thrown as
 * CLI::ValidationError with the option's name.
 */
#include "convert_options.gfx.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "app/shape_words.h"
#include "cli_options.h"
#include "core/float_range.h"
#include "core/input_file.h"
#include "document/length_units.h"

namespace vxcli {

namespace {

// The result is in points whatever unit was typed: "0.25in" gives 18, "18" gives the same. The
// parser's own explanation becomes the error text.
float Length(const std::string &option, const std::string &text) {
    double points = 0;
    std::string problem;
    if (!vx::ParseLength(text, &points, &problem)) throw CLI::ValidationError(option, problem);
    return float(points);
}

// Accepts exactly one comma: "40,30" gives 40 and 30, while "40" and "1,2,3" are refused. Each
// half may have its own unit. The braces evaluate W before H, so a bad W is the one reported.
std::pair<float, float> Pair(const std::string &option, const std::string &text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw CLI::ValidationError(option, "\"" + text + "\" is not two lengths written W,H (for example 40,30 or 15mm,1cm)");
    return {Length(option, text.substr(0, comma)), Length(option, text.substr(comma + 1))};
}

// This is a plain pointer, so the help texts that append it start with a std::string; two
// character pointers cannot be added.
constexpr const char *kLengthHelp = "; a bare number is points (72 per inch), or give a unit: 5mm, 2cm, 0.25in, 12pt, "
                                    "1pc, 16px (1 px = 1 pt)";

}  // namespace

// CLI11 reads a float through a long double; a number beyond a float's range would become an
// infinity (undefined behaviour in C++), so the text is checked first.
const CLI::Validator FitsFloat(
    [](std::string &text) -> std::string {
        char *end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // Text that is no number, or has something after it, is let through on purpose: CLI11's
        // own conversion then reports it.
        if (end == text.c_str() || *end != '\0' || vx::FitsFloat(value)) return std::string();
        // strtod returns infinity both for a typed "inf" and for a number too large for a double,
        // such as 1e999. WrittenAsInfinity separates the two, so that 1e999 gets the message about
        // the range.
        const bool infinite = std::isnan(value) || (std::isinf(value) && vx::WrittenAsInfinity(text));
        return "\"" + text + "\" is " + (infinite ? "not a finite number" : vx::kBeyondFloatRange);
    },
    "");

void AddParameterOptions(CLI::App &c, vx::ConvertOptions &o, ParameterTexts &t) {
    c.add_option("--shape", t.shape, "Outline to build: " + vx::ListedShapeWords() + " (stored as \"Shape\" 0, 1, 2; "
                                     "default rectangle for objects that carry no effect yet)")
        ->check(CLI::IsMember(vx::ShapeWordList(false)));
    c.add_option("--absolute", t.absolute,
                 std::string("Absolute size W,H: \"AbsWidth\", \"AbsHeight\" and \"Absolute\" 1") + kLengthHelp)
        ->type_name("W,H");
    c.add_option("--relative", t.relative,
                 std::string("Relative sizing, EW,EH added on each side of the bounds: \"RelWidth\", \"RelHeight\" and "
                             "\"Absolute\" 0") +
                     kLengthHelp)
        ->type_name("EW,EH");
    // Goes straight into a float without a unit, which is why it needs the FitsFloat check that
    // the length options do without.
    c.add_option("--mix", o.mix, "\"Absolute\" between 0 (relative) and 1 (absolute); in between blends the two sizes")
        ->check(FitsFloat);
    c.add_option("--radius", t.radius, std::string("Corner radius of rounded rectangles (\"CornerRadius\")") + kLengthHelp)
        ->type_name("R");
}

void AddOutputOptions(CLI::App &c, vx::ConvertOptions &o) {
    c.add_option("-o,--output", o.output,
                 "SVG to write; - is standard output. Every output must be a file of its own, neither the input nor "
                 "the module; all are made first and put in place together (see Outputs below)")
        ->required();
    c.add_option("--json", o.json, "Also write the report: per object its code, input bounds, parameters and result");
    c.add_option("--png", o.png, "Also draw the result with cairo into this PNG");
    c.add_flag("--flatten", o.flatten, "Write only the results, without the parameters and source copies that let a "
                                       "later convert start again from the original artwork");
    // Either this flag or the global --trace turns tracing on; TakeCommonOptions combines the two.
    c.add_flag("--trace", o.trace, "Print every host call the module makes as it happens (on stderr)");
}

void AddInputOptions(CLI::App &c, ParameterTexts &t) {
    c.add_option("--input-limit", t.inputLimit,
                 "Refuse an input larger than SIZE (bytes, or with K, M, G: 64M, 2G); default " +
                     vx::SizeText(vx::kDefaultInputLimit) + ", so that a device such as /dev/zero or a runaway "
                     "stream is refused instead of filling the memory")
        ->type_name("SIZE");
    AddCommonOptions(c);
}

// An empty text means the option was not given, and its field is then left as it was.
void FinishParameterOptions(vx::ConvertOptions &o, const ParameterTexts &t) {
    if (!t.inputLimit.empty() && !vx::ParseSize(t.inputLimit, &o.inputLimit))
        throw CLI::ValidationError("--input-limit", "\"" + t.inputLimit + "\" is not a size (write 1048576, 64K, 512M or 2G)");
    TakeCommonOptions(o);
    // The result is dereferenced without a test because --shape accepts only listed words; a
    // caller that fills t.shape another way must keep to them.
    if (!t.shape.empty()) o.shape = vx::FindShapeWord(t.shape)->shape;
    if (!t.absolute.empty()) o.absolute = Pair("--absolute", t.absolute);
    if (!t.relative.empty()) o.relative = Pair("--relative", t.relative);
    if (!t.radius.empty()) o.radius = Length("--radius", t.radius);
    // Tests whether the values are present, not what they are, so --absolute 0,0 still conflicts
    // with --relative. Both were parsed above, so a malformed length is reported before the
    // conflict.
    if (o.absolute && o.relative) throw CLI::ValidationError("--absolute", "choose either --absolute or --relative");
    // The first entry spells out std::pair to fix the list's element type for the other two.
    // Options that were not given are skipped.
    for (const auto &[name, value] : {std::pair{"--mix", o.mix}, {"--radius", o.radius}, {"--scale", o.scale}})
        if (value && !std::isfinite(*value)) throw CLI::ValidationError(name, "needs a finite number");
    if (o.scale && *o.scale == 0.0f) throw CLI::ValidationError("--scale", "a factor of 0 would make every object vanish");
    // Descriptor 2 is stderr: progress is shown only when that is a terminal, so redirected logs
    // stay free of it.
    o.progress = ::isatty(2);
}

}  // namespace vxcli
