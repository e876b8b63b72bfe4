/*
 * Turns finished verdicts into three forms: a table written to a stream, a JSON document and a
 * JUnit XML document, the last two returned as strings. Each function walks the verdicts by itself
 * and changes nothing in them, so the failed and notRun flags and the reproducer must be final
 * before the call. Times in the table and the XML pass through one two-decimal helper, while the
 * JSON keeps the raw number.
 */
#include "validate/validation_reports.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vx::validate {
namespace {

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

// Works for both attribute values and element text, since the double quote is escaped too. The
// loop variable is unsigned so that bytes of 0x80 and above, as in UTF-8 text, are not negative
// and do not fall under the control character test.
std::string XmlEscaped(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML 1.0 allows no control characters but tab and line breaks.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') out += '?';
            else out += char(c);
        }
    }
    return out;
}

}  // namespace

void PrintSummary(const std::vector<CheckVerdict> &verdicts, double seconds, std::ostream &out) {
    size_t failed = 0, passed = 0;
    out << "\n" << std::left << std::setw(16) << "check" << " " << std::setw(8) << "verdict" << " " << std::right
        << std::setw(9) << "time" << "  reasons\n";
    // The columns before the reasons take 16 + 1 + 8 + 1 + 7 characters, 2 for " s" and 2 spaces,
    // 37 in all. The later lines of a failed check are indented by the same 37, so a changed width
    // must be changed there as well.
    for (const CheckVerdict &v : verdicts) {
        failed += v.failed;
        passed += !v.failed && !v.notRun;
        out << std::left << std::setw(16) << v.name << " " << std::setw(8) << v.Word() << " " << std::right
            << std::setw(7) << (v.ran ? Seconds(v.seconds) : "-") << " s";
        if (!v.failed) {
            out << "\n";
            continue;
        }
        for (size_t i = 0; i < v.reasons.size() && i < kSummaryReasons; ++i)
            out << (i == 0 ? "  " : std::string(37, ' ')) << v.reasons[i] << "\n";
        if (v.reasons.empty()) out << "\n";
        // The total comes from the child's own count, which stays 0 for a child that died before
        // printing it; this line is then left out even if reasons are listed.
        if (v.findingCount > static_cast<long long>(kSummaryReasons))
            out << std::string(37, ' ') << "(" << v.findingCount << " findings in all)\n";
        out << std::string(37, ' ') << "reproduce: " << v.reproducer << "\n";
    }
    out << "\n" << passed << " passed, " << failed << " failed";
    // Works because a verdict is counted as passed, as failed, or as neither when it was not run.
    const size_t notRun = verdicts.size() - passed - failed;
    if (notRun) out << ", " << notRun << " not run (use --keep-going to run every check)";
    out << " in " << Seconds(seconds) << " s\n";
}

std::string JsonReportText(const ValidationReport &report) {
    nlohmann::json checks = nlohmann::json::array();
    for (const CheckVerdict &v : report.checks) {
        nlohmann::json check = {{"check", v.name},
                                {"verdict", v.notRun ? "not run" : v.failed ? "failed" : "passed"},
                                {"seconds", v.seconds},
                                {"reasons", v.reasons},
                                {"notes", v.notes}};
        if (v.failed) check["reproducer"] = v.reproducer;
        checks.push_back(check);
    }
    bool failed = false;
    for (const CheckVerdict &v : report.checks) failed = failed || v.failed;
    const nlohmann::json document = {{"module", report.module},   {"seed", report.seed},
                                     {"strictness", report.strictness}, {"seconds", report.seconds},
                                     {"passed", !failed},         {"checks", checks}};
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw and lose the report over one odd module message.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string JunitReportText(const ValidationReport &report) {
    size_t failures = 0, skipped = 0;
    for (const CheckVerdict &v : report.checks) {
        failures += v.failed;
        skipped += v.notRun;
    }
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites tests=\"" << report.checks.size() << "\" failures=\"" << failures << "\" time=\""
        << Seconds(report.seconds) << "\">\n"
        << "  <testsuite name=\"vxhost validate " << XmlEscaped(report.module) << "\" tests=\"" << report.checks.size()
        << "\" failures=\"" << failures << "\" skipped=\"" << skipped << "\" time=\"" << Seconds(report.seconds)
        << "\">\n"
        << "    <properties>\n"
        << "      <property name=\"seed\" value=\"" << report.seed << "\"/>\n"
        << "      <property name=\"strictness\" value=\"" << report.strictness << "\"/>\n"
        << "    </properties>\n";
    // A passed check is a self-closing element. The others get a child element, either skipped or
    // failure, and need the closing tag at the end of the loop.
    for (const CheckVerdict &v : report.checks) {
        xml << "    <testcase classname=\"validate\" name=\"" << XmlEscaped(v.name) << "\" time=\"" << Seconds(v.seconds)
            << "\"";
        if (!v.failed && !v.notRun) {
            xml << "/>\n";
            continue;
        }
        xml << ">\n";
        if (v.notRun) {
            xml << "      <skipped message=\"not run after an earlier failure\"/>\n";
        } else {
            // The message attribute holds only the first reason; the element's body holds every
            // reason and the command that reproduces the failure.
            std::string body;
            for (const std::string &reason : v.reasons) body += reason + "\n";
            body += "reproduce: " + v.reproducer + "\n";
            xml << "      <failure message=\"" << XmlEscaped(v.reasons.empty() ? "failed" : v.reasons.front()) << "\">"
                << XmlEscaped(body) << "</failure>\n";
        }
        xml << "    </testcase>\n";
    }
    xml << "  </testsuite>\n</testsuites>\n";
    return xml.str();
}

}  // namespace vx::validate
