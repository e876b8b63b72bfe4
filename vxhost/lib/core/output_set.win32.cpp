// The Windows side of OutputSet: the same checks and order of writing, with
// file identity from the volume and file index, "-" as standard output, and
// temporary files removed on Ctrl-C and Ctrl-Break.
#include "core/output_set.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/atomic_file.h"
#include "core/output_target.h"

namespace vx {

namespace {

namespace fs = std::filesystem;

// Opens the path just to query it: access 0 asks for no read or write right, full sharing avoids
// clashes with other openers, and backup semantics is what lets CreateFileW open a folder, which
// Resolve needs for an output that does not exist yet. A failure to open or query gives nullopt.
std::optional<FileIdentity> IdentityOf(const fs::path &path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    // The two 32-bit halves make one index: high 1 and low 2 give 0x100000002. The name stays
    // empty, so two spellings of one existing file compare equal.
    return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
}

// A file name as identities compare it: Windows names do not differ by case.
std::string Lower(std::wstring text) {
    for (wchar_t &c : text) c = wchar_t(towlower(c));
    return fs::path(text).u8string();
}

// ---- Cleaning up after Ctrl-C ----
constexpr int kMostTemporaries = 64;
wchar_t gTemporaries[kMostTemporaries][MAX_PATH];
volatile LONG gTemporaryCount = 0;

// Windows runs this on a thread of its own while the writing may still be going on. FALSE passes
// other events to the next handler. For the three handled here it deletes the registered files
// itself, because ExitProcess unwinds no stacks and so no destructor there would do it.
BOOL WINAPI RemoveTemporaries(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    for (LONG i = 0; i < gTemporaryCount; ++i) DeleteFileW(gTemporaries[i]);
    ExitProcess(event == CTRL_C_EVENT ? 130 : 143);
    return TRUE;
}

}  // namespace

namespace output_platform {

// Fills the target so that outputs can be compared by identity: an existing file by volume and
// index, a new file by its folder plus its lower-cased name, a stream by name alone with volume
// and index left 0.
bool Resolve(OutputSet::Target &t, std::string *error) {
    auto fail = [&](const std::string &problem) {
        *error = t.Shown() + ": " + problem;
        return false;
    };
    if (t.given == "-") {
        t.kind = OutputSet::Target::Kind::Stream;
        t.descriptor = 1;
        t.identity.name = "<standard output>";
        return true;
    }
    std::error_code ec;
    const fs::path given = fs::u8path(t.given);
    const fs::file_status status = fs::status(given, ec);
    t.path = t.given;
    t.exists = fs::exists(status);
    if (t.exists) {
        if (fs::is_directory(status)) return fail("is a folder; name a file to write the " + t.what + " to");
        if (!fs::is_regular_file(status)) {
            t.kind = OutputSet::Target::Kind::Stream;  // NUL, CON, a pipe
            t.identity.name = Lower(given.filename().wstring());
            return true;
        }
        const DWORD attributes = GetFileAttributesW(given.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return fail("the file is read-only; vxhost does not replace a read-only file (make it writable first, or "
                        "write elsewhere)");
        if (std::optional<FileIdentity> id = IdentityOf(given)) t.identity = *id;
        return true;
    }
    fs::path folder = given.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return fail("the folder " + folder.u8string() + " does not exist");
    std::optional<FileIdentity> id = IdentityOf(folder);
    if (!id) return fail("cannot look at the folder " + folder.u8string());
    t.identity = *id;
    // Together with the folder's identity this makes "A.svg" and "a.SVG" in one folder compare
    // equal before either exists.
    t.identity.name = Lower(given.filename().wstring());
    return true;
}

std::optional<FileIdentity> IdentityOfInput(const std::string &given) {
    if (given == "-") return std::nullopt;
    return IdentityOf(fs::u8path(given));
}

}  // namespace output_platform

bool OutputSet::WritesStandardOutput() const {
    for (const Target &target : outputs_)
        if (target.descriptor == 1) return true;
    return false;
}

namespace output_platform {

using Target = OutputSet::Target;

struct InterruptCleanup::Handlers {
    Handlers() {
        gTemporaryCount = 0;
        SetConsoleCtrlHandler(RemoveTemporaries, TRUE);
    }
    ~Handlers() {
        // Zeroed first, so that an interrupt arriving before the handler is gone finds no names to
        // delete.
        gTemporaryCount = 0;
        SetConsoleCtrlHandler(RemoveTemporaries, FALSE);
    }
};

InterruptCleanup::InterruptCleanup() : handlers_(std::make_unique<Handlers>()) {}
InterruptCleanup::~InterruptCleanup() = default;

bool RememberTemporary(const Target &t, std::string *error) {
    const std::wstring temporary = fs::u8path(TemporaryPathFor(t.path)).wstring();
    if (gTemporaryCount >= kMostTemporaries || temporary.size() >= MAX_PATH) {
        *error = t.Shown() + ": the path is too long to write safely";
        return false;
    }
    // The name is copied in before the count goes up, since the handler reads just the entries
    // below the count and must not meet a half-written one. The size check above leaves room for
    // the terminator: with MAX_PATH 260, the longest path accepted has 259 characters.
    wcscpy(gTemporaries[gTemporaryCount], temporary.c_str());
    InterlockedIncrement(&gTemporaryCount);
    return true;
}

bool WriteTemporary(const Target &t, const OutputProducer &producer, std::string *error) {
    return WriteTemporaryFile(t.path, producer, error, t.what.c_str());
}

bool WriteStream(const Target &t, std::string_view bytes, std::string *error) {
    std::FILE *file = t.descriptor == 1 ? stdout : std::fopen(t.path.c_str(), "wb");
    if (!file) {
        *error = t.Shown() + ": cannot open it to write the " + t.what + ": " + std::strerror(errno);
        return false;
    }
    if (t.descriptor == 1) {
        // Text already buffered goes out in the old mode before the switch; binary mode then keeps
        // each "\n" from becoming "\r\n".
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The flush or close stands before "&& written" so that a file is closed even after a short
    // write, and buffered bytes that fail only now still count as a failure.
    written = (t.descriptor == 1 ? std::fflush(file) == 0 : std::fclose(file) == 0) && written;
    if (!written) {
        *error = t.Shown() + ": cannot write the " + t.what + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Renames: each replaced file is kept under a second name until all are in place. On a failure
// the ones before are put back and the temporaries after it removed.
bool RenameIntoPlace(const std::vector<const Target *> &prepared, std::string *error) {
    struct Replaced {
        const Target *target;
        std::string backup;
    };
    std::vector<Replaced> replaced;
    for (size_t k = 0; k < prepared.size(); ++k) {
        const Target &t = *prepared[k];
        std::string backup;
        if (t.exists) {
            // Copying leaves the original in place until the commit. The backup lies in the same
            // folder, and the process id keeps two running processes apart, as in
            // "a.svg.old-4242".
            backup = t.path + ".old-" + std::to_string(GetCurrentProcessId());
            if (!CopyFileW(fs::u8path(t.path).c_str(), fs::u8path(backup).c_str(), FALSE)) backup.clear();
        }
        if (CommitTemporaryFile(t.path, error, t.what.c_str())) {
            replaced.push_back({&t, backup});
            continue;
        }
        if (!backup.empty()) DeleteFileW(fs::u8path(backup).c_str());
        // With three outputs and the second failing (k = 1), the first is undone here and the
        // third's temporary is discarded below. Undoing moves the backup over the new file, or
        // deletes the new file where none stood before.
        for (const Replaced &r : replaced) {
            if (!r.backup.empty())
                MoveFileExW(fs::u8path(r.backup).c_str(), fs::u8path(r.target->path).c_str(), MOVEFILE_REPLACE_EXISTING);
            else if (!r.target->exists)
                DeleteFileW(fs::u8path(r.target->path).c_str());
        }
        for (size_t j = k + 1; j < prepared.size(); ++j) DiscardTemporaryFile(prepared[j]->path);
        return false;
    }
    for (const Replaced &r : replaced)
        if (!r.backup.empty()) DeleteFileW(fs::u8path(r.backup).c_str());
    return true;
}

}  // namespace output_platform

}  // namespace vx
