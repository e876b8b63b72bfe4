// A problem with an SVG input, located well enough for a user to fix it:
// "drawing.svg:12: <rect id="r1"> attribute width="-4": a negative width is an error".
#pragma once

#include <stdexcept>
#include <string>

namespace vx {

struct SvgProblem {
    std::string file;       // as the user named it
    int line = 0;           // 1-based; 0 when unknown
    std::string element;    // "<rect id=\"r1\">", empty when the problem is not an element's
    std::string attribute;  // empty when no single attribute is at fault
    std::string value;
    std::string message;

    std::string Text() const;
};

class SvgError : public std::runtime_error {
public:
    explicit SvgError(SvgProblem problem) : std::runtime_error(problem.Text()), problem_(std::move(problem)) {}
    const SvgProblem &problem() const { return problem_; }

private:
    SvgProblem problem_;
};

// What the parsers below throw: the caller adds the file, line and element.
class SvgValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vx
