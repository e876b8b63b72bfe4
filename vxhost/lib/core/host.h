// The host that serves one loaded module: the basic suite, the suite
// registry, the block allocator, the journal, fault injection, and one
// service object per concern (plug-in records, document, dictionaries,
// dialog manager, preferences, ...), created on first use.
//
// Suite tables are plain C functions without a context argument, so they
// reach their host through Host::Current(); one Host is alive at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/block_allocator.h"
#include "core/fault_injector.h"
#include "core/journal.h"
#include "core/retained_report.h"
#include "core/suite_registry.h"
#include "host/basic_suite.h"

namespace vx {

class Host;

// Base of every per-concern service; Host owns them and destroys them in reverse order of creation.
class HostService {
public:
    virtual ~HostService() = default;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The live host; aborts with a message when there is none (a suite called with no host is a bug).
    // Every host call asks for it, so the answer is one load and one branch.
    static Host &Current() {
        if (!current_) [[unlikely]]
            NoHost();
        return *current_;
    }
    static bool Exists() { return current_ != nullptr; }

    Journal &journal() { return journal_; }
    FaultInjector &faults() { return faults_; }
    SuiteRegistry &suites() { return suites_; }
    BlockAllocator &blocks() { return blocks_; }
    const Journal &journal() const { return journal_; }
    const FaultInjector &faults() const { return faults_; }
    const SuiteRegistry &suites() const { return suites_; }
    const BlockAllocator &blocks() const { return blocks_; }
    // The table handed to the module in every message header.
    VxBasicSuite *basicSuite() { return &basic_; }
    // Suite acquisitions and blocks the module still holds; after its shutdown, what it left to the host.
    RetainedReport RetainedAtShutdown() const;

    // The first thing the host itself ran out of (references, memory), said once; empty while nothing has.
    void NoteShortage(std::string what) {
        if (shortage_.empty()) shortage_ = std::move(what);
    }
    const std::string &Shortage() const { return shortage_; }

    // The service of type T (default-constructible, derived from HostService), made on first use.
    // Suites reach their service on every call, so a service is found by a slot number of its type.
    template <class T>
    T &Get() {
        if (HostService *service = services_[kServiceSlot<T>].get()) [[likely]]
            return static_cast<T &>(*service);
        return Make<T>(kServiceSlot<T>);
    }
    template <class T>
    T *Find() {
        return static_cast<T *>(services_[kServiceSlot<T>].get());
    }

private:
    template <class T>
    [[gnu::noinline]] T &Make(size_t slot) {
        auto made = std::make_unique<T>();
        T &ref = *made;
        order_.push_back(slot);
        services_[slot] = std::move(made);
        return ref;
    }
    [[noreturn]] static void NoHost();
    static inline Host *current_ = nullptr;

    Journal journal_;
    FaultInjector faults_;
    SuiteRegistry suites_;
    BlockAllocator blocks_;
    VxBasicSuite basic_;
    // One number per service type, the same for every Host of the process, given out as the
    // process starts (so a look-up reads a number and tests no guard).
    static constexpr size_t kMaxServices = 64;
    static size_t NextServiceSlot();
    template <class T>
    static inline const size_t kServiceSlot = NextServiceSlot();
    std::unique_ptr<HostService> services_[kMaxServices];  // by slot
    std::vector<size_t> order_;                          // slots in order of creation
    std::string shortage_;
};

}  // namespace vx
