/*
 * Fills a host's suite registry by calling each family's Offer function in turn on the same
 * SuiteRegistry.
 */
#include "suites/suite_catalog.h"

namespace vx {

void OfferAllSuites(Host &host) {
    SuiteRegistry &registry = host.suites();
    OfferPluginSuites(registry);
    OfferKivaBasicSuites(registry);
    OfferHostInitSuite(registry);
    OfferLiveEffectSuites(registry);
    OfferArtSuites(registry);
    OfferDictionarySuite(registry);
    OfferPreferenceSuites(registry);
    OfferKivaDialogSuites(registry);
}

}  // namespace vx
