// Every suite vxhost serves, by family. OfferAllSuites puts them all into a
// host's registry; each family's file defines its own Offer function.
#pragma once

#include "core/host.h"
#include "core/suite_registry.h"

namespace vx {

// Every suite of every family below.
void OfferAllSuites(Host &host);

// "Orb Access Suite" 3, "Orb Plug-ins Suite" 4, "VX Notifier Suite" 2, "VX Context Suite" 4, "VX Runtime Suite" 10.
void OfferPluginSuites(SuiteRegistry &registry);
// "Kiva Basic Suite" 10 and its prefix version 8.
void OfferKivaBasicSuites(SuiteRegistry &registry);
// "Lexa Host Init Suite" 1.
void OfferHostInitSuite(SuiteRegistry &registry);
// "VX Live Effect Suite" 4 and "VX Menu Suite" 9.
void OfferLiveEffectSuites(SuiteRegistry &registry);
// "VX Art Suite" 14, "VX Art Style Suite" 5, "VX Path Suite" 8.
void OfferArtSuites(SuiteRegistry &registry);
// "VX Dictionary Suite" 6.
void OfferDictionarySuite(SuiteRegistry &registry);
// "VX Preference Suite" 4.
void OfferPreferenceSuites(SuiteRegistry &registry);
// The dialog manager: "Kiva Dialog Suite" 10, "Kiva Item Suite" 7, "Kiva List Suite" 1,
// "Kiva Entry Suite" 2, "Kiva Notifier Suite" 1, "Kiva Tracker Suite" 2.
void OfferKivaDialogSuites(SuiteRegistry &registry);

}  // namespace vx
