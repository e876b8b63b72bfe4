// What OutputSet does alike on every platform: declaring outputs and inputs,
// and comparing them by file identity once each is resolved.
#include "core/output_set.h"

#include <exception>
#if !defined(_WIN32)
#include <thread>
#endif

#include "core/atomic_file.h"
#include "core/output_target.h"

namespace vx {

// Collects the files a run will write and read, refuses clashes between them, then writes all
// outputs as one step. Check resolves each output and compares identities, and its success sets
// the flag CommitProduced insists on; adding another output clears that flag. Commit only wraps
// ready-made bytes as producers and hands them to CommitProduced. Path resolution, signals and
// file writing are left to output_platform.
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

// The flag drops first, so a failed recheck also revokes an earlier success. Identities can be
// compared only after the first loop has resolved every output.
bool OutputSet::Check(std::string *error) {
    checked_ = false;
    for (Target &target : outputs_) {
        if (target.given.empty()) {
            *error = target.Shown() + ": an empty path names no file";
            return false;
        }
        if (!output_platform::Resolve(target, error)) return false;
    }
    // Each pair is compared once, and the later output leads the message: if outputs 0 and 2 share
    // a file, i=2, j=0 reports output 2 as clashing with 0.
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
    // Captures the view by value because the loop variable is gone when the producer runs; the
    // caller's bytes must live until Commit returns.
    for (std::string_view bytes : contents) producers.push_back([bytes](OutputSink &sink) { sink.Write(bytes); });
    return CommitProduced(producers, error);
}

bool OutputSet::CommitProduced(const std::vector<OutputProducer> &producers, std::string *error, bool sideBySide) {
    if (!checked_ || producers.size() != outputs_.size()) {
        *error = "the outputs were not checked before they were written";
        return false;
    }
    // Must exist before any name is remembered: on POSIX its constructor resets the list of
    // temporaries.
    output_platform::InterruptCleanup cleanup;
    std::vector<const Target *> prepared;
    auto discard = [&] {
        for (const Target *target : prepared) DiscardTemporaryFile(target->path);
        return false;
    };
    // 1. Every regular file into its temporary file, side by side when asked.
    std::vector<size_t> files;
    for (size_t i = 0; i < outputs_.size(); ++i) {
        if (outputs_[i].kind != Target::Kind::File) continue;
        // Recorded before the file is created, so an interrupt during writing finds its name.
        if (!output_platform::RememberTemporary(outputs_[i], error)) return discard();
        files.push_back(i);
    }
    std::vector<std::string> problems(files.size());
    // Char rather than bool: vector<bool> packs flags into shared bytes, which threads could not
    // set independently.
    std::vector<char> written(files.size(), 0);
    // Here k indexes files, not outputs_: for File, Stream, File, files is {0, 2} and k=1 writes
    // output 2. The catch matters because an exception leaving a std::thread ends the process.
    auto write = [&](size_t k) {
        try {
            written[k] = output_platform::WriteTemporary(outputs_[files[k]], producers[files[k]], &problems[k]);
        } catch (const std::exception &e) {
            DiscardTemporaryFile(outputs_[files[k]].path);
            problems[k] = outputs_[files[k]].Shown() + ": cannot make the " + outputs_[files[k]].what + ": " + e.what();
        }
    };
#if defined(_WIN32)
    sideBySide = false;  // this toolchain's threads model has no std::thread
#endif
    if (sideBySide && files.size() > 1) {
#if !defined(_WIN32)
        // An interrupt meanwhile is taken once every thread is done, when the cleanup removes
        // every temporary file there is.
        output_platform::InterruptsHeld held;
        // Three files mean two extra threads, with file 0 on this one. All are joined before
        // written and problems are read.
        std::vector<std::thread> others;
        for (size_t k = 1; k < files.size(); ++k) others.emplace_back(write, k);
        write(0);
        for (std::thread &other : others) other.join();
#endif
    } else {
        // Stops after the first failure; later files keep written 0 and an empty problem.
        for (size_t k = 0; k < files.size() && (k == 0 || written[k - 1]); ++k) write(k);
    }
    // Gathered before failures are examined, so discard also removes the files that succeeded.
    for (size_t k = 0; k < files.size(); ++k)
        if (written[k]) prepared.push_back(&outputs_[files[k]]);
    for (size_t k = 0; k < files.size(); ++k)
        if (!written[k]) {
            *error = problems[k].empty() ? outputs_[files[k]].Shown() + ": was not written" : problems[k];
            return discard();
        }
    // 2. Devices, FIFOs and descriptors: written as they are, before anything regular is replaced,
    //    so that one that fails (a full device, a closed pipe) leaves every file as it was.
    for (size_t i = 0; i < outputs_.size(); ++i) {
        if (outputs_[i].kind != Target::Kind::Stream) continue;
        std::string bytes;
        StringSink collected(bytes);
        // Collected whole first, so the producer has finished before the stream receives a byte.
        producers[i](collected);
        if (!output_platform::WriteStream(outputs_[i], bytes, error)) return discard();
    }
    // 3. Every regular file renamed into place.
    return output_platform::RenameIntoPlace(prepared, error);
}

}  // namespace vx
