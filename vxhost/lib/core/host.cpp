/*
 * Implements the basic suite through which the module calls the host, and the start and end of the
 * one live Host. Each suite function opens a HostCall, lets an injected fault answer first, checks
 * its arguments and only then turns to the registry or allocator of the current host. The
 * constructor puts these functions in the table and publishes the host in current_, which stays
 * set until the services are gone.
 */
#include "core/host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/host_call.h"
#include "core/host_codes.h"

namespace vx {

namespace {

constexpr const char *kBasicSuiteName = "Basic Suite";

VxErr VXAPI AcquireHostSuite(const char *name, int32_t version, const void **suite) {
    HostCall call(kBasicSuiteName, "AcquireHostSuite", "name", TextArg{name}, "version", version);
    // Comes before the argument checks and the registry, so an injected failure leaves the module
    // holding nothing new.
    if (call.Faulted()) return call.Result();
    if (!name) return call.Misuse(kHostErrBadArgument, "suite name is null");
    if (!suite) return call.Misuse(kHostErrBadArgument, std::string("no place for the pointer of \"") + name + "\"");
    Host &host = Host::Current();
    // A refusal by name and version is answered before Acquire, so the registry never sees the
    // request.
    if (auto refused = host.faults().SuiteRefused(name, version)) return call.Injected(*refused);
    const void *table = nullptr;
    VxErr result = host.suites().Acquire(name, version, &table);
    // The caller's pointer is written on success only; after a failure it keeps its old value.
    if (result == 0) *suite = table;
    return call.Finish(result);
}

VxErr VXAPI ReleaseHostSuite(const char *name, int32_t version) {
    HostCall call(kBasicSuiteName, "ReleaseHostSuite", "name", TextArg{name}, "version", version);
    if (call.Faulted()) return call.Result();
    if (!name) return call.Misuse(kHostErrBadArgument, "suite name is null");
    VxErr result = Host::Current().suites().Release(name, version);
    // Any failure here is reported as the module's misuse, while a failed acquire above is an
    // ordinary result.
    if (result)
        return call.Misuse(result, std::string("release of \"") + name + "\" version " + std::to_string(version) +
                                       ", which the module does not hold");
    return call.Finish(0);
}

VxErr VXAPI AllocateHostBlock(uint32_t size, void **block) {
    HostCall call(kBasicSuiteName, "AllocateHostBlock", "size", size);
    if (call.Faulted()) return call.Result();
    if (!block) return call.Misuse(kHostErrBadArgument, "no place for the block pointer");
    VxErr result = Host::Current().blocks().Allocate(size, block);
    return call.Finish(result);
}

VxErr VXAPI FreeHostBlock(void *block) {
    HostCall call(kBasicSuiteName, "FreeHostBlock", "block", PtrArg{block});
    if (call.Faulted()) return call.Result();
    if (!block) return call.Misuse(kHostErrBadArgument, "free of a null block");
    std::string problem;
    VxErr result = Host::Current().blocks().Free(block, &problem);
    // The problem text, not the code, decides whether the free is reported as misuse.
    if (!problem.empty()) return call.Misuse(result, problem);
    return call.Finish(result);
}

}  // namespace

Host::Host() {
    // Suite functions find their host through current_ alone, so a second host would take over the
    // calls meant for the first.
    if (current_) {
        std::fprintf(stderr, "vxhost: a second Host was created while one is alive\n");
        std::abort();
    }
    basic_.AcquireHostSuite = AcquireHostSuite;
    basic_.ReleaseHostSuite = ReleaseHostSuite;
    basic_.AllocateHostBlock = AllocateHostBlock;
    basic_.FreeHostBlock = FreeHostBlock;
    current_ = this;
}

Host::~Host() {
    // Services may still call into the host (free blocks, write the journal) while they go.
    // Each is taken out of the map before it is destroyed, so it cannot find itself half gone.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        std::unique_ptr<HostService> service = std::move(services_[*it]);
        service.reset();
    }
    // Cleared only after the services are destroyed, since a call from one of their destructors
    // would otherwise abort in NoHost. From here a new Host may be made.
    current_ = nullptr;
}

void Host::NoHost() {
    std::fprintf(stderr, "vxhost: a host operation was called with no Host alive\n");
    std::abort();
}

size_t Host::NextServiceSlot() {
    // Being local, the counter is ready for whichever static initializer asks first, in whatever
    // order they run.
    static std::atomic<size_t> next{0};
    const size_t slot = next++;
    // Slots 0 to 63 fit the array of services; a 65th kind would index past its end, so the
    // process stops.
    if (slot >= kMaxServices) {
        std::fprintf(stderr, "vxhost: more kinds of host service than the %zu a host has room for\n", kMaxServices);
        std::abort();
    }
    return slot;
}

// Only reads the registry and allocator, so it must be asked while the host is alive and releases
// nothing itself.
RetainedReport Host::RetainedAtShutdown() const {
    RetainedReport report;
    report.suites = suites_.HeldSuites();
    report.blocks = blocks_.LiveBlocks();
    return report;
}

}  // namespace vx
