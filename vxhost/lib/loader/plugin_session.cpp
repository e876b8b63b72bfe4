/*
 * Opens a plug-in module from disk, passes messages to its entry point and swaps its code for a
 * copy mapped elsewhere. Open checks the file and its property list first and keeps both, because
 * later mappings are made from them. UnmapCode and MapFreshCode work as a pair: the first records
 * the range the code occupied, the second requires the code to be gone and passes that range on as
 * the one to avoid. The globals pointer and the plug-in reference outlive a mapping, so the code
 * that arrives next is handed the same ones.
 */
#include "loader/plugin_session.h"

#include <atomic>
#include <cstring>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/host_call.h"
#include "core/host_codes.h"
#include "core/loaded_modules.h"
#include "core/plugin_records.h"
#include "host/message.h"
#include "host/orb_access_suite.h"
#include "loader/module_resources.h"
#include "loader/reload_folder.h"

namespace vx {
namespace {

constexpr const char *kPropertyListType = "PIPL";
constexpr uint16_t kPropertyListId = 1;

// Gives each session in the process its own number, even when sessions are built on several
// threads; the number goes into the names of reload copies.
std::atomic<unsigned> gSessionCounter{0};

}  // namespace

ModuleSession::ModuleSession(Host &host) : ModuleProxy(host), sessionNumber_(gSessionCounter++) {}

// Unmaps before deleting the copy, since Windows does not delete a mapped module file, and deletes
// the copy before trying the folder, which goes only when empty.
ModuleSession::~ModuleSession() {
    if (code_) {
        std::string ignored;
        code_->Unload(&ignored);
        code_.reset();
    }
    RemoveCopy();
    RemoveReloadFolderIfEmpty();
    if (pluginRef_) host().Get<LoadedModules>().plugins.Remove(pluginRef_);
}

const char *ModuleSession::StateName(State state) {
    switch (state) {
    case State::Closed: return "closed";
    case State::Loaded: return "loaded";
    case State::Running: return "running";
    case State::Unloaded: return "unloaded";
    }
    return "?";
}

// The order of the tests matters: missing code wins over a non-null globals_, so a session between
// unmapping and remapping counts as Unloaded although its object pointer is still kept.
ModuleSession::State ModuleSession::state() const {
    if (!opened_) return State::Closed;
    if (!code_) return State::Unloaded;
    if (!globals_) return State::Loaded;
    return ObjectUnloaded() ? State::Unloaded : State::Running;
}

bool ModuleSession::Open(const std::string &path, std::string *error) {
    std::string problem;
    auto fail = [&](const std::string &what) {
        lastError_ = what;
        if (error) *error = what;
        return false;
    };
    // opened_ is never cleared, so a session serves one module for life, even after its code is
    // unmapped. A failed Open leaves it false and may be repeated.
    if (opened_) return fail(path + ": this session already holds " + file_.path);
    RemoveStaleReloadFoldersOnce();

    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes, &problem)) return fail(problem);
    ModuleFile file;
    if (!ReadModuleBytes(bytes, path, &file, &problem)) return fail(problem);

    // The property list decides whether and how the code is loaded, so it is checked first.
    const Resource *pipl = file.resources.Find(ResourceId(kPropertyListType), ResourceId(kPropertyListId), kLanguageEnglishUS);
    if (!pipl) return fail(path + ": no plug-in property list (resource PIPL 1); not a plug-in for this host");
    PropertyList properties;
    if (!ParsePropertyList(pipl->bytes.data(), pipl->bytes.size(), path + " PIPL 1", &properties, &problem))
        return fail(problem);

    ModuleResources &resources = host().Get<ModuleResources>();
    if (!resources.Load(file.resources, path, &problem)) return fail(problem);
    resources.SetPropertyList(properties);

    // Stored before LoadCode runs, because LoadCode takes the entry point's name from properties_.
    file_ = std::move(file);
    properties_ = std::move(properties);
    bytes_ = std::move(bytes);
    // The empty range means the first mapping has no old address to avoid. On failure the
    // resources filled above are taken out again, so none remain without their code.
    if (!LoadCode(path, {}, &problem)) {
        resources.Clear();
        return fail(problem);
    }
    pluginRef_ = host().Get<LoadedModules>().plugins.Add(
        std::make_unique<LoadedModule>(LoadedModule{path, properties_.pluginName}));
    opened_ = true;
    return true;
}

bool ModuleSession::LoadCode(const std::string &path, CodeRange avoid, std::string *error) {
    // The system loader searches its own paths for a bare file name, so the code could come
    // from another file than the resources just read; an absolute path rules that out.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    code_ = LoadedCode::Load(ec ? path : absolute.string(), properties_.entryPoint, error, avoid);
    return code_ != nullptr;
}

CodeRange ModuleSession::Range() const { return code_ ? code_->Range() : CodeRange{}; }

std::string ModuleSession::CodePath() const {
    if (code_) return code_->Path();
    return lastCodePath_.empty() ? file_.path : lastCodePath_;
}

// Never touches the original module file: copy_ names only what FreshCopy wrote and is empty while
// the code comes from the original.
void ModuleSession::RemoveCopy() {
    if (copy_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(copy_, ec);
    copy_.clear();
}

// The return value says whether the message reached the module. An error from the entry point
// itself comes back in *result with true; only missing code gives false.
bool ModuleSession::Deliver(const char *caller, const char *selector, VxMessageHeader *message, VxErr *result) {
    if (!code_ || !code_->Entry()) {
        lastError_ = std::string("cannot send ") + caller + "/" + selector + ": the module's code is not loaded (" +
                     StateName(state()) + ")";
        *result = kHostErrBadState;
        return false;
    }
    message->plugin = pluginRef_;
    message->globals = globals_;
    message->basic = host().basicSuite();
    *result = code_->Entry()(caller, selector, message);
    // The module may set or clear its globals pointer during the call; reading it back lets the
    // next message carry the new value and state() see it.
    globals_ = message->globals;

    JournalRecord record;
    record.suite = "Module";
    record.operation = "main";
    record.argumentCount = 2;
    record.names[0] = "caller";
    record.kinds[0] = RawKind::Text;
    record.arguments[0].text = caller;
    record.names[1] = "selector";
    record.kinds[1] = RawKind::Text;
    record.arguments[1].text = selector;
    record.result = *result;
    host().journal().Add(record);
    return true;
}

// Each access record naming this plug-in adds 1 through the comparison, so two matches among three
// records give 2. A host without PluginRecords gives 0.
int ModuleSession::AccessHeld() const {
    int held = 0;
    if (PluginRecords *records = host().Find<PluginRecords>())
        records->accesses.ForEach([&](VxRef, const AccessRecord &a) { held += a.plugin == pluginRef_; });
    return held;
}

std::string ModuleSession::UnloadRefusal() const {
    if (!code_) return file_.path + ": cannot unload: the code is not loaded (" + StateName(state()) + ")";
    if (const int held = AccessHeld())
        return file_.path + ": cannot unload: the plug-in is locked (" + std::to_string(held) +
               " access reference(s) held); its code stays loaded";
    return {};
}

bool ModuleSession::UnmapCode(std::string *error) {
    // Both values must be taken while code_ still exists; MapFreshCode and CodePath use them after
    // it is gone.
    previousRange_ = code_->Range();
    lastCodePath_ = code_->Path();
    const bool gone = code_->Unload(error);
    // The handle is dropped even when unloading failed, but the copy then stays on disk, as its
    // code may still be mapped.
    code_.reset();
    if (!gone) return false;
    // Nothing maps the copy any more; a thousand reloads leave no thousand files.
    RemoveCopy();
    return true;
}

// Writes the bytes Open validated, so a file changed on disk since then has no effect on a reload.
// For formix.vxp in session 0 with no reload yet, the copy is formix-0-reload1.vxp.
std::string ModuleSession::FreshCopy(std::string *error) {
    namespace fs = std::filesystem;
    const std::string folder = ReloadFolder(error);
    if (folder.empty()) return {};
    const fs::path original(file_.path);
    fs::path copy = fs::path(folder) / (original.stem().string() + "-" + std::to_string(sessionNumber_) + "-reload" +
                                        std::to_string(reloads_ + 1) + original.extension().string());
    // Written whole first, so a failed write never leaves a partial module to load.
    const std::string_view bytes(reinterpret_cast<const char *>(bytes_.data()), bytes_.size());
    if (!WriteFileAtomically(copy.string(), bytes, error, "fresh copy of the module")) return {};
    copy_ = copy.string();
    return copy_;
}

bool ModuleSession::MapFreshCode(std::string *error) {
    if (!opened_) {
        *error = "cannot reload: no module is open";
        return false;
    }
    if (code_) {
        *error = file_.path + ": cannot reload: the code is still loaded; unload it first";
        return false;
    }
    const std::string copy = FreshCopy(error);
    if (copy.empty()) return false;
    if (!LoadCode(copy, previousRange_, error)) {
        RemoveCopy();
        return false;
    }
    // Counted before the address check, so a mapping rejected below has used up its number and the
    // next copy gets another name.
    ++reloads_;
    if (code_->Range().base == previousRange_.base) {
        lastCodePath_ = copy;
        std::string ignored;
        if (code_->Unload(&ignored)) RemoveCopy();
        code_.reset();
        *error = copy + ": the reloaded code landed at its old address " + AddressText(previousRange_.base) +
                 "; a reload must move it";
        return false;
    }
    return true;
}

// The suite is held just for the one call, while the reference stays in hostAccess_ until Unlock.
// It is stored only on success, so HostLocks counts real references.
VxErr ModuleSession::Lock() {
    const void *table = nullptr;
    VxErr err = host().suites().Acquire(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &table);
    if (err) return err;
    const auto *access = static_cast<const VxOrbAccessSuite *>(table);
    VxAccessRef ref = 0;
    err = access->AcquirePluginAccess(pluginRef_, &ref);
    host().suites().Release(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion);
    if (err == 0) hostAccess_.push_back(ref);
    return err;
}

VxErr ModuleSession::Unlock() {
    if (hostAccess_.empty()) {
        lastError_ = "cannot unlock: the host holds no access reference for the plug-in";
        return kHostErrBadState;
    }
    const void *table = nullptr;
    VxErr err = host().suites().Acquire(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &table);
    if (err) return err;
    const auto *access = static_cast<const VxOrbAccessSuite *>(table);
    // Gives back the reference taken last; each Unlock undoes one Lock.
    err = access->ReleasePluginAccess(hostAccess_.back());
    host().suites().Release(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion);
    hostAccess_.pop_back();
    return err;
}

}  // namespace vx
