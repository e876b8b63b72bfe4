// Host references: 32-bit handles from typed tables with a generation, so that
// a stale, foreign or wrong-kind reference is detected instead of followed.
//
// Layout of a reference: kind (5 bits) | generation | slot index, 27 bits in all:
// - arts, art styles and dictionaries, of which a drawing holds several per object:
//   generation 2 bits | slot 25 bits (33 554 432 slots; a drawing of 4 million
//   converted objects keeps 12 million arts and 8 million dictionaries);
// - every other kind: generation 6 bits | slot 21 bits (2 097 152 slots).
// 0 is never a valid reference. Generations run from 1 up to the largest the bits
// hold; a slot whose generation is used up is retired (never handed out again), so
// a stale reference never becomes valid again. Fewer generation bits only mean
// that a slot is reused fewer times, never a weaker check.
//
// Slots live in chunks that never move, so a pointer to an object stays valid
// until the object is removed, however far the table grows. A table owns each
// object by its own allocation (Add: the object stays where it was made), or
// holds the objects in its slots (SlotStorage::InPlace, Emplace: no allocation
// per object, for the kinds a drawing holds millions of).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/host_codes.h"
#include "core/status.h"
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

// How a reference of kind divides its 27 bits below the kind.
struct RefLayout {
    uint32_t slotBits;
    uint32_t SlotMask() const { return (1u << slotBits) - 1; }
    uint32_t GenerationMask() const { return (1u << (27 - slotBits)) - 1; }
    uint32_t SlotOf(VxRef ref) const { return ref & SlotMask(); }
    uint32_t GenerationOf(VxRef ref) const { return (ref >> slotBits) & GenerationMask(); }
};
RefLayout LayoutOf(RefKind kind);

const char *RefKindName(RefKind kind);
// "art#12.3" (kind, slot, generation) for journals and messages; "null" for 0.
std::string DescribeRef(VxRef ref);
RefKind KindOfRef(VxRef ref);

// A table that is full says so once to the live host (as the host's own shortage, not
// the module's fault); later refusals of the same table stay quiet.
void ReportTableFull(RefKind kind, size_t capacity);

enum class SlotStorage { Owned, InPlace };

template <class T, SlotStorage Storage = SlotStorage::Owned>
class HandleTable {
    static constexpr bool kInPlace = Storage == SlotStorage::InPlace;
    using Element = std::conditional_t<kInPlace, T, std::unique_ptr<T>>;

public:
    // capacity: most slots the table may use; 0 for all its references can address
    // (a smaller one lets a test reach the full table).
    explicit HandleTable(RefKind kind, size_t capacity = 0)
        : kind_(kind), layout_(LayoutOf(kind)),
          capacity_(capacity && capacity <= size_t(layout_.SlotMask()) + 1 ? capacity : size_t(layout_.SlotMask()) + 1),
          lastGeneration_(uint8_t(layout_.GenerationMask())) {}
    HandleTable(const HandleTable &) = delete;
    HandleTable &operator=(const HandleTable &) = delete;
    ~HandleTable();

    // In place: makes the object in its slot and returns its new reference; 0 when the
    // table is full (nothing is made then).
    template <class... Args>
    VxRef Emplace(Args &&...args) {
        static_assert(kInPlace, "a table of owned objects takes them through Add");
        return Place(false, std::forward<Args>(args)...);
    }
    // The same for an object the host disposes of again soon (a working copy). Brief objects
    // spend the early generations of slots and leave a slot's last generation to one that
    // lasts, so the slots retired by a stream of working copies do not pile up empty.
    template <class... Args>
    VxRef EmplaceBrief(Args &&...args) {
        static_assert(kInPlace, "a table of owned objects takes them through Add");
        return Place(true, std::forward<Args>(args)...);
    }
    // Owned: takes ownership of value and returns its new reference; 0 when the table is full.
    VxRef Add(std::unique_ptr<T> value) {
        static_assert(!kInPlace, "a table that holds its objects in place makes them through Emplace");
        return value ? Place(false, std::move(value)) : 0;
    }
    size_t Capacity() const { return capacity_; }
    // Uses at most capacity slots from now on (0: all); for tests that reach a full table.
    void Limit(size_t capacity) {
        const size_t all = size_t(layout_.SlotMask()) + 1;
        capacity_ = capacity && capacity <= all ? capacity : all;
        reportedFull_ = false;
    }

    struct Found {
        T *object = nullptr;  // null when error is set
        VxErr error = 0;      // kHostErrBadReference, kHostErrStaleReference or kHostErrWrongKind
        std::string problem;  // a sentence naming the reference and what is wrong with it
    };
    // Every suite operation resolves its references here, so a live reference costs a few
    // compares; the reason for a refusal is worked out only when there is one.
    Found Find(VxRef ref) const {
        Found found;
        if (T *object = LiveObject(ref)) [[likely]]
            found.object = object;
        else
            Refuse(ref, found);
        return found;
    }
    T *Get(VxRef ref) const { return LiveObject(ref); }
    // The object, or null with the refusal in *status (when status is given).
    T *Get(VxRef ref, Status *status) const {
        if (T *object = LiveObject(ref)) [[likely]]
            return object;
        Refused(ref, status);
        return nullptr;
    }

    // Destroys the object; its reference and every copy become stale. False when ref is not live.
    bool Remove(VxRef ref);
    size_t Live() const { return live_; }
    RefKind Kind() const { return kind_; }

    template <class F>
    void ForEach(F &&f) const {
        for (uint32_t i = 0; i < used_; ++i) {
            const Chunk &chunk = *chunks_[i >> kChunkBits];
            const uint32_t at = i & kChunkMask;
            if (chunk.refs[at]) f(chunk.refs[at], *chunk.Object(at));
        }
    }

private:
    static constexpr uint8_t kRetiredGeneration = 255;  // above any generation a reference can hold
    // About 64 KiB of objects a chunk: few allocations for big tables, little unused room in small ones.
    static constexpr uint32_t ChunkBitsFor(size_t objectSize) {
        uint32_t bits = 4;
        while (bits < 10 && (size_t(2) << bits) * objectSize <= 65536) ++bits;
        return bits;
    }
    static constexpr uint32_t kChunkBits = ChunkBitsFor(sizeof(Element));
    static constexpr uint32_t kChunkSlots = 1u << kChunkBits;
    static constexpr uint32_t kChunkMask = kChunkSlots - 1;
    struct Chunk {
        Chunk() {
            for (uint8_t &generation : generations) generation = 1;
        }
        // The reference that names the slot's object while it has one, else 0: a live slot
        // keeps the reference it gave out, so one compare checks kind and generation together.
        VxRef refs[kChunkSlots] = {};
        uint8_t generations[kChunkSlots];
        alignas(Element) unsigned char storage[kChunkSlots * sizeof(Element)];
        Element *ElementAt(uint32_t at) const {
            return std::launder(
                reinterpret_cast<Element *>(const_cast<unsigned char *>(storage) + size_t(at) * sizeof(Element)));
        }
        T *Object(uint32_t at) const {
            if constexpr (kInPlace)
                return ElementAt(at);
            else
                return ElementAt(at)->get();
        }
    };
    template <class... Args>
    VxRef Place(bool brief, Args &&...args);
    // A freed slot to use again (see EmplaceBrief), or kNoSlot when there is none.
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    uint32_t TakeFree(bool brief);
    // The live object ref names when it is of this table's kind and its generation is the slot's own.
    T *LiveObject(VxRef ref) const {
        const uint32_t index = ref & slotMask_;
        if (index >= used_) return nullptr;
        const Chunk &chunk = *chunks_[index >> kChunkBits];
        const uint32_t at = index & kChunkMask;
        if (chunk.refs[at] != ref || ref == 0) return nullptr;
        return chunk.Object(at);
    }
    // Why ref names no live object of this table: the error and its sentence.
    void Refuse(VxRef ref, Found &found) const;
    [[gnu::noinline]] void Refused(VxRef ref, Status *status) const {
        if (!status) return;
        Found found;
        Refuse(ref, found);
        *status = Status::Fail(found.error, std::move(found.problem));
    }
    VxRef MakeRef(uint32_t index, uint8_t generation) const {
        return (uint32_t(kind_) << 27) | (uint32_t(generation & layout_.GenerationMask()) << layout_.slotBits) |
               (index & layout_.SlotMask());
    }
    RefKind kind_;
    RefLayout layout_;
    uint32_t slotMask_ = layout_.SlotMask();
    size_t capacity_;
    uint8_t lastGeneration_;
    bool reportedFull_ = false;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    uint32_t used_ = 0;  // slots handed out at least once: the first used_ slots of the chunks
    std::vector<uint32_t> free_;      // freed slots with more than one generation left
    std::vector<uint32_t> lastFree_;  // freed slots whose next generation is their last
    size_t live_ = 0;
};

}  // namespace vx

#include "core/handle_table_impl.h"
