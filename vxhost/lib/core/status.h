// The outcome of a document operation: a host code and, on failure, a
// sentence naming the object and what is wrong, for the journal and users.
#pragma once

#include <string>
#include <utility>

#include "host/vx_abi.h"

namespace vx {

struct Status {
    VxErr code = 0;
    std::string problem;

    bool ok() const { return code == 0; }
    static Status Ok() { return {}; }
    static Status Fail(VxErr code, std::string problem) { return {code, std::move(problem)}; }
};

}  // namespace vx
