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
//
// Arguments and notes are kept as raw values (JournalRecord); nothing is
// formatted unless the journal is read, so a call costs a few stores.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "core/host.h"
#include "core/journal.h"
#include "host/vx_abi.h"

namespace vx {

// Wraps a reference so that it is printed as "art#12.3".
struct RefArg {
    VxRef ref;
};
// Wraps a C string that may be null; printed quoted and escaped.
struct TextArg {
    const char *text;
};
// Wraps a pointer, printed as "null" or "ptr".
struct PtrArg {
    const void *ptr;
};

// text in double quotes with quotes and control characters escaped, or "null".
std::string Quoted(const char *text);

inline RawValue Raw(RefArg value) {
    RawValue raw;
    raw.kind = RawKind::Ref;
    raw.bits.ref = value.ref;
    return raw;
}
inline RawValue Raw(TextArg value) {
    RawValue raw;
    raw.kind = RawKind::Text;
    raw.bits.text = value.text;
    return raw;
}
inline RawValue Raw(PtrArg value) {
    RawValue raw;
    raw.kind = RawKind::Pointer;
    raw.bits.pointer = value.ptr;
    return raw;
}
template <class T>
RawValue Raw(const T &value) {
    RawValue raw;
    if constexpr (std::is_floating_point_v<T>) {
        raw.kind = RawKind::Real;
        raw.bits.real = double(value);
    } else {
        // Integers, booleans and plain enums print as their promoted value.
        using Promoted = decltype(+value);
        static_assert(std::is_integral_v<Promoted>, "a host call argument is a number, RefArg, TextArg or PtrArg");
        if constexpr (std::is_signed_v<Promoted>) {
            raw.kind = RawKind::Signed;
            raw.bits.integer = int64_t(+value);
        } else {
            raw.kind = RawKind::Unsigned;
            raw.bits.unsignedInteger = uint64_t(+value);
        }
    }
    return raw;
}

class HostCall {
public:
    template <class... Args>
    HostCall(const char *suite, const char *operation, const Args &...args) {
        static_assert(sizeof...(Args) % 2 == 0, "arguments come in name, value pairs");
        static_assert(sizeof...(Args) / 2 <= JournalRecord::kMaxArguments, "too many arguments for one record");
        Open(suite, operation);
        Name(suite, operation);
        AddPairs(args...);
    }
    // Arguments already formatted by the caller, printed as they are.
    HostCall(const char *suite, const char *operation, std::string arguments);
    ~HostCall() {  // records the entry if neither Finish nor Misuse did
        if (!recorded_) [[unlikely]]
            Finish(0);
    }
    HostCall(const HostCall &) = delete;
    HostCall &operator=(const HostCall &) = delete;

    // True when fault injection chose to fail this call; Result() is then the injected code.
    bool Faulted() const { return fault_.has_value(); }
    VxErr Result();
    // Records the result and returns it; only the first of Finish, Misuse, Injected, Result counts.
    VxErr Finish(VxErr result) {
        if (recorded_) return result;
        recorded_ = true;
        record_->result = result;
        Record();
        return result;
    }
    // Records a refusal that a fault rule outside OnCall chose (a refused suite) and returns it.
    VxErr Injected(VxErr code);
    // Records result with a problem sentence (shown by --trace and collected as misuse) and returns it.
    VxErr Misuse(VxErr result, std::string problem);
    // Argument index, a TextArg, holds the same characters as lasting, which lives as long as
    // the host (an interned name): the record points at lasting instead of copying the text.
    void PointAtLasting(int index, const char *lasting) {
        if (recorded_) return;  // the record may be the journal's own by now
        if (record_->kinds[index] == RawKind::Text) --textArguments_;
        record_->kinds[index] = RawKind::Lasting;
        record_->arguments[index].text = lasting;
    }
    // For operations whose C result is a value, not a code: the entry shows "-> what".
    void Note(std::string what);
    void Note(RefArg ref) {
        if (recorded_) return;
        record_->formatNote = nullptr;
        record_->noteKind = RawKind::Ref;
        // The journal copies the note as a whole word, which it reads fastest when the
        // word was written whole (a reference is the word's low half, zero above).
        record_->note.unsignedInteger = ref.ref;
    }
    void NoteNumber(int64_t number) {
        if (recorded_) return;
        record_->formatNote = nullptr;
        record_->noteKind = RawKind::Signed;
        record_->note.integer = number;
    }
    // A note made into text only when the entry is read: format(first, second).
    void NoteLater(NoteFormatter format, uint64_t first, uint64_t second = 0) {
        if (recorded_) return;
        record_->noteKind = RawKind::None;
        record_->formatNote = format;
        record_->note.unsignedInteger = first;
        record_->notePayload = second;
    }

private:
    void Name(const char *suite, const char *operation) {
        record_->suite = suite ? suite : "";
        record_->operation = operation ? operation : "";
    }

    // Fault injection sees every call (with no rule armed that is one branch); then the record
    // is opened where the live host's journal will keep it (with no host, in spare_). Fault
    // injection may throw, and nothing may once the journal's slot is taken.
    void Open(const char *suite, const char *operation) {
        if (!Host::Exists()) [[unlikely]] {
            record_ = new (&spare_) JournalRecord;
            return;
        }
        Host &host = Host::Current();
        if (host.faults().Armed()) [[unlikely]]
            fault_ = host.faults().OnCall(suite ? suite : "", operation ? operation : "");
        journal_ = &host.journal();
        record_ = journal_->Open(&record_, &spare_);
    }
    // Hands the entry to the journal. Most calls hold no text of their own, so whether the
    // record points at text the journal must copy is known from the arguments.
    void Record() {
        if (!journal_) [[unlikely]]
            return;
        if (held_) [[unlikely]]
            return RecordHeldTexts();
        journal_->Close(record_, textArguments_ != 0);
    }
    // Texts held here are pointed at now, and the journal copies them before this call ends.
    void RecordHeldTexts();
    void AddPairs() {}
    template <class V, class... Rest>
    void AddPairs(const char *name, const V &value, const Rest &...rest) {
        const RawValue raw = Raw(value);
        record_->names[record_->argumentCount] = name;
        record_->kinds[record_->argumentCount] = raw.kind;
        record_->arguments[record_->argumentCount++] = raw.bits;
        if constexpr (std::is_same_v<V, TextArg>) ++textArguments_;
        AddPairs(rest...);
    }

    JournalRecord *record_ = nullptr;  // in the journal's next slot, or in spare_
    Journal *journal_ = nullptr;        // the journal that keeps the record; null with no host
    // Room for the record when the journal's next slot is taken (see Journal::Open).
    alignas(JournalRecord) unsigned char spare_[sizeof(JournalRecord)];
    // Texts given to the call as strings; most calls have none, so they are made on first use.
    struct HeldTexts {
        std::string arguments;  // Verbatim arguments
        std::string note;       // a note given as text
        std::string problem;
    };
    HeldTexts &Held();
    std::unique_ptr<HeldTexts> held_;
    std::optional<VxErr> fault_;
    bool recorded_ = false;
    uint8_t textArguments_ = 0;  // how many arguments are texts the journal must copy
};

}  // namespace vx
