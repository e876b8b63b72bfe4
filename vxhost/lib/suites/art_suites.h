// The art, art style and path suites, served from the host's Document.
#pragma once

#include "core/suite_registry.h"

namespace vx {

void OfferArtSuites(SuiteRegistry &registry);

}  // namespace vx
