#include "loader/plugin_session.h"

#include <atomic>
#include <cstring>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/host_codes.h"
#include "core/loaded_modules.h"
#include "core/plugin_records.h"
#include "host/message.h"
#include "host/notifier_suite.h"
#include "host/orb_access_suite.h"
#include "loader/module_resources.h"

#if defined(_WIN32)
#include <process.h>
#define VX_GETPID _getpid
#else
#include <unistd.h>
#define VX_GETPID getpid
#endif

namespace vx {
namespace {

constexpr const char *kPropertyListType = "PIPL";
constexpr uint16_t kPropertyListId = 1;

std::atomic<unsigned> gSessionCounter{0};

}  // namespace

ModuleSession::ModuleSession(Host &host) : host_(host) {}

ModuleSession::~ModuleSession() {
    if (code_) {
        std::string ignored;
        code_->Unload(&ignored);
        code_.reset();
    }
    std::error_code ec;
    for (const std::string &copy : copies_) std::filesystem::remove(copy, ec);
    if (!tempDir_.empty()) std::filesystem::remove(tempDir_, ec);
    if (pluginRef_) host_.Get<LoadedModules>().plugins.Remove(pluginRef_);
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

bool ModuleSession::Open(const std::string &path, std::string *error) {
    std::string problem;
    auto fail = [&](const std::string &what) {
        lastError_ = what;
        if (error) *error = what;
        return false;
    };
    if (state_ != State::Closed) return fail(path + ": this session already holds " + file_.path);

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

    ModuleResources &resources = host_.Get<ModuleResources>();
    if (!resources.Load(file.resources, path, &problem)) return fail(problem);
    resources.SetPropertyList(properties);

    file_ = std::move(file);
    properties_ = std::move(properties);
    bytes_ = std::move(bytes);
    if (!LoadCode(path, {}, &problem)) {
        resources.Clear();
        return fail(problem);
    }
    pluginRef_ = host_.Get<LoadedModules>().plugins.Add(
        std::make_unique<LoadedModule>(LoadedModule{path, properties_.pluginName}));
    state_ = State::Loaded;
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
    return copies_.empty() ? file_.path : copies_.back();
}

VxErr ModuleSession::Send(const char *caller, const char *selector, VxMessageHeader *message) {
    if (!caller || !selector || !message) {
        lastError_ = "cannot send: caller, selector and message must all be given";
        return kHostErrBadArgument;
    }
    if (!code_ || !code_->Entry()) {
        lastError_ = std::string("cannot send ") + caller + "/" + selector + ": the module's code is not loaded (" +
                     StateName(state_) + ")";
        return kHostErrBadState;
    }
    message->plugin = pluginRef_;
    message->globals = globals_;
    message->basic = host_.basicSuite();
    const VxErr result = code_->Entry()(caller, selector, message);
    globals_ = message->globals;

    JournalEntry entry;
    entry.suite = "Module";
    entry.operation = "main";
    entry.arguments = std::string("caller=\"") + caller + "\" selector=\"" + selector + "\"";
    entry.result = result;
    host_.journal().Add(std::move(entry));
    return result;
}

VxErr ModuleSession::Send(const char *caller, const char *selector) {
    // The module reads the fields its pair defines behind the header; a zero-filled message as
    // large as any of them gives it null references to refuse, never bytes past the message.
    union {
        VxMessageHeader header;
        VxNotifierMessage notifier;
        VxGoLiveMessage goLive;
        VxEditParametersMessage editParameters;
        VxInterpolateParametersMessage interpolate;
        VxScaleParametersMessage scale;
        unsigned char room[128];
    } message;
    std::memset(&message, 0, sizeof message);
    return Send(caller, selector, &message.header);
}

VxErr ModuleSession::Startup() {
    const VxErr result = Send(kVxCallerOrbInterface, kVxSelectorStartup);
    if (!code_) return result;
    state_ = globals_ ? State::Running : State::Loaded;
    if (result != 0 || state_ != State::Running) return result;
    // In vxhost the application is already up when a plug-in starts, so a plug-in that
    // registered the started notifier hears it at once, once per registration.
    PluginRecords &records = host_.Get<PluginRecords>();
    for (VxRef notifier : records.NotifiersOfType(kVxApplicationStartedNotifier)) {
        const NotifierRecord *record = records.notifiers.Get(notifier);
        if (record && record->plugin == pluginRef_ && code_) Notify(kVxApplicationStartedNotifier, notifier);
    }
    return result;
}

int ModuleSession::AccessHeld() const {
    int held = 0;
    if (PluginRecords *records = host_.Find<PluginRecords>())
        records->accesses.ForEach([&](VxRef, const AccessRecord &a) { held += a.plugin == pluginRef_; });
    return held;
}

VxErr ModuleSession::Notify(const char *type, VxNotifierRef notifier) {
    VxNotifierMessage message{};
    message.notifier = notifier;
    message.type = type;
    return Send(kVxCallerNotifier, kVxSelectorNotify, &message.d);
}

VxErr ModuleSession::Shutdown() {
    const VxErr result = Send(kVxCallerOrbInterface, kVxSelectorShutdown);
    if (code_ && state_ != State::Closed) state_ = globals_ ? State::Running : State::Loaded;
    return result;
}

VxErr ModuleSession::About() { return Send(kVxCallerOrbInterface, kVxSelectorAbout); }

bool ModuleSession::Unload(VxErr *result, std::string *error) {
    auto fail = [&](const std::string &what) {
        lastError_ = what;
        if (error) *error = what;
        return false;
    };
    if (!code_) return fail(file_.path + ": cannot unload: the code is not loaded (" + StateName(state_) + ")");
    if (const int held = AccessHeld())
        return fail(file_.path + ": cannot unload: the plug-in is locked (" + std::to_string(held) +
                    " access reference(s) held); its code stays loaded");
    const VxErr code = Send(kVxCallerOrbAccess, kVxSelectorUnload);
    if (result) *result = code;
    previousRange_ = code_->Range();
    std::string problem;
    const bool gone = code_->Unload(&problem);
    code_.reset();
    state_ = State::Unloaded;
    if (!gone) return fail(problem);
    return true;
}

std::string ModuleSession::FreshCopy(std::string *error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (tempDir_.empty()) {
        fs::path dir = fs::temp_directory_path(ec);
        if (ec) {
            *error = "cannot find a temporary folder for the reloaded code: " + ec.message();
            return {};
        }
        dir /= "vxhost-" + std::to_string(VX_GETPID()) + "-" + std::to_string(gSessionCounter++);
        fs::create_directories(dir, ec);
        if (ec) {
            *error = dir.string() + ": cannot create: " + ec.message();
            return {};
        }
        tempDir_ = dir.string();
    }
    const fs::path original(file_.path);
    fs::path copy = fs::path(tempDir_) /
                    (original.stem().string() + "-reload" + std::to_string(reloads_ + 1) + original.extension().string());
    // Written whole first, so a failed write never leaves a partial module to load.
    const std::string_view bytes(reinterpret_cast<const char *>(bytes_.data()), bytes_.size());
    if (!WriteFileAtomically(copy.string(), bytes, error, "fresh copy of the module")) return {};
    copies_.push_back(copy.string());
    return copy.string();
}

bool ModuleSession::Reload(VxErr *result, std::string *error) {
    auto fail = [&](const std::string &what) {
        lastError_ = what;
        if (error) *error = what;
        return false;
    };
    if (state_ == State::Closed) return fail("cannot reload: no module is open");
    if (code_) return fail(file_.path + ": cannot reload: the code is still loaded; unload it first");
    std::string problem;
    const std::string copy = FreshCopy(&problem);
    if (copy.empty()) return fail(problem);
    if (!LoadCode(copy, previousRange_, &problem)) return fail(problem);
    ++reloads_;
    if (code_->Range().base == previousRange_.base) {
        code_->Unload(&problem);
        code_.reset();
        return fail(copy + ": the reloaded code landed at its old address " + AddressText(previousRange_.base) +
                    "; a reload must move it");
    }
    const VxErr code = Send(kVxCallerOrbAccess, kVxSelectorReload);
    if (result) *result = code;
    state_ = globals_ ? State::Running : State::Loaded;
    return true;
}

VxErr ModuleSession::Lock() {
    const void *table = nullptr;
    VxErr err = host_.suites().Acquire(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &table);
    if (err) return err;
    const auto *access = static_cast<const VxOrbAccessSuite *>(table);
    VxAccessRef ref = 0;
    err = access->AcquirePluginAccess(pluginRef_, &ref);
    host_.suites().Release(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion);
    if (err == 0) hostAccess_.push_back(ref);
    return err;
}

VxErr ModuleSession::Unlock() {
    if (hostAccess_.empty()) {
        lastError_ = "cannot unlock: the host holds no access reference for the plug-in";
        return kHostErrBadState;
    }
    const void *table = nullptr;
    VxErr err = host_.suites().Acquire(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &table);
    if (err) return err;
    const auto *access = static_cast<const VxOrbAccessSuite *>(table);
    err = access->ReleasePluginAccess(hostAccess_.back());
    host_.suites().Release(kVxOrbAccessSuite, kVxOrbAccessSuiteVersion);
    hostAccess_.pop_back();
    return err;
}

}  // namespace vx
