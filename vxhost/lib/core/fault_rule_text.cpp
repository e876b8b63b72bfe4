/*
 * Turns the text of a fault rule into a FaultRule, and rules back into sentences for messages.
 * ParseFaultRule cuts the target off at the first colon, then reads the options from left to right
 * into a local rule, with the small parsers above it judging each word, number and code. The
 * caller's rule is written only once the whole text has proved good. The describing functions read
 * the seen counter kept in the rule itself, so their answer holds for the moment they are called.
 */
#include "core/fault_rule_text.h"

#include <cctype>
#include <cstdlib>

#include "core/host_codes.h"

namespace vx {

namespace {

bool ParseCallNumber(const std::string &text, uint32_t *n) {
    // Ten digits hold 4294967295 and can never overflow stoll, which would throw. A longer text is
    // refused even if it only has leading zeros.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const long long value = std::stoll(text);
    // Ten digits can still exceed 32 bits: 4294967296 is refused here, where the cast below would
    // make it 0.
    if (!ValidCallNumber(value)) return false;
    *n = uint32_t(value);
    return true;
}

std::string Target(const FaultRule &rule) { return rule.suite + "." + rule.operation; }

}  // namespace

bool ParseFaultMode(std::string_view word, FaultRule::Mode *mode) {
    if (word == "nth") *mode = FaultRule::Mode::Nth;
    else if (word == "from") *mode = FaultRule::Mode::FromNth;
    else if (word == "always") *mode = FaultRule::Mode::Always;
    else return false;
    return true;
}

bool ValidCallNumber(long long n) { return n >= 1 && n <= UINT32_MAX; }

bool ParseFaultCode(const std::string &text, VxErr *code) {
    if (ParseCode(text, code)) return true;
    // The plain reading goes first, so four characters that already are a code, such as -108, stay
    // a number and are not quoted.
    return text.size() == 4 && ParseCode("'" + text + "'", code);
}

bool ParseFaultRule(const std::string &text, FaultRule *rule, std::string *error) {
    auto fail = [&](const std::string &problem) {
        *error = "\"" + text + "\": " + problem;
        return false;
    };
    FaultRule parsed;
    const size_t colon = text.find(':');
    const std::string target = text.substr(0, colon);
    // The last dot splits the target, so a suite name may hold dots but an operation may not:
    // "A.B.C" is suite "A.B", operation "C".
    const size_t dot = target.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        return fail("name the call as SUITE.OPERATION (for example \"VX Dictionary Suite.ReadInteger\")");
    parsed.suite = target.substr(0, dot);
    parsed.operation = target.substr(dot + 1);
    bool modeSeen = false, codeSeen = false;
    // Without a colon this is npos, the loop is skipped and the rule keeps its default mode and
    // code.
    size_t at = colon;
    while (at != std::string::npos) {
        const size_t start = at + 1;
        // The code comes last and takes the rest, so a four-character code may hold a colon.
        if (text.compare(start, 5, "code=") == 0) {
            const std::string value = text.substr(start + 5);
            if (codeSeen) return fail("code is given twice");
            if (!ParseFaultCode(value, &parsed.code)) return fail("\"" + value + "\" is not a code (" + kFaultCodeForms + ")");
            codeSeen = true;
            break;
        }
        // Moves on before the part is judged, so the continue below cannot read the same part
        // twice. A trailing colon gives an empty part, which is refused as no mode.
        at = text.find(':', start);
        const std::string part = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        const size_t equals = part.find('=');
        const std::string word = part.substr(0, equals);
        FaultRule::Mode mode;
        if (!ParseFaultMode(word, &mode))
            return fail("\"" + part + "\" is neither a mode (nth=N, from=N, always) nor code=CODE");
        if (modeSeen) return fail("give one mode only (nth=N, from=N or always)");
        modeSeen = true;
        parsed.mode = mode;
        if (mode == FaultRule::Mode::Always) {
            if (equals != std::string::npos) return fail("always takes no call number");
            continue;
        }
        // Refuses "nth", "nth=" and "nth=0" alike.
        if (equals == std::string::npos || !ParseCallNumber(part.substr(equals + 1), &parsed.n))
            return fail(word + " needs a call number from 1 (" + word + "=3)");
    }
    *rule = std::move(parsed);
    return true;
}

std::string DescribeFault(const FaultRule &rule) {
    std::string what = Target(rule) + " fails with " + CodeText(rule.code);
    if (rule.mode == FaultRule::Mode::Nth) what += " at call " + std::to_string(rule.n);
    if (rule.mode == FaultRule::Mode::FromNth) what += " from call " + std::to_string(rule.n) + " on";
    return what;
}

std::string WhyFaultNeverFired(const FaultRule &rule) {
    if (rule.seen == 0) return "no call of " + Target(rule) + " was made";
    // With n = 3, two calls seen give a reason; from the third call on the rule counts as fired.
    if (rule.mode != FaultRule::Mode::Always && rule.seen < rule.n)
        return "only " + std::to_string(rule.seen) + " call(s) of " + Target(rule) + " were made";
    return {};
}

std::vector<std::string> UnfiredFaults(const FaultInjector &faults) {
    std::vector<std::string> lines;
    for (const FaultRule &rule : faults.Rules())
        if (std::string why = WhyFaultNeverFired(rule); !why.empty())
            lines.push_back("the fault " + DescribeFault(rule) + " never fired: " + why);
    return lines;
}

}  // namespace vx
