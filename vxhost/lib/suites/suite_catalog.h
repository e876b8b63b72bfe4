// Every suite vxhost serves, offered to a host in one call.
#pragma once

#include "core/host.h"

namespace vx {

// Offers every suite of the module's suite tables (and the older versions the host also serves).
void OfferAllSuites(Host &host);

}  // namespace vx
