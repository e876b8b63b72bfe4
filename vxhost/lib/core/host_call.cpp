#include "core/host_call.h"

#include "core/handle_table.h"
#include "core/host.h"

namespace vx {

void AppendArg(std::ostringstream &out, RefArg value) { out << DescribeRef(value.ref); }

void AppendArg(std::ostringstream &out, TextArg value) {
    if (!value.text) {
        out << "null";
        return;
    }
    // Quoted, with quotes, backslashes and control characters escaped so an entry stays one line.
    out << '"';
    for (const char *p = value.text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\')
            out << '\\' << char(c);
        else if (c == '\n')
            out << "\\n";
        else if (c == '\r')
            out << "\\r";
        else if (c == '\t')
            out << "\\t";
        else if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789abcdef";
            out << "\\x" << digits[c >> 4] << digits[c & 15];
        } else
            out << char(c);
    }
    out << '"';
}

std::string Quoted(const char *text) {
    std::ostringstream out;
    AppendArg(out, TextArg{text});
    return out.str();
}

void AppendArg(std::ostringstream &out, PtrArg value) { out << (value.ptr ? "ptr" : "null"); }
void AppendArg(std::ostringstream &out, float value) { out << value; }
void AppendArg(std::ostringstream &out, double value) { out << value; }

HostCall::HostCall(const char *suite, const char *operation, std::string arguments) {
    entry_.suite = suite ? suite : "";
    entry_.operation = operation ? operation : "";
    entry_.arguments = std::move(arguments);
    if (Host::Exists()) fault_ = Host::Current().faults().OnCall(entry_.suite, entry_.operation);
}

HostCall::~HostCall() {
    if (!recorded_) Finish(0);
}

VxErr HostCall::Result() {
    if (!fault_) return Finish(0);
    entry_.injected = true;
    return Finish(*fault_);
}

VxErr HostCall::Injected(VxErr code) {
    entry_.injected = true;
    return Finish(code);
}

VxErr HostCall::Finish(VxErr result) {
    if (recorded_) return result;
    recorded_ = true;
    entry_.result = result;
    if (Host::Exists()) Host::Current().journal().Add(std::move(entry_));
    return result;
}

VxErr HostCall::Misuse(VxErr result, std::string problem) {
    entry_.problem = std::move(problem);
    return Finish(result);
}

void HostCall::Note(std::string what) { entry_.note = std::move(what); }

}  // namespace vx
