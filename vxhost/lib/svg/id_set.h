// The ids of a file, gathered as it is read and looked up only when a new name must not clash
// with one of them (an object without an id, a blend step): most drawings name every object
// and never ask, so the ids are kept in the order met and indexed on the first question.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vx {

class IdSet {
public:
    void insert(std::string_view id) {
        if (indexed_ && index_.count(id)) return;
        ids_.emplace_back(id);
        if (indexed_) index_.insert(ids_.back());
    }
    // 1 when id is one of the ids, as a set's count says.
    size_t count(std::string_view id) const {
        if (!indexed_) {
            index_.reserve(ids_.size());
            for (const std::string &known : ids_) index_.insert(known);
            indexed_ = true;
        }
        return index_.count(id);
    }

private:
    std::deque<std::string> ids_;  // where each stays while more come
    mutable std::unordered_set<std::string_view> index_;
    mutable bool indexed_ = false;
};

}  // namespace vx
