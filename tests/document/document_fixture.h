// A live vxhost with the document suites offered, and the tables the module
// would acquire, so that tests call exactly what the module calls.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/host.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "host/art_style_suite.h"
#include "host/art_suite.h"
#include "host/dictionary_suite.h"
#include "host/path_suite.h"
#include "suites/art_suites.h"
#include "suites/dictionary_suite.h"

// Gives each test its own host, since the test framework builds a fresh fixture every time, so
// references, journal entries and fault rules do not carry over. Tests act through the suite
// tables and look at the result through doc() and store(), which reach the same host.
class DocumentTest : public ::testing::Test {
protected:
    // The suites must be offered before their tables are asked for by name and version.
    DocumentTest() {
        vx::OfferArtSuites(host.suites());
        vx::OfferDictionarySuite(host.suites());
        art = static_cast<const VxArtSuite *>(host.suites().Table(kVxArtSuite, kVxArtSuiteVersion));
        style = static_cast<const VxArtStyleSuite *>(host.suites().Table(kVxArtStyleSuite, kVxArtStyleSuiteVersion));
        path = static_cast<const VxPathSuite *>(host.suites().Table(kVxPathSuite, kVxPathSuiteVersion));
        dict = static_cast<const VxDictionarySuite *>(
            host.suites().Table(kVxDictionarySuite, kVxDictionarySuiteVersion));
    }

    vx::Document &doc() { return host.Get<vx::Document>(); }
    vx::DictionaryStore &store() { return host.Get<vx::DictionaryStore>(); }

    // Children of group in paint order.
    std::vector<VxArtRef> Children(VxArtRef group) {
        // Follows the sibling links until one reads 0. It uses EXPECT because ASSERT returns
        // without a value, which a function with a result cannot do.
        std::vector<VxArtRef> out;
        VxArtRef child = 0;
        EXPECT_EQ(art->GetFirstChild(group, &child), 0);
        while (child) {
            out.push_back(child);
            EXPECT_EQ(art->GetNextSibling(child, &child), 0);
        }
        return out;
    }

    // A corner has both handles on the anchor point itself and its last field set to 1, while
    // Smooth takes separate handles and sets it to 0.
    static VxAnchor Corner(float x, float y) { return VxAnchor{{x, y}, {x, y}, {x, y}, 1}; }
    static VxAnchor Smooth(VxPoint p, VxPoint in, VxPoint out) { return VxAnchor{p, in, out, 0}; }

    vx::Host host;
    const VxArtSuite *art = nullptr;
    const VxArtStyleSuite *style = nullptr;
    const VxPathSuite *path = nullptr;
    const VxDictionarySuite *dict = nullptr;
};
