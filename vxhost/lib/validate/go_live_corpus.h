// Inputs for Go Live: a fixed rectangle for checks that need one, and a
// corpus generated from the seed that covers what artwork can be: paths
// closed and open with 1 to many anchors, zero-area and coincident points,
// huge and tiny coordinates, nested, empty and unpainted groups, opaque art,
// paint on the group or deep inside.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "validate/go_live_probe.h"

namespace vx::validate {

// A closed, filled rectangle from (left, bottom) to (right, top).
GoLiveInput RectangleInput(float left, float bottom, float right, float top);
// A group holding two painted rectangles.
GoLiveInput GroupInput();
// count inputs; the same seed gives the same corpus.
std::vector<GoLiveInput> GenerateCorpus(uint64_t seed, int count);

}  // namespace vx::validate
