#include "svg/svg_error.h"

namespace vx {

std::string SvgProblem::Text() const {
    std::string text = file.empty() ? "<input>" : file;
    if (line > 0) text += ":" + std::to_string(line);
    text += ":";
    if (!element.empty()) text += " " + element;
    if (!attribute.empty()) text += " attribute " + attribute + "=\"" + value + "\"";
    if (!element.empty() || !attribute.empty()) text += ":";
    text += " " + message;
    return text;
}

}  // namespace vx
