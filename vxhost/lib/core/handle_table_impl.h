// Template bodies of HandleTable; included by handle_table.h only.
#pragma once

namespace vx {

template <class T>
VxRef HandleTable<T>::Add(std::unique_ptr<T> value) {
    if (!value) return 0;
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (slots_.size() >= capacity_) {
            if (!reportedFull_) ReportTableFull(kind_, capacity_);
            reportedFull_ = true;
            return 0;
        }
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot &slot = slots_[index];
    slot.object = std::move(value);
    slot.ref = MakeRef(index, slot.generation);
    ++live_;
    return slot.ref;
}

template <class T>
void HandleTable<T>::Refuse(VxRef ref, Found &found) const {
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
    // Generations only grow within a slot (a slot is retired rather than wrapped), so an
    // older generation was given out once and is stale, and a newer one never was.
    if (index >= slots_.size() || generation == 0 || generation > slots_[index].generation ||
        (generation == slots_[index].generation && !slots_[index].object)) {
        found.error = kHostErrBadReference;
        found.problem = DescribeRef(ref) + " was never given out by this host";
        return;
    }
    found.error = kHostErrStaleReference;
    found.problem = DescribeRef(ref) + " is stale: its " + RefKindName(kind_) + " is gone";
}

template <class T>
bool HandleTable<T>::Remove(VxRef ref) {
    if (!LiveSlot(ref)) return false;
    const uint32_t index = layout_.SlotOf(ref);
    Slot &slot = slots_[index];
    // Reset only after the slot is stale, so a destructor that looks itself up sees it gone.
    std::unique_ptr<T> object = std::move(slot.object);
    slot.ref = 0;
    --live_;
    if (slot.generation < lastGeneration_) {
        ++slot.generation;
        free_.push_back(index);
    } else {
        // A wrapped generation would make the oldest stale references valid again.
        slot.generation = kRetiredGeneration;
    }
    object.reset();
    return true;
}

}  // namespace vx
