// Host references: 32-bit handles from typed tables with a generation, so that
// a stale, foreign or wrong-kind reference is detected instead of followed.
//
// Layout of a reference: kind (5 bits) | generation (6 bits) | slot index (21 bits).
// 0 is never a valid reference. Generations run 1..63 per slot; a slot whose
// generation is used up is retired, so a stale reference never becomes valid again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host_codes.h"
#include "host/vx_abi.h"

namespace vx {

enum class RefKind : uint8_t {
    None = 0,
    Plugin,
    Access,
    Notifier,
    Context,
    StringSource,
    LiveEffect,
    MenuItem,
    MenuGroup,
    ParameterContext,
    Art,
    ArtStyle,
    Dictionary,
    DictKey,
    Dialog,
    Item,
    List,
    Entry,
    KivaNotifier,
    Tracker,
    Drawer,
    Count
};

const char *RefKindName(RefKind kind);
// "art#12.3" (kind, slot, generation) for journals and messages; "null" for 0.
std::string DescribeRef(VxRef ref);
RefKind KindOfRef(VxRef ref);

template <class T>
class HandleTable {
public:
    explicit HandleTable(RefKind kind) : kind_(kind) {}

    // Takes ownership of value and returns its new reference; 0 when the table is full.
    VxRef Add(std::unique_ptr<T> value);

    struct Found {
        T *object = nullptr;  // null when error is set
        VxErr error = 0;      // kHostErrBadReference, kHostErrStaleReference or kHostErrWrongKind
        std::string problem;  // a sentence naming the reference and what is wrong with it
    };
    Found Find(VxRef ref) const;
    T *Get(VxRef ref) const { return Find(ref).object; }

    // Destroys the object; its reference and every copy become stale. False when ref is not live.
    bool Remove(VxRef ref);
    size_t Live() const { return live_; }
    RefKind Kind() const { return kind_; }

    template <class F>
    void ForEach(F &&f) const {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) f(MakeRef(i, slots_[i].generation), *slots_[i].object);
    }

private:
    static constexpr uint8_t kLastGeneration = 63;
    static constexpr uint8_t kRetiredGeneration = 64;  // above any generation a reference can hold
    struct Slot {
        std::unique_ptr<T> object;
        uint8_t generation = 1;
    };
    VxRef MakeRef(uint32_t index, uint8_t generation) const {
        return (uint32_t(kind_) << 27) | (uint32_t(generation & 0x3F) << 21) | (index & 0x1FFFFF);
    }
    RefKind kind_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace vx

#include "core/handle_table_impl.h"
