#include "framework/module_memory.h"

#include <cstdint>

VxBasicSuite *gBasicSuite = nullptr;

void *AllocateModuleMemory(size_t size) noexcept {
    if (gBasicSuite == nullptr || gBasicSuite->AllocateHostBlock == nullptr) return nullptr;
    // The host counts in 32 bits; a larger request cannot be met and must not wrap.
    if (size > UINT32_MAX) return nullptr;
    void *block = nullptr;
    if (gBasicSuite->AllocateHostBlock(static_cast<uint32_t>(size), &block) != 0) return nullptr;
    return block;
}

void FreeModuleMemory(void *block) noexcept {
    if (block == nullptr || gBasicSuite == nullptr || gBasicSuite->FreeHostBlock == nullptr) return;
    gBasicSuite->FreeHostBlock(block);
}
