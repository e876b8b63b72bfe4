/*
 * Carries the less common paths of a host call: argument lists, notes and problems given as
 * strings, and injected results. The strings are moved into a block made on first use, and the
 * record is pointed at them only when it is handed to the journal. Result, Injected and Misuse all
 * end in Finish, so once an entry is recorded they merely return a code.
 */
#include "core/host_call.h"

#include "core/host.h"

namespace vx {

std::string Quoted(const char *text) { return text ? QuotedText(text) : "null"; }

HostCall::HostCall(const char *suite, const char *operation, std::string arguments) {
    // Allocated before Open: were this to throw afterwards, no destructor would run and the
    // journal would still point at the dead call.
    Held().arguments = std::move(arguments);
    Open(suite, operation);
    Name(suite, operation);
    record_->argumentCount = 1;
    record_->names[0] = nullptr;
    record_->kinds[0] = RawKind::Verbatim;
    textArguments_ = 1;
}

HostCall::HeldTexts &HostCall::Held() {
    if (!held_) held_ = std::make_unique<HeldTexts>();
    return *held_;
}

void HostCall::RecordHeldTexts() {
    // A single Verbatim argument marks the string constructor; other calls keep their own argument
    // pointers.
    if (record_->argumentCount == 1 && record_->kinds[0] == RawKind::Verbatim) record_->arguments[0].text = held_->arguments.c_str();
    if (record_->noteKind == RawKind::Verbatim) record_->note.text = held_->note.c_str();
    if (record_->problemKind == RawKind::Text) record_->problem.text = held_->problem.c_str();
    journal_->Close(record_, true);  // the journal copies whichever of them the record points at
}

// Once recorded, the record may be the journal's own: nothing below touches it then.
VxErr HostCall::Result() {
    if (!fault_ || recorded_) return Finish(0);
    record_->injected = true;
    return Finish(*fault_);
}

VxErr HostCall::Injected(VxErr code) {
    if (recorded_) return code;
    record_->injected = true;
    return Finish(code);
}

VxErr HostCall::Misuse(VxErr result, std::string problem) {
    if (recorded_) return result;
    record_->problemKind = problem.empty() ? RawKind::None : RawKind::Text;
    if (!problem.empty()) Held().problem = std::move(problem);
    return Finish(result);
}

void HostCall::Note(std::string what) {
    if (recorded_) return;
    record_->formatNote = nullptr;
    record_->noteKind = what.empty() ? RawKind::None : RawKind::Verbatim;
    if (!what.empty()) Held().note = std::move(what);
}

}  // namespace vx
