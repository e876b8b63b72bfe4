// Sends one Go Live the way a host does (a copy of the input in a working
// group of its own) and holds the module to what any live effect of this
// interface owes the host: a code; on success one result in place of the
// input (a closed path, a group holding one, or an empty group when the
// input had nothing to measure) with finite coordinates, the input gone and
// nothing else left in the document (or, doing nothing, the input untouched); on failure the document exactly as it
// was; and no misuse of the host along the way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document/document.h"
#include "validate/module_harness.h"

namespace vx::validate {

struct GoLiveInput {
    std::string description;                        // "closed path of 5 anchors, huge coordinates"
    std::function<void(Document &, VxArtRef)> build;  // adds exactly one art inside the given group
};

struct GoLiveOutcome {
    VxErr code = 0;
    std::vector<std::string> problems;  // empty when the module did everything right
    std::string resultDigest;           // the result exactly, paint included; empty after a failure
    std::string geometryDigest;         // the same without the styles
    std::string firstWrongCall;
    bool injected = false;              // a host call of this request was failed on purpose
    bool unchanged = false;             // answered 0 and left the input exactly as it was
    bool inputHadExtent = false;        // (with unchanged) the input had something to measure
};

GoLiveOutcome ProbeGoLive(ModuleHarness &harness, VxRef effect, VxRef parameters, VxRef instanceInfo,
                          const GoLiveInput &input);

// The subtree at art, exactly: types, closedness, anchors (float bits), styles, names, payloads.
std::string ArtDigest(const Document &document, VxArtRef art);

}  // namespace vx::validate
