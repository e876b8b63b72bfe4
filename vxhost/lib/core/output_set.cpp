// What OutputSet does alike on every platform: declaring outputs and inputs,
// and comparing them by file identity once each is resolved.
#include "core/output_set.h"

#include "core/atomic_file.h"
#include "core/output_target.h"

namespace vx {

struct OutputSet::Input {
    std::string given, what;
};

OutputSet::OutputSet() = default;
OutputSet::~OutputSet() = default;

size_t OutputSet::AddOutput(const std::string &path, const std::string &what) {
    Target target;
    target.given = path;
    target.what = what;
    outputs_.push_back(std::move(target));
    checked_ = false;
    return outputs_.size() - 1;
}

void OutputSet::AddInput(const std::string &path, const std::string &what) { inputs_.push_back({path, what}); }

std::vector<std::string> OutputSet::Given() const {
    std::vector<std::string> given;
    for (const Target &target : outputs_) given.push_back(target.Shown());
    return given;
}

bool OutputSet::Check(std::string *error) {
    checked_ = false;
    for (Target &target : outputs_) {
        if (target.given.empty()) {
            *error = target.Shown() + ": an empty path names no file";
            return false;
        }
        if (!output_platform::Resolve(target, error)) return false;
    }
    for (size_t i = 0; i < outputs_.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (outputs_[i].identity == outputs_[j].identity) {
                *error = outputs_[i].Shown() + ": the " + outputs_[i].what + " would go to the same file as the " +
                         outputs_[j].what + " (" + outputs_[j].Shown() + "); give each output a file of its own";
                return false;
            }
    for (const Input &input : inputs_) {
        const std::optional<FileIdentity> read = output_platform::IdentityOfInput(input.given);
        if (!read) continue;
        for (const Target &target : outputs_)
            if (target.identity == *read) {
                *error = target.Shown() + ": the " + target.what + " would overwrite the " + input.what + " (" +
                         (input.given == "-" ? std::string("standard input") : input.given) +
                         ") that this run reads; write it elsewhere";
                return false;
            }
    }
    checked_ = true;
    return true;
}

bool OutputSet::Commit(const std::vector<std::string_view> &contents, std::string *error) {
    std::vector<OutputProducer> producers;
    for (std::string_view bytes : contents) producers.push_back([bytes](OutputSink &sink) { sink.Write(bytes); });
    return CommitProduced(producers, error);
}

bool OutputSet::CommitProduced(const std::vector<OutputProducer> &producers, std::string *error) {
    if (!checked_ || producers.size() != outputs_.size()) {
        *error = "the outputs were not checked before they were written";
        return false;
    }
    output_platform::InterruptCleanup cleanup;
    std::vector<const Target *> prepared;
    auto discard = [&] {
        for (const Target *target : prepared) DiscardTemporaryFile(target->path);
        return false;
    };
    // 1. Every regular file into its temporary file.
    for (size_t i = 0; i < outputs_.size(); ++i) {
        if (outputs_[i].kind != Target::Kind::File) continue;
        if (!output_platform::WriteTemporary(outputs_[i], producers[i], error)) return discard();
        prepared.push_back(&outputs_[i]);
    }
    // 2. Devices, FIFOs and descriptors: written as they are, before anything regular is replaced,
    //    so that one that fails (a full device, a closed pipe) leaves every file as it was.
    for (size_t i = 0; i < outputs_.size(); ++i) {
        if (outputs_[i].kind != Target::Kind::Stream) continue;
        std::string bytes;
        StringSink collected(bytes);
        producers[i](collected);
        if (!output_platform::WriteStream(outputs_[i], bytes, error)) return discard();
    }
    // 3. Every regular file renamed into place.
    return output_platform::RenameIntoPlace(prepared, error);
}

}  // namespace vx
