/*
 * Loads a DLL with LoadLibraryW, resolves its entry point and reads the image's extent from the PE
 * headers in memory. The Reservation lives only across LoadLibraryW, so the avoided range is free
 * again once the image has its place. UTF-8 paths pass through Widen before reaching the system,
 * and system failures are put into words by LastErrorText. Unload clears the handle before
 * freeing, which leaves the destructor nothing to free a second time.
 */
#include <windows.h>


#include "loader/code_loader.h"

namespace vx {
namespace {

// Converts in two passes: the first call only measures, the second fills the string. Empty text
// returns early because MultiByteToWideChar treats a length of 0 as an error.
std::wstring Widen(const std::string &text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

std::string LastErrorText() {
    // Read before anything else, since later system calls, FormatMessageA among them, may replace
    // the thread's last error.
    DWORD code = GetLastError();
    char buffer[512] = {0};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == ' ')) buffer[--n] = 0;
    return (n ? std::string(buffer) + " " : std::string()) + "(error " + std::to_string(code) + ")";
}

// A reserved, inaccessible range, so that the loader must place (and relocate) the image elsewhere.
class Reservation {
public:
    explicit Reservation(vx::CodeRange range) {
        if (range.base && range.size)
            address_ = VirtualAlloc(reinterpret_cast<void *>(range.base), range.size, MEM_RESERVE, PAGE_NOACCESS);
    }
    ~Reservation() {
        // MEM_RELEASE requires a size of 0 and frees the whole reservation, which is why no size
        // is stored.
        if (address_) VirtualFree(address_, 0, MEM_RELEASE);
    }

private:
    void *address_ = nullptr;
};

}  // namespace

std::unique_ptr<LoadedCode> LoadedCode::Load(const std::string &path, const std::string &entryName, std::string *error,
                                             CodeRange avoid) {
    std::unique_ptr<LoadedCode> code(new LoadedCode);
    code->path_ = path;
    HMODULE module = nullptr;
    {
        Reservation hold(avoid);
        module = LoadLibraryW(Widen(path).c_str());
    }
    if (!module) {
        if (error) *error = path + ": cannot load code: " + LastErrorText();
        return nullptr;
    }
    code->handle_ = module;
    FARPROC symbol = GetProcAddress(module, entryName.c_str());
    if (!symbol) {
        if (error) *error = path + ": the entry point '" + entryName + "' named by the property list is not exported";
        return nullptr;
    }
    code->entry_ = reinterpret_cast<VxPluginEntry>(reinterpret_cast<void *>(symbol));
    // An HMODULE from LoadLibraryW is the address where the image is mapped, so the DOS header
    // lies there and e_lfanew leads from it to the NT headers.
    code->range_.base = reinterpret_cast<uintptr_t>(module);
    auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(module);
    auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(reinterpret_cast<const char *>(module) + dos->e_lfanew);
    code->range_.size = nt->OptionalHeader.SizeOfImage;
    return code;
}

bool LoadedCode::Unload(std::string *error) {
    entry_ = nullptr;
    if (!handle_) return true;
    HMODULE module = static_cast<HMODULE>(handle_);
    handle_ = nullptr;
    if (!FreeLibrary(module)) {
        if (error) *error = path_ + ": FreeLibrary failed: " + LastErrorText();
        return false;
    }
    HMODULE still = nullptr;
    // With UNCHANGED_REFCOUNT the query takes no reference, so a module found here needs no
    // matching FreeLibrary.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, Widen(path_).c_str(), &still) && still) {
        if (error) *error = path_ + ": the code stayed mapped after FreeLibrary (at " + AddressText(range_.base) + ")";
        return false;
    }
    return true;
}

LoadedCode::~LoadedCode() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

}  // namespace vx
