// The dictionary suite, served from the host's DictionaryStore.
#pragma once

#include "core/suite_registry.h"

namespace vx {

void OfferDictionarySuite(SuiteRegistry &registry);

}  // namespace vx
