#include "core/journal.h"

#include <ostream>

#include "core/host_codes.h"

namespace vx {

void Journal::Add(JournalEntry entry) {
    entry.sequence = next_++;
    entries_.push_back(std::move(entry));
    if (echo_) *echo_ << FormatEntry(entries_.back()) << '\n' << std::flush;
}

void Journal::Clear() { entries_.clear(); }

size_t Journal::Count(const std::string &suite, const std::string &operation) const {
    size_t count = 0;
    for (const JournalEntry &entry : entries_)
        if ((suite.empty() || entry.suite == suite) && (operation.empty() || entry.operation == operation)) ++count;
    return count;
}

std::vector<JournalEntry> Journal::Problems() const {
    std::vector<JournalEntry> problems;
    for (const JournalEntry &entry : entries_)
        if (!entry.problem.empty()) problems.push_back(entry);
    return problems;
}

std::string FormatEntry(const JournalEntry &entry) {
    std::string line = "#" + std::to_string(entry.sequence) + " " + entry.suite + "." + entry.operation + "(" +
                       entry.arguments + ") -> ";
    // Operations that answer a value rather than a code show the value.
    if (entry.result == 0 && !entry.note.empty())
        line += entry.note;
    else {
        line += CodeText(entry.result);
        if (!entry.note.empty()) line += " (" + entry.note + ")";
    }
    if (entry.injected) line += " [injected]";
    if (!entry.problem.empty()) line += " !! " + entry.problem;
    return line;
}

}  // namespace vx
