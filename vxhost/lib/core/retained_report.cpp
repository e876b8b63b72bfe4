/*
 * Turns the suites and blocks still held into report lines, suites first and then blocks, each in
 * stored order; a count of 1 reads "(1 acquisition)" and a count of 2 "(2 acquisitions)".
 */
#include "core/retained_report.h"

namespace vx {

std::vector<std::string> RetainedReport::Lines() const {
    static const std::string kPrefix = "retained by the module at shutdown: ";
    std::vector<std::string> lines;
    for (const SuiteRegistry::Held &held : suites)
        lines.push_back(kPrefix + "suite \"" + held.name + "\" version " + std::to_string(held.version) + " (" +
                        std::to_string(held.count) + (held.count == 1 ? " acquisition)" : " acquisitions)"));
    for (const BlockInfo &block : blocks)
        lines.push_back(kPrefix + "block #" + std::to_string(block.serial) + " of " + std::to_string(block.size) +
                        " bytes");
    return lines;
}

}  // namespace vx
