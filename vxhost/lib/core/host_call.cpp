#include "core/host_call.h"

#include "core/host.h"

namespace vx {

std::string Quoted(const char *text) { return text ? QuotedText(text) : "null"; }

void HostCall::Name(const char *suite, const char *operation) {
    record_.suite = suite ? suite : "";
    record_.operation = operation ? operation : "";
}

void HostCall::Begin() {
    if (!Host::Exists()) return;
    FaultInjector &faults = Host::Current().faults();
    if (faults.Armed()) fault_ = faults.OnCall(record_.suite, record_.operation);
}

HostCall::HostCall(const char *suite, const char *operation, std::string arguments) : arguments_(std::move(arguments)) {
    Name(suite, operation);
    record_.argumentCount = 1;
    record_.names[0] = nullptr;
    record_.kinds[0] = RawKind::Verbatim;
    Begin();
}

HostCall::~HostCall() {
    if (!recorded_) Finish(0);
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

VxErr HostCall::Finish(VxErr result) {
    if (recorded_) return result;
    recorded_ = true;
    record_.result = result;
    if (!Host::Exists()) return result;
    // Texts held here are pointed at now; the journal copies them before this call ends.
    if (record_.argumentCount == 1 && record_.kinds[0] == RawKind::Verbatim) record_.arguments[0].text = arguments_.c_str();
    if (record_.noteKind == RawKind::Verbatim) record_.note.text = note_.c_str();
    if (record_.problemKind == RawKind::Text) record_.problem.text = problem_.c_str();
    Host::Current().journal().Add(record_);
    return result;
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

void HostCall::Note(RefArg ref) {
    record_.formatNote = nullptr;
    record_.noteKind = RawKind::Ref;
    record_.note.ref = ref.ref;
}

void HostCall::NoteNumber(int64_t number) {
    record_.formatNote = nullptr;
    record_.noteKind = RawKind::Signed;
    record_.note.integer = number;
}

void HostCall::NoteLater(NoteFormatter format, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    record_.noteKind = RawKind::None;
    record_.formatNote = format;
    record_.notePayload[0] = a;
    record_.notePayload[1] = b;
    record_.notePayload[2] = c;
    record_.notePayload[3] = d;
}

}  // namespace vx
