#include "core/host_call.h"

#include "core/host.h"

namespace vx {

std::string Quoted(const char *text) { return text ? QuotedText(text) : "null"; }

HostCall::HostCall(const char *suite, const char *operation, std::string arguments) : arguments_(std::move(arguments)) {
    Name(suite, operation);
    record_.argumentCount = 1;
    record_.names[0] = nullptr;
    record_.kinds[0] = RawKind::Verbatim;
    Begin();
}

VxErr HostCall::Result() {
    if (!fault_) return Finish(0);
    record_.injected = true;
    return Finish(*fault_);
}

VxErr HostCall::Injected(VxErr code) {
    record_.injected = true;
    return Finish(code);
}

VxErr HostCall::Misuse(VxErr result, std::string problem) {
    problem_ = std::move(problem);
    record_.problemKind = problem_.empty() ? RawKind::None : RawKind::Text;
    return Finish(result);
}

void HostCall::Note(std::string what) {
    note_ = std::move(what);
    record_.formatNote = nullptr;
    record_.noteKind = note_.empty() ? RawKind::None : RawKind::Verbatim;
}

}  // namespace vx
