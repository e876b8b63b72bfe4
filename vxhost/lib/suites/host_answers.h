// How the host shapes the texts it hands out, so that a module can be held
// to answers at the edges of what the suites allow: an empty text, or one
// that fills the module's buffer to its last byte. Off unless asked for.
#pragma once

#include "core/host.h"

namespace vx {

struct HostAnswers : HostService {
    enum class Text { AsIs, Empty, Longest };
    Text indexedStrings = Text::AsIs;  // what GetIndexedString answers for any string it has
};

}  // namespace vx
