// The real module loaded into a live vxhost, started, with its registered
// effect and menu items at hand, and helpers to put instances on artwork.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"
#include "core/plugin_records.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

// Gives each test a fresh host with the module loaded and started, an effect to attach and the
// three menu items it registered. A test usually builds a path with Rectangle, turns it into an
// instance with Attach, writes parameters with SetInteger or SetReal and reads the outcome through
// ResultPoints. The helpers all work on the document, store and instances held by that one host.
class LiveEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        vx::OfferAllSuites(host);
        std::string error;
        ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
        ASSERT_EQ(session.Startup(), 0);
        auto &records = host.Get<vx::PluginRecords>();
        records.liveEffects.ForEach([&](VxRef ref, const vx::LiveEffectRecord &) {
            // 0 stands for none seen yet, so the first effect visited is kept.
            if (!effect) effect = ref;
        });
        ASSERT_NE(effect, 0u);
        menuItems = records.menuItemOrder;
        ASSERT_EQ(menuItems.size(), 3u);
    }
    void TearDown() override {
        // TearDown runs even after a failed ASSERT in SetUp, so a session that never reached
        // Running is not shut down.
        if (session.state() == vx::ModuleSession::State::Running) session.Shutdown();
    }

    vx::Document &doc() { return host.Get<vx::Document>(); }
    vx::DictionaryStore &store() { return host.Get<vx::DictionaryStore>(); }
    vx::LiveEffectInstances &instances() { return host.Get<vx::LiveEffectInstances>(); }

    static VxAnchor Corner(float x, float y) { return VxAnchor{{x, y}, {x, y}, {x, y}, 1}; }
    // A closed rectangle path in the drawing.
    VxArtRef Rectangle(float left, float bottom, float right, float top, std::string name = {},
                       VxArtStyleRef style = 0) {
        return doc().AddPath(0, {Corner(left, bottom), Corner(right, bottom), Corner(right, top), Corner(left, top)},
                             true, style, std::move(name));
    }
    uint32_t Attach(VxArtRef art) {
        uint32_t id = 0;
        vx::Status status = instances().Attach(art, effect, &id);
        // ASSERT needs a void function, so a refusal is only recorded here and the test goes on.
        EXPECT_TRUE(status.ok()) << status.problem;
        return id;
    }
    void SetInteger(VxRef dictionary, const char *key, int32_t value) {
        ASSERT_TRUE(store().Write(dictionary, store().KeyForName(key), value).ok());
    }
    void SetReal(VxRef dictionary, const char *key, float value) {
        ASSERT_TRUE(store().Write(dictionary, store().KeyForName(key), value).ok());
    }
    // The real entry, or NaN when there is none.
    float Real(VxRef dictionary, const char *key) {
        vx::DictionaryValue value;
        // A missing entry and one that does not read as a real both end here, so callers test with
        // isnan.
        if (!store().Read(dictionary, store().KeyForName(key), vx::EntryType::Real, &value).ok()) return NAN;
        return std::get<float>(value);
    }
    // The id must belong to a live instance, because the pointer from Find is not checked.
    const vx::LiveEffectInstance &Instance(uint32_t id) { return *instances().Find(id); }
    // The anchors' points of the instance's result, when it is one path.
    std::vector<std::pair<float, float>> ResultPoints(uint32_t id) {
        std::vector<std::pair<float, float>> points;
        const vx::Art *result = doc().FindArt(Instance(id).result);
        if (!result || result->type != vx::ArtType::Path) return points;
        for (const VxAnchor &a : result->anchors) points.emplace_back(a.p.x, a.p.y);
        return points;
    }
    using Points = std::vector<std::pair<float, float>>;

    vx::Host host;
    // Declared after host, so it is destroyed first, while the host it was built with still
    // exists.
    vx::ModuleSession session{host};
    VxLiveEffectRef effect = 0;
    std::vector<VxRef> menuItems;
};
