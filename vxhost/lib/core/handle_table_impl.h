// Template bodies of HandleTable; included by handle_table.h only.
#pragma once

namespace vx {

template <class T, SlotStorage Storage>
HandleTable<T, Storage>::~HandleTable() {
    for (uint32_t i = 0; i < used_; ++i) {
        Chunk &chunk = *chunks_[i >> kChunkBits];
        const uint32_t at = i & kChunkMask;
        if (chunk.refs[at]) chunk.ElementAt(at)->~Element();
    }
}

template <class T, SlotStorage Storage>
uint32_t HandleTable<T, Storage>::TakeFree(bool brief) {
    // A brief object takes a slot with generations to spare, or a new one while there is
    // room; any other takes a slot at its last generation first.
    std::vector<uint32_t> *from = nullptr;
    if (brief)
        from = !free_.empty() ? &free_ : used_ < capacity_ ? nullptr : &lastFree_;
    else
        from = !lastFree_.empty() ? &lastFree_ : &free_;
    if (!from || from->empty()) return kNoSlot;
    const uint32_t index = from->back();
    from->pop_back();
    return index;
}

template <class T, SlotStorage Storage>
template <class... Args>
VxRef HandleTable<T, Storage>::Place(bool brief, Args &&...args) {
    uint32_t index = TakeFree(brief);
    if (index == kNoSlot) {
        if (used_ >= capacity_) {
            if (!reportedFull_) ReportTableFull(kind_, capacity_);
            reportedFull_ = true;
            return 0;
        }
        if ((used_ >> kChunkBits) == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
        index = used_++;
    }
    Chunk &chunk = *chunks_[index >> kChunkBits];
    const uint32_t at = index & kChunkMask;
    try {
        ::new (static_cast<void *>(chunk.ElementAt(at))) Element(std::forward<Args>(args)...);
    } catch (...) {
        // An object whose making throws leaves its slot free, its generation unused.
        (chunk.generations[at] == lastGeneration_ ? lastFree_ : free_).push_back(index);
        throw;
    }
    chunk.refs[at] = MakeRef(index, chunk.generations[at]);
    ++live_;
    return chunk.refs[at];
}

template <class T, SlotStorage Storage>
void HandleTable<T, Storage>::Refuse(VxRef ref, Found &found) const {
    if (ref == 0) {
        found.error = kHostErrBadReference;
        found.problem = std::string("null ") + RefKindName(kind_) + " reference";
        return;
    }
    if (KindOfRef(ref) != kind_) {
        found.error = kHostErrWrongKind;
        found.problem = DescribeRef(ref) + " is of the wrong kind: expected " + RefKindName(kind_);
        return;
    }
    const uint32_t index = layout_.SlotOf(ref);
    const uint32_t generation = layout_.GenerationOf(ref);
    const Chunk *chunk = index < used_ ? chunks_[index >> kChunkBits].get() : nullptr;
    const uint32_t at = index & kChunkMask;
    // Generations only grow within a slot (a slot is retired rather than wrapped), so an
    // older generation was given out once and is stale, and a newer one never was.
    if (!chunk || generation == 0 || generation > chunk->generations[at] ||
        (generation == chunk->generations[at] && !chunk->refs[at])) {
        found.error = kHostErrBadReference;
        found.problem = DescribeRef(ref) + " was never given out by this host";
        return;
    }
    found.error = kHostErrStaleReference;
    found.problem = DescribeRef(ref) + " is stale: its " + RefKindName(kind_) + " is gone";
}

template <class T, SlotStorage Storage>
bool HandleTable<T, Storage>::Remove(VxRef ref) {
    if (!LiveObject(ref)) return false;
    const uint32_t index = layout_.SlotOf(ref);
    Chunk &chunk = *chunks_[index >> kChunkBits];
    const uint32_t at = index & kChunkMask;
    // Stale before the object is destroyed, so a destructor that looks itself up sees it gone;
    // free only after, so nothing it makes lands in its own slot.
    chunk.refs[at] = 0;
    --live_;
    chunk.ElementAt(at)->~Element();
    if (chunk.generations[at] < lastGeneration_) {
        ++chunk.generations[at];
        (chunk.generations[at] == lastGeneration_ ? lastFree_ : free_).push_back(index);
    } else {
        // A wrapped generation would make the oldest stale references valid again.
        chunk.generations[at] = kRetiredGeneration;
    }
    return true;
}

}  // namespace vx
