// Every global allocation of the shared module goes to the host's block
// allocator, so nothing the module allocates lives in a heap that an unload of
// its code could take away. Allocation never throws: a refused request gives
// null, which every new-expression of the module checks (it is built with
// -fcheck-new, and its own code uses the nothrow and placement forms).
//
// Over-aligned requests get a larger block with the block's own address kept
// just before the aligned pointer, for the matching aligned delete.
#include <cstddef>
#include <cstdint>
#include <new>

#include "framework/module_memory.h"

namespace {

void *Allocate(std::size_t size) noexcept { return AllocateModuleMemory(size != 0 ? size : 1); }

void *AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (align <= alignof(std::max_align_t)) return Allocate(size);
    const std::size_t extra = align + sizeof(void *);
    if (size > SIZE_MAX - extra) return nullptr;
    auto *block = static_cast<unsigned char *>(AllocateModuleMemory(size + extra));
    if (block == nullptr) return nullptr;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block) + sizeof(void *);
    auto *aligned = reinterpret_cast<unsigned char *>((first + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1));
    reinterpret_cast<void **>(aligned)[-1] = block;
    return aligned;
}

void FreeAligned(void *pointer, std::align_val_t alignment) noexcept {
    if (pointer == nullptr) return;
    if (static_cast<std::size_t>(alignment) <= alignof(std::max_align_t)) {
        FreeModuleMemory(pointer);
        return;
    }
    FreeModuleMemory(static_cast<void **>(pointer)[-1]);
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void *operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return AllocateAligned(size, alignment);
}
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void *pointer) noexcept { FreeModuleMemory(pointer); }
void operator delete[](void *pointer) noexcept { FreeModuleMemory(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { FreeModuleMemory(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { FreeModuleMemory(pointer); }
void operator delete(void *pointer, const std::nothrow_t &) noexcept { FreeModuleMemory(pointer); }
void operator delete[](void *pointer, const std::nothrow_t &) noexcept { FreeModuleMemory(pointer); }
void operator delete(void *pointer, std::align_val_t alignment) noexcept { FreeAligned(pointer, alignment); }
void operator delete[](void *pointer, std::align_val_t alignment) noexcept { FreeAligned(pointer, alignment); }
void operator delete(void *pointer, std::size_t, std::align_val_t alignment) noexcept {
    FreeAligned(pointer, alignment);
}
void operator delete[](void *pointer, std::size_t, std::align_val_t alignment) noexcept {
    FreeAligned(pointer, alignment);
}
void operator delete(void *pointer, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    FreeAligned(pointer, alignment);
}
void operator delete[](void *pointer, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    FreeAligned(pointer, alignment);
}
