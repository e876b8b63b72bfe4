/*
 * Loads a shared object with dlopen, looks up its entry symbol and works out which addresses the
 * image occupies. Load holds a Reservation only across dlopen, then asks dlinfo for the load bias
 * and lets FindRange turn that into a page-aligned range. The handle marks ownership: while it is
 * set, either Unload or the destructor will call dlclose, and Unload clears it first so that the
 * two never both do.
 */
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "loader/code_loader.h"

namespace vx {
namespace {

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

struct RangeSearch {
    uintptr_t loadBias;
    CodeRange range;
    bool found = false;
};

// Callback for dl_iterate_phdr: returning 0 moves on to the next object, 1 ends the walk. The
// object is matched by load bias, and its range spans the lowest to the highest PT_LOAD segment,
// gaps included.
int FindRange(struct dl_phdr_info *info, size_t, void *data) {
    auto *search = static_cast<RangeSearch *>(data);
    if (info->dlpi_addr != search->loadBias) return 0;
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        low = std::min<uintptr_t>(low, info->dlpi_addr + ph.p_vaddr);
        high = std::max<uintptr_t>(high, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    if (low >= high) return 0;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Segments need not start or end on a page, but mappings do. With 4096-byte pages, low 0x1234
    // becomes 0x1000 and high 0x5678 becomes 0x6000, giving a size of 0x5000.
    low &= ~(page - 1);
    high = (high + page - 1) & ~(page - 1);
    search->range = {low, size_t(high - low)};
    search->found = true;
    return 1;
}

// An inaccessible anonymous mapping over a range, so that the loader cannot place an image there.
class Reservation {
public:
    explicit Reservation(CodeRange range) {
        if (!range.base || !range.size) return;
        void *at = mmap(reinterpret_cast<void *>(range.base), range.size, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        // A failed reservation, for example because something already occupies the range, is not
        // an error: loading goes ahead without it.
        if (at == MAP_FAILED) return;
        address_ = at;
        size_ = range.size;
    }
    ~Reservation() {
        if (address_) munmap(address_, size_);
    }

private:
    void *address_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

std::unique_ptr<LoadedCode> LoadedCode::Load(const std::string &path, const std::string &entryName, std::string *error,
                                             CodeRange avoid) {
    std::unique_ptr<LoadedCode> code(new LoadedCode);
    code->path_ = path;
    {
        Reservation hold(avoid);
        code->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!code->handle_) {
        const char *why = dlerror();
        if (error) *error = path + ": cannot load code: " + (why ? why : "unknown error");
        return nullptr;
    }
    dlerror();
    void *symbol = dlsym(code->handle_, entryName.c_str());
    if (!symbol) {
        if (error) *error = path + ": the entry point '" + entryName + "' named by the property list is not exported";
        return nullptr;  // the destructor unloads
    }
    code->entry_ = reinterpret_cast<VxPluginEntry>(symbol);
    struct link_map *map = nullptr;
    if (dlinfo(code->handle_, RTLD_DI_LINKMAP, &map) == 0 && map) {
        RangeSearch search{uintptr_t(map->l_addr), {}};
        dl_iterate_phdr(FindRange, &search);
        if (search.found) code->range_ = search.range;
    }
    // Fallback when the walk found no range: dladdr supplies a base but the size stays 0, and a
    // Reservation made from such a range reserves nothing.
    if (!code->range_.base) {
        Dl_info info{};
        if (dladdr(symbol, &info) && info.dli_fbase) code->range_.base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    return code;
}

bool LoadedCode::Unload(std::string *error) {
    entry_ = nullptr;
    if (!handle_) return true;
    void *handle = handle_;
    handle_ = nullptr;
    if (dlclose(handle) != 0) {
        const char *why = dlerror();
        if (error) *error = path_ + ": dlclose failed: " + (why ? why : "unknown error");
        return false;
    }
    // dlclose may keep an object mapped (for example when it holds unique symbols); ask again to be sure.
    if (void *still = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        // A successful RTLD_NOLOAD open adds a reference of its own, which has to be dropped
        // again.
        dlclose(still);
        if (error) *error = path_ + ": the code stayed mapped after dlclose (at " + AddressText(range_.base) + ")";
        return false;
    }
    return true;
}

LoadedCode::~LoadedCode() {
    if (handle_) dlclose(handle_);
}

}  // namespace vx
