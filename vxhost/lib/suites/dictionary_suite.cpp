// "VX Dictionary Suite" 6, served from the host's DictionaryStore. Missing
// entries and entries of another type fail with distinct codes, so that a
// reader can tell "never written" from "written as something else".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_call_answers.h"
#include "core/host_codes.h"
#include "document/dictionary_store.h"
#include "host/dictionary_suite.h"
#include "suites/dictionary_suite.h"

namespace vx {
namespace {

DictionaryStore &Store() { return Host::Current().Get<DictionaryStore>(); }

// "dictionary#3.1 (instance 1 parameters) has no entry "Shape"", made only when the journal is read.
std::string MissingEntryNote(uint64_t dict, uint64_t key) {
    const DictionaryStore *store = Host::Exists() ? Host::Current().Find<DictionaryStore>() : nullptr;
    return store ? store->MissingEntryProblem(VxRef(dict), VxRef(key)) : std::string();
}

VxErr AnswerEntry(HostCall &call, const Status &status, VxDictionaryRef dict, VxDictKey key) {
    // A missing or differently typed entry is an ordinary answer, not a misuse of the host.
    if (status.code == kHostErrMissingKey || status.code == kHostErrWrongType) {
        if (status.problem.empty())
            call.NoteLater(MissingEntryNote, dict, key);
        else
            call.Note(status.problem);
        return call.Finish(status.code);
    }
    return Answer(call, status);
}

VxDictKey VXAPI KeyForName(const char *name) {
    HostCall call(kVxDictionarySuite, "KeyForName", "name", TextArg{name});
    // The operation answers a key, not a code: a fault or a bad name gives the null key.
    if (call.Faulted()) {
        call.Result();
        return 0;
    }
    if (!name || !*name) {
        call.Misuse(0, "name is null or empty; the null key is returned");
        return 0;
    }
    const char *interned = nullptr;
    VxDictKey key = Store().KeyForText(name, &interned);
    // Key names live as long as the store: the journal points at the store's copy.
    if (interned) call.PointAtLasting(0, interned);
    call.Note(RefArg{key});
    call.Finish(0);
    return key;
}

// The answer to a read of an entry of another type or through a refused reference, with Read's
// sentence for it.
VxErr AnswerUnread(HostCall &call, VxDictionaryRef dict, VxDictKey key, EntryType type) {
    DictionaryValue read;
    return AnswerEntry(call, Store().Read(dict, key, type, &read), dict, key);
}

// 0 with *found set to the entry a read answers with, or the call's answer recorded: a missing
// entry or one of another type is an ordinary answer, a refused reference a misuse. Every Go Live
// reads its parameters here, so a found and a missing entry make no text.
inline VxErr FindEntry(HostCall &call, VxDictionaryRef dict, VxDictKey key, EntryType type,
                       const DictionaryValue **found) {
    const VxErr code = Store().Look(dict, key, found);
    if (code == 0 && TypeOf(**found) == type) [[likely]]
        return 0;
    if (code == kHostErrMissingKey) {
        call.NoteLater(MissingEntryNote, dict, key);
        return call.Finish(code);
    }
    return AnswerUnread(call, dict, key, type);
}

template <class T>
VxErr ReadTyped(const char *operation, VxDictionaryRef dict, VxDictKey key, EntryType type, T *value) {
    HostCall call(kVxDictionarySuite, operation, "dict", RefArg{dict}, "key", RefArg{key});
    if (call.Faulted()) return call.Result();
    if (!value) return call.Misuse(kHostErrBadArgument, "value is null");
    const DictionaryValue *found = nullptr;
    if (VxErr answered = FindEntry(call, dict, key, type, &found)) return answered;
    *value = T(std::get<T>(*found));
    return call.Finish(0);
}

VxErr VXAPI ReadInteger(VxDictionaryRef dict, VxDictKey key, int32_t *value) {
    return ReadTyped("ReadInteger", dict, key, EntryType::Integer, value);
}

VxErr VXAPI ReadReal(VxDictionaryRef dict, VxDictKey key, float *value) {
    return ReadTyped("ReadReal", dict, key, EntryType::Real, value);
}

VxErr VXAPI ReadBoolean(VxDictionaryRef dict, VxDictKey key, VxBool *value) {
    HostCall call(kVxDictionarySuite, "ReadBoolean", "dict", RefArg{dict}, "key", RefArg{key});
    if (call.Faulted()) return call.Result();
    if (!value) return call.Misuse(kHostErrBadArgument, "value is null");
    const DictionaryValue *found = nullptr;
    if (VxErr answered = FindEntry(call, dict, key, EntryType::Boolean, &found)) return answered;
    *value = std::get<bool>(*found) ? 1 : 0;
    return call.Finish(0);
}

VxErr VXAPI ReadString(VxDictionaryRef dict, VxDictKey key, char *buffer, int32_t size) {
    HostCall call(kVxDictionarySuite, "ReadString", "dict", RefArg{dict}, "key", RefArg{key}, "size", size);
    if (call.Faulted()) return call.Result();
    if (!buffer) return call.Misuse(kHostErrBadArgument, "buffer is null");
    if (size < 1) return call.Misuse(kHostErrBadArgument, "size " + std::to_string(size) + " leaves no room for text");
    const DictionaryValue *found = nullptr;
    if (VxErr answered = FindEntry(call, dict, key, EntryType::String, &found)) return answered;
    const std::string &text = std::get<std::string>(*found);
    const size_t copied = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    if (copied < text.size()) call.Note("truncated to " + std::to_string(copied) + " bytes");
    return call.Finish(0);
}

VxErr Write(const char *operation, VxDictionaryRef dict, VxDictKey key, DictionaryValue value, std::string shown) {
    HostCall call(kVxDictionarySuite, operation, "dict", RefArg{dict}, "key", RefArg{key}, "value", TextArg{shown.c_str()});
    if (call.Faulted()) return call.Result();
    return AnswerEntry(call, Store().Write(dict, key, std::move(value)), dict, key);
}

VxErr VXAPI WriteInteger(VxDictionaryRef dict, VxDictKey key, int32_t value) {
    return Write("WriteInteger", dict, key, value, std::to_string(value));
}

VxErr VXAPI WriteReal(VxDictionaryRef dict, VxDictKey key, float value) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.9g", double(value));
    return Write("WriteReal", dict, key, value, shown);
}

VxErr VXAPI WriteBoolean(VxDictionaryRef dict, VxDictKey key, VxBool value) {
    return Write("WriteBoolean", dict, key, value != 0, value ? "true" : "false");
}

VxErr VXAPI WriteString(VxDictionaryRef dict, VxDictKey key, const char *text) {
    HostCall call(kVxDictionarySuite, "WriteString", "dict", RefArg{dict}, "key", RefArg{key}, "text", TextArg{text});
    if (call.Faulted()) return call.Result();
    if (!text) return call.Misuse(kHostErrBadArgument, "text is null");
    return AnswerEntry(call, Store().Write(dict, key, std::string(text)), dict, key);
}

VxErr VXAPI DeleteEntry(VxDictionaryRef dict, VxDictKey key) {
    HostCall call(kVxDictionarySuite, "DeleteEntry", "dict", RefArg{dict}, "key", RefArg{key});
    if (call.Faulted()) return call.Result();
    return AnswerEntry(call, Store().Delete(dict, key), dict, key);
}

VxErr VXAPI HasEntry(VxDictionaryRef dict, VxDictKey key, VxBool *has) {
    HostCall call(kVxDictionarySuite, "HasEntry", "dict", RefArg{dict}, "key", RefArg{key});
    if (call.Faulted()) return call.Result();
    if (!has) return call.Misuse(kHostErrBadArgument, "has is null");
    Status status;
    const Dictionary *found = Store().Find(dict, &status);
    if (!found) return call.Misuse(status.code, status.problem);
    const std::string *name = Store().KeyName(key, &status);
    if (!name) return call.Misuse(status.code, status.problem);
    *has = found->entries.FindInterned(name) ? 1 : 0;
    return call.Finish(0);
}

const VxDictionarySuite kDictionarySuite = {KeyForName,   ReadInteger, ReadReal,     ReadBoolean,
                                            ReadString,   WriteInteger, WriteReal,   WriteBoolean,
                                            WriteString,  DeleteEntry, HasEntry};

}  // namespace

void OfferDictionarySuite(SuiteRegistry &registry) {
    registry.Offer(kVxDictionarySuite, kVxDictionarySuiteVersion, &kDictionarySuite);
}

}  // namespace vx
