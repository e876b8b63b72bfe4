// The record of every host call the module makes: tests assert on it and
// --trace prints it as it grows.
//
// A call is kept as a fixed-size binary record (suite, operation, raw
// arguments, result, note), which the call writes in place, so journaling
// costs a few stores when nobody reads it. Text is made only when someone
// asks: --trace as a call is added, a misuse report, a scenario's
// expectation, a test.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/vx_abi.h"

namespace vx {

// One call as text.
struct JournalEntry {
    uint64_t sequence = 0;
    std::string suite;      // "VX Art Suite", "Basic Suite", "Kiva Dialog Suite", ...
    std::string operation;  // "NewArt"
    std::string arguments;  // "type=2 placement=2 reference=art#12.1"
    VxErr result = 0;
    std::string problem;    // nonempty when the call misused the host (stale reference, unpaired leave, ...)
    bool injected = false;  // the result came from fault injection
    std::string note;       // what an operation that answers a value answered ("item#3.1", "1")
};

// A value as the call saw it; text is made from it when the entry is read.
enum class RawKind : uint8_t {
    None,
    Signed,    // printed as a decimal
    Unsigned,  // printed as a decimal
    Real,      // a float or double, printed as an ostream prints it
    Ref,       // printed as "art#12.3"
    Pointer,   // printed as "ptr" or "null"
    Text,      // quoted and escaped, or "null"; the journal keeps a copy of the characters
    Lasting,   // printed as Text; the characters live as long as the host (an interned key
               // name), so the record points at them and nothing is copied
    Verbatim,  // text printed as it is (arguments formatted by the caller)
};

// The bits of a raw value; its RawKind is kept beside it.
union RawBits {
    int64_t integer;
    uint64_t unsignedInteger;
    double real;
    VxRef ref;
    const void *pointer;
    const char *text;  // in a HostCall: the caller's text, valid until the call returns; Lasting: for good
    struct {
        uint32_t offset, size;  // in the journal: where its copy lies; size UINT32_MAX for null
    } kept;
};

struct RawValue {
    RawKind kind = RawKind::None;
    RawBits bits{};
};

// A note made into text only when read: format(first, second), e.g. a dictionary and a key,
// or four floats of bounds two to a word.
using NoteFormatter = std::string (*)(uint64_t first, uint64_t second);

struct JournalRecord {
    static constexpr int kMaxArguments = 8;
    // Every host call makes a record, so what is always set before it is kept (sequence,
    // result) or read only with a kind that says it is set is not cleared: note with
    // noteKind or formatNote, problem with problemKind, the first argumentCount arguments,
    // and notePayload with formatNote.
    uint64_t sequence;      // set when the journal keeps the record
    const char *suite;      // set by whoever makes the record: literals of the host, or names
    const char *operation;  // the journal keeps (never null)
    VxErr result;  // set before the record is kept
    uint8_t argumentCount = 0;
    bool injected = false;
    RawKind noteKind = RawKind::None;     // None, Signed, Ref, Text or Verbatim (in note)
    RawKind problemKind = RawKind::None;  // Text when the call misused the host (in problem)
    RawBits note;
    RawBits problem;
    NoteFormatter formatNote = nullptr;  // when set, the note is formatNote(note, notePayload)
    const char *names[kMaxArguments];  // null for a Verbatim argument list
    RawBits arguments[kMaxArguments];
    RawKind kinds[kMaxArguments];
    uint64_t notePayload;  // set with formatNote
};

class Journal {
public:
    Journal() = default;
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Where a call being made writes its record (a record with only its defaults set).
    // Copying a record the call wrote moments before is slow (the processor waits for the
    // writes to land before it can read them wide), so the outermost call writes straight
    // into the slot the journal keeps it in. A call made meanwhile (one a call runs) gets
    // spare instead, and so does the first when something else must be kept before it:
    // it is moved to its spare and *holder, the call's pointer to its record, follows it.
    JournalRecord *Open(JournalRecord **holder, void *spare) {
        if (staged_ || size_ == capacity_) [[unlikely]]
            return OpenSpare(holder, spare);
        staged_ = holder;
        stagedSpare_ = spare;
        return new (&slots_[size_]) JournalRecord;
    }
    // Keeps the record Open gave, copying the texts it points at when pointsAtText, and
    // echoes it when an echo is set.
    void Close(JournalRecord *record, bool pointsAtText) {
        if (staged_ && *staged_ == record) [[likely]] {
            staged_ = nullptr;
            record->sequence = next_++;
            ++size_;
            if (echo_ || pointsAtText) [[unlikely]]
                KeepTexts(*record);
            return;
        }
        Add(*record, pointsAtText);
    }
    // Keeps a copy of record, copying the texts it points at, and echoes it when an echo is set.
    void Add(const JournalRecord &record) { Add(record, PointsAtText(record)); }
    // The same, for a caller that knows whether record points at any text.
    void Add(const JournalRecord &record, bool pointsAtText);
    // A ready-made entry (its sequence number is given here; its names are kept for good).
    void Add(JournalEntry entry);
    size_t Size() const { return size_; }
    // Record index, 0 the oldest since the last Clear.
    const JournalRecord &Record(size_t index) const;
    // Every entry as text (made on first request and kept until the journal changes).
    const std::vector<JournalEntry> &Entries() const;
    void Clear();
    // Copies every Lasting text the records point at: their owner is going before the journal.
    void KeepLastingTexts();
    // Number of recorded calls of suite/operation (an empty suite matches any).
    size_t Count(const std::string &suite, const std::string &operation) const;
    // Entries with a problem, oldest first.
    std::vector<JournalEntry> Problems() const;
    bool HasProblems() const { return problems_ != 0; }
    // When set, each entry is also printed there as it is added.
    void SetEcho(std::ostream *echo) { echo_ = echo; }

    JournalEntry Text(const JournalRecord &record) const;

private:
    static bool PointsAtText(const JournalRecord &record) {
        for (int i = 0; i < record.argumentCount; ++i)
            if (record.kinds[i] == RawKind::Text || record.kinds[i] == RawKind::Verbatim) return true;
        return record.noteKind == RawKind::Text || record.noteKind == RawKind::Verbatim ||
               record.problemKind == RawKind::Text;
    }
    JournalRecord *OpenSpare(JournalRecord **holder, void *spare);
    // Moves the record being written in the next slot to its spare, so the slot can be kept.
    void Unstage();
    // Makes room for one more record.
    void Grow();
    // Copies the texts record points at, counts its problem and echoes it.
    void KeepTexts(JournalRecord &record);
    RawBits Keep(const char *text);
    std::string_view Kept(RawBits bits) const;

    // The records: size_ kept, then room for capacity_ - size_ more; slot size_ may hold the
    // record being written by the call staged_ points at. Records are trivially destructible.
    struct Slot {
        alignas(JournalRecord) unsigned char bytes[sizeof(JournalRecord)];
    };
    const JournalRecord &At(size_t index) const { return *reinterpret_cast<const JournalRecord *>(&slots_[index]); }
    JournalRecord &At(size_t index) { return *reinterpret_cast<JournalRecord *>(&slots_[index]); }
    std::unique_ptr<Slot[]> slots_;
    size_t size_ = 0, capacity_ = 0;
    JournalRecord **staged_ = nullptr;  // the holder of the record in slot size_, if any
    void *stagedSpare_ = nullptr;       // where that record goes when the slot is needed
    std::vector<char> texts_;  // the characters of every kept text, one after another
    std::set<std::string> names_;  // suite and operation names of ready-made entries
    size_t problems_ = 0;
    uint64_t next_ = 1;
    std::ostream *echo_ = nullptr;
    mutable std::vector<JournalEntry> entries_;  // Entries(), made up to entries_.size()
};

// text in double quotes, with quotes, backslashes and control characters escaped.
std::string QuotedText(std::string_view text);

// One line: "#12 VX Art Suite.NewArt(type=2 placement=2 reference=art#3.1) -> 0".
std::string FormatEntry(const JournalEntry &entry);

}  // namespace vx
