/*
 * Stores host calls as binary records in one growing array and makes text from them on demand. The
 * outermost call normally writes its record straight into slot size_, and Close keeps it there;
 * when another record must be kept first, the unfinished one moves to its call's spare room and is
 * copied in later. Characters that die with the call are copied to texts_ and replaced by an
 * offset and a size, so reading a kept record goes through Kept. Entries caches the text of
 * records already read, while Count works on the raw records.
 */
#include "core/journal.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <ostream>
#include <sstream>

#include "core/handle_table.h"
#include "core/host_codes.h"

namespace vx {

namespace {

// Null needs a mark of its own, because an empty string has size 0 and prints as "".
constexpr uint32_t kNullText = UINT32_MAX;

// Quoted, with quotes, backslashes and control characters escaped so an entry stays one line.
void AppendQuoted(std::string &out, std::string_view text) {
    out += '"';
    for (char ch : text) {
        // As a signed char, a byte above 0x7F would be negative and pass for a control character;
        // unsigned, UTF-8 text goes through unchanged.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else
            out += char(c);
    }
    out += '"';
}

}  // namespace

std::string QuotedText(std::string_view text) {
    std::string out;
    AppendQuoted(out, text);
    return out;
}

RawBits Journal::Keep(const char *text) {
    RawBits kept;
    if (!text) {
        kept.kept = {0, kNullText};
        return kept;
    }
    const size_t size = std::strlen(text);
    // An offset stays right when texts_ reallocates, which a pointer would not.
    kept.kept = {uint32_t(texts_.size()), uint32_t(size)};
    texts_.insert(texts_.end(), text, text + size);
    return kept;
}

std::string_view Journal::Kept(RawBits bits) const {
    return bits.kept.size == kNullText ? std::string_view() : std::string_view(texts_.data() + bits.kept.offset, bits.kept.size);
}

JournalRecord *Journal::OpenSpare(JournalRecord **holder, void *spare) {
    // With no call in the slot, the array must be full: after Grow there is room, so the second
    // Open succeeds. Otherwise the slot belongs to a call still running, and this one uses its own
    // spare.
    if (!staged_) {
        Grow();
        return Open(holder, spare);
    }
    return new (spare) JournalRecord;
}

void Journal::Unstage() {
    // The running call reaches its record through *staged_, so it goes on writing in the copy
    // without noticing.
    JournalRecord *moved = new (stagedSpare_) JournalRecord(At(size_));
    *staged_ = moved;
    staged_ = nullptr;
}

// Only the size_ kept records are carried over, so no record may be in the making in the next
// slot: OpenSpare checks staged_ and Add unstages first. Capacity goes 256, 512, 1024.
void Journal::Grow() {
    if (size_ < capacity_) return;
    const size_t capacity = std::max<size_t>(capacity_ * 2, 256);
    std::unique_ptr<Slot[]> slots(new Slot[capacity]);
    if (size_) std::memcpy(slots.get(), slots_.get(), size_ * sizeof(Slot));
    slots_ = std::move(slots);
    capacity_ = capacity;
}

// Records are kept in the order calls end. If call A runs call B in an empty journal, B's close
// moves A out of slot 0 and takes it with sequence 1; A then ends here too and gets slot 1 and
// sequence 2.
void Journal::Add(const JournalRecord &call, bool pointsAtText) {
    if (staged_) Unstage();
    Grow();
    JournalRecord &record = *new (&slots_[size_]) JournalRecord(call);
    ++size_;
    record.sequence = next_++;
    // Problems are counted in KeepTexts, so pointsAtText must be true for a record that has one.
    if (echo_ || pointsAtText) KeepTexts(record);
}

void Journal::KeepTexts(JournalRecord &record) {
    // The texts a call points at live only as long as the call: keep copies.
    for (int i = 0; i < record.argumentCount; ++i)
        if (record.kinds[i] == RawKind::Text || record.kinds[i] == RawKind::Verbatim)
            record.arguments[i] = Keep(record.arguments[i].text);
    if (record.noteKind == RawKind::Text || record.noteKind == RawKind::Verbatim) record.note = Keep(record.note.text);
    if (record.problemKind == RawKind::Text) {
        record.problem = Keep(record.problem.text);
        ++problems_;
    }
    // Comes after the copying, since Text expects offsets rather than the caller's pointers.
    if (echo_) *echo_ << FormatEntry(Text(record)) << '\n' << std::flush;
}

const JournalRecord &Journal::Record(size_t index) const {
    if (index >= size_)
        throw std::out_of_range("journal record " + std::to_string(index) + " of " + std::to_string(size_));
    return At(index);
}

void Journal::Add(JournalEntry entry) {
    JournalRecord record;
    // Names that are not literals of the host are kept for as long as the journal.
    record.suite = names_.insert(std::move(entry.suite)).first->c_str();
    // Elements of a set never move, so these pointers hold as more names are added; a repeated
    // name reuses the stored string.
    record.operation = names_.insert(std::move(entry.operation)).first->c_str();
    record.result = entry.result;
    record.injected = entry.injected;
    record.argumentCount = 1;
    record.names[0] = nullptr;
    record.kinds[0] = RawKind::Verbatim;
    record.arguments[0].text = entry.arguments.c_str();
    if (!entry.note.empty()) {
        record.noteKind = RawKind::Verbatim;
        record.note.text = entry.note.c_str();
    }
    if (!entry.problem.empty()) {
        record.problemKind = RawKind::Text;
        record.problem.text = entry.problem.c_str();
    }
    // The record points into entry, which is enough because Add copies those characters before it
    // returns.
    Add(record);
}

void Journal::KeepLastingTexts() {
    for (size_t index = 0; index < size_; ++index) {
        JournalRecord &record = At(index);
        for (int i = 0; i < record.argumentCount; ++i)
            if (record.kinds[i] == RawKind::Lasting) {
                record.arguments[i] = Keep(record.arguments[i].text);
                // The kind must change with the bits, or AppendValue would take the offset and
                // size for a pointer. A second run finds nothing left to copy.
                record.kinds[i] = RawKind::Text;
            }
    }
}

void Journal::Clear() {
    // Resetting size_ changes which slot comes next, so a running call's record is moved out
    // first; it is kept when that call ends. Sequence numbers continue after a clear.
    if (staged_) Unstage();
    size_ = 0;
    texts_.clear();
    entries_.clear();
    problems_ = 0;
}

namespace {

void AppendValue(std::string &out, RawKind kind, RawBits value, std::string_view kept) {
    switch (kind) {
    case RawKind::None: break;
    case RawKind::Signed: out += std::to_string(value.integer); break;
    case RawKind::Unsigned: out += std::to_string(value.unsignedInteger); break;
    case RawKind::Real: {
        // A stream prints 0.5 as "0.5", where to_string would give "0.500000".
        std::ostringstream text;
        text << value.real;
        out += text.str();
        break;
    }
    case RawKind::Ref: out += DescribeRef(value.ref); break;
    case RawKind::Pointer: out += value.pointer ? "ptr" : "null"; break;
    case RawKind::Text:
        if (value.kept.size == kNullText)
            out += "null";
        else
            AppendQuoted(out, kept);
        break;
    case RawKind::Lasting: AppendQuoted(out, value.text); break;
    case RawKind::Verbatim: out += kept; break;
    }
}

}  // namespace

JournalEntry Journal::Text(const JournalRecord &record) const {
    JournalEntry entry;
    entry.sequence = record.sequence;
    entry.suite = record.suite;
    entry.operation = record.operation;
    // Only these two kinds hold an offset and a size; other bits would give a meaningless range.
    auto kept = [&](RawKind kind, RawBits bits) {
        return kind == RawKind::Text || kind == RawKind::Verbatim ? Kept(bits) : std::string_view();
    };
    for (int i = 0; i < record.argumentCount; ++i) {
        if (record.names[i]) {
            if (i) entry.arguments += ' ';
            entry.arguments += record.names[i];
            entry.arguments += '=';
        }
        AppendValue(entry.arguments, record.kinds[i], record.arguments[i], kept(record.kinds[i], record.arguments[i]));
    }
    entry.result = record.result;
    entry.injected = record.injected;
    if (record.formatNote)
        entry.note = record.formatNote(record.note.unsignedInteger, record.notePayload);
    else
        AppendValue(entry.note, record.noteKind, record.note, kept(record.noteKind, record.note));
    if (record.problemKind == RawKind::Text) entry.problem = Kept(record.problem);
    return entry;
}

const std::vector<JournalEntry> &Journal::Entries() const {
    // Only records without text yet are formatted: with 3 entries made and 5 records kept, indexes
    // 3 and 4 are added.
    for (size_t i = entries_.size(); i < size_; ++i) entries_.push_back(Text(At(i)));
    return entries_;
}

size_t Journal::Count(const std::string &suite, const std::string &operation) const {
    size_t count = 0;
    for (size_t index = 0; index < size_; ++index) {
        const JournalRecord &record = At(index);
        if ((suite.empty() || suite == record.suite) && (operation.empty() || operation == record.operation)) ++count;
    }
    return count;
}

std::vector<JournalEntry> Journal::Problems() const {
    std::vector<JournalEntry> problems;
    // Spares the scan in the usual case.
    if (problems_ == 0) return problems;
    for (size_t index = 0; index < size_; ++index)
        if (At(index).problemKind == RawKind::Text) problems.push_back(Text(At(index)));
    return problems;
}

std::string FormatEntry(const JournalEntry &entry) {
    std::string line = "#" + std::to_string(entry.sequence) + " " + entry.suite + "." + entry.operation + "(" +
                       entry.arguments + ") -> ";
    // Operations that answer a value rather than a code show the value.
    if (entry.result == 0 && !entry.note.empty())
        line += entry.note;
    else {
        // A failing call shows both, as in "-108 (note)"; a zero result without a note shows "0".
        line += CodeText(entry.result);
        if (!entry.note.empty()) line += " (" + entry.note + ")";
    }
    if (entry.injected) line += " [injected]";
    if (!entry.problem.empty()) line += " !! " + entry.problem;
    return line;
}

}  // namespace vx
