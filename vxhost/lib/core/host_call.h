// The one choke point of every suite operation the host serves: it names the
// call for the journal, applies fault injection and records the result.
//
//   static VxErr VXAPI NewArt(int16_t type, int16_t placement, VxArtRef ref, VxArtRef *art) {
//       HostCall call(kVxArtSuite, "NewArt", "type", type, "placement", placement, "reference", RefArg{ref});
//       if (call.Faulted()) return call.Result();
//       if (!art) return call.Misuse(kHostErrBadArgument, "art is null");
//       ...
//       return call.Finish(0);
//   }
#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "core/journal.h"
#include "host/vx_abi.h"

namespace vx {

// Wraps a reference so that it is printed as "art#12.3".
struct RefArg {
    VxRef ref;
};
// Wraps a C string that may be null.
struct TextArg {
    const char *text;
};
// Wraps a pointer, printed as "null" or "ptr".
struct PtrArg {
    const void *ptr;
};

// text in double quotes with quotes and control characters escaped, or "null".
std::string Quoted(const char *text);

void AppendArg(std::ostringstream &out, RefArg value);
void AppendArg(std::ostringstream &out, TextArg value);
void AppendArg(std::ostringstream &out, PtrArg value);
void AppendArg(std::ostringstream &out, float value);
void AppendArg(std::ostringstream &out, double value);
template <class T>
void AppendArg(std::ostringstream &out, const T &value) {
    out << +value;
}

class HostCall {
public:
    template <class... Args>
    HostCall(const char *suite, const char *operation, const Args &...args) : HostCall(suite, operation, Format(args...)) {}
    HostCall(const char *suite, const char *operation, std::string arguments);
    ~HostCall();  // records the entry if neither Finish nor Misuse did
    HostCall(const HostCall &) = delete;
    HostCall &operator=(const HostCall &) = delete;

    // True when fault injection chose to fail this call; Result() is then the injected code.
    bool Faulted() const { return fault_.has_value(); }
    VxErr Result();
    // Records the result and returns it; only the first of Finish, Misuse, Injected, Result counts.
    VxErr Finish(VxErr result);
    // Records a refusal that a fault rule outside OnCall chose (a refused suite) and returns it.
    VxErr Injected(VxErr code);
    // Records result with a problem sentence (shown by --trace and collected as misuse) and returns it.
    VxErr Misuse(VxErr result, std::string problem);
    // For operations whose C result is a value, not a code: the entry shows "-> what".
    void Note(std::string what);

private:
    template <class... Args>
    static std::string Format(const Args &...args) {
        std::ostringstream out;
        bool first = true;
        FormatPairs(out, first, args...);
        return out.str();
    }
    static void FormatPairs(std::ostringstream &, bool &) {}
    template <class V, class... Rest>
    static void FormatPairs(std::ostringstream &out, bool &first, const char *name, const V &value, const Rest &...rest) {
        if (!first) out << ' ';
        first = false;
        out << name << '=';
        AppendArg(out, value);
        FormatPairs(out, first, rest...);
    }

    JournalEntry entry_;
    std::optional<VxErr> fault_;
    bool recorded_ = false;
};

}  // namespace vx
