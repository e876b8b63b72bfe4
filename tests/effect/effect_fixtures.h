// Fixtures of the shape effect's tests. Both use the real vxhost: either the
// module's core in this process (support/in_process_module.h) given the host's
// suites through the module's own SuiteSet, or the built module loaded and
// driven through main.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "framework/module_memory.h"
#include "framework/suite_set.h"
#include "host/message.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"
#include "support/in_process_module.h"

namespace effect_test {

// The bytes are copied because reading a float through an integer pointer breaks the aliasing
// rules. The result tells -0 (0x80000000) from 0 (0x00000000), and a NaN equals itself when its
// bits are the same.
inline uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Anchors compare by the bit patterns of their floats: -0 and 0 differ, as they would in a file.
inline ::testing::AssertionResult SameAnchors(const std::vector<VxAnchor> &expected,
                                              const std::vector<VxAnchor> &actual) {
    // Equal lengths are settled first, since the loop indexes both vectors by the same i.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "anchor count " << actual.size() << ", expected " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        const VxAnchor &e = expected[i];
        const VxAnchor &a = actual[i];
        // The two value arrays and the names list the coordinates in one order, so index c means
        // the same coordinate in each. An added coordinate has to go into all three and into the
        // loop's limit.
        const float ev[6] = {e.p.x, e.p.y, e.in.x, e.in.y, e.out.x, e.out.y};
        const float av[6] = {a.p.x, a.p.y, a.in.x, a.in.y, a.out.x, a.out.y};
        static const char *const names[6] = {"p.x", "p.y", "in.x", "in.y", "out.x", "out.y"};
        for (int c = 0; c < 6; ++c) {
            // The first difference ends the comparison. The message counts anchors from 1 and adds
            // the hex bits, because two floats can differ and still print as the same decimal.
            if (Bits(ev[c]) != Bits(av[c]))
                return ::testing::AssertionFailure()
                       << "anchor " << i + 1 << " " << names[c] << " is " << av[c] << " (0x" << std::hex
                       << Bits(av[c]) << "), expected " << ev[c] << " (0x" << Bits(ev[c]) << ")" << std::dec;
        }
        if (e.corner != a.corner)
            return ::testing::AssertionFailure() << "anchor " << i + 1 << " corner is " << a.corner;
    }
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult SameAnchors(const std::vector<VxAnchor> &expected,
                                              const vx::ThinVector<VxAnchor> &actual) {
    return SameAnchors(expected, actual.ToVector());
}

// A closed path of four corner anchors spanning left..right, bottom..top: its bounds are exactly these.
inline std::vector<VxAnchor> Box(float left, float bottom, float right, float top) {
    // Both handles lie on the anchor's own point, so the sides are straight and no curve can
    // stretch the bounds past the four corners. The order is bottom left, bottom right, top right,
    // top left, and SameAnchors depends on it when a Box is the expected outline.
    auto corner = [](float x, float y) { return VxAnchor{{x, y}, {x, y}, {x, y}, 1}; };
    return {corner(left, bottom), corner(right, bottom), corner(right, top), corner(left, top)};
}

// Starting from NoPaint leaves the stroke as it is there, so the style differs from an unpainted
// one by its fill alone.
inline VxPaint Fill(int32_t kind) {
    VxPaint paint = vx::Document::NoPaint();
    paint.fillOn = 1;
    paint.fill.kind = kind;
    return paint;
}

inline VxPaint Stroke(int32_t kind) {
    VxPaint paint = vx::Document::NoPaint();
    paint.strokeOn = 1;
    paint.stroke.kind = kind;
    paint.strokeWidth = 1.0f;
    return paint;
}

// n counts from 1: FailNth(suite, "NewArt", 2, code) lets the first NewArt through and answers
// code to the second. The rule does nothing until it is added to the host's faults.
inline vx::FaultRule FailNth(const char *suite, const char *operation, uint32_t n, VxErr code) {
    vx::FaultRule rule;
    rule.suite = suite;
    rule.operation = operation;
    rule.mode = vx::FaultRule::Mode::Nth;
    rule.n = n;
    rule.code = code;
    return rule;
}

// Built on FailNth and then switched to the other mode; the 1 passed for n is just a filler for
// that call.
inline vx::FaultRule FailAlways(const char *suite, const char *operation, VxErr code) {
    vx::FaultRule rule = FailNth(suite, operation, 1, code);
    rule.mode = vx::FaultRule::Mode::Always;
    return rule;
}

// Helpers over the host's document and dictionaries shared by both fixtures.
class HostAccess {
public:
    // Keeps a reference and not a copy, so the host has to outlive this object. The constructor
    // doesn't touch the host, which lets a fixture pass one that isn't constructed yet.
    explicit HostAccess(vx::Host &host) : host_(host) {}

    vx::Document &document() { return host_.Get<vx::Document>(); }
    vx::DictionaryStore &dictionaries() { return host_.Get<vx::DictionaryStore>(); }

    VxRef NewDictionary() { return dictionaries().NewDictionary("test"); }
    // The type of the value decides how the entry is stored: an int32_t and a float of equal value
    // make different entries. A failed ASSERT marks the test as failed but returns from Put alone,
    // so the caller carries on.
    void Put(VxRef dictionary, const char *name, vx::DictionaryValue value) {
        vx::Status status = dictionaries().Write(dictionary, dictionaries().KeyForName(name), std::move(value));
        ASSERT_TRUE(status.ok()) << status.problem;
    }
    // False both for a missing entry and for a dictionary that can't be found.
    bool Has(VxRef dictionary, const char *name) {
        const vx::Dictionary *found = dictionaries().Find(dictionary);
        return found != nullptr && found->entries.count(name) != 0;
    }
    // The three typed readers throw std::bad_variant_access when the entry holds another type, and
    // std::runtime_error through Value when it isn't there. Either way the test fails and no
    // default is taken for a stored value.
    int32_t Integer(VxRef dictionary, const char *name) { return std::get<int32_t>(Value(dictionary, name)); }
    float Real(VxRef dictionary, const char *name) { return std::get<float>(Value(dictionary, name)); }
    std::string Text(VxRef dictionary, const char *name) { return std::get<std::string>(Value(dictionary, name)); }
    size_t EntryCount(VxRef dictionary) {
        const vx::Dictionary *found = dictionaries().Find(dictionary);
        return found == nullptr ? 0 : found->entries.size();
    }

    // Throws instead of returning null, so a test can chain on the result; GoogleTest reports the
    // exception as a failure of that test.
    const vx::Art &ArtOf(VxArtRef art) {
        const vx::Art *found = document().FindArt(art);
        if (found == nullptr) throw std::runtime_error("art is not live");
        return *found;
    }

private:
    vx::DictionaryValue Value(VxRef dictionary, const char *name) {
        const vx::Dictionary *found = dictionaries().Find(dictionary);
        if (found == nullptr || found->entries.count(name) == 0)
            throw std::runtime_error(std::string("no entry ") + name);
        return found->entries.at(name);
    }
    vx::Host &host_;
};

// The module's core in this process, with every suite of its tables acquired
// from a live vxhost by the module's SuiteSet.
class ModuleCoreTest : public ::testing::Test, public InProcessModule, public HostAccess {
protected:
    // The host comes from InProcessModule, which stands before HostAccess in the list of bases and
    // is therefore constructed by the time its reference is taken.
    ModuleCoreTest() : HostAccess(host) {}

    void SetUp() override { AcquireSuites(); }
};

// The built module, loaded and started through vxhost as the application would.
class RealModuleTest : public ::testing::Test, public HostAccess {
protected:
    // HostAccess is a base and is set up before the member host exists. It just stores the
    // reference, so this is allowed, but it must not use the host in its constructor. The suites
    // are offered here so that they are in place when SetUp opens the module.
    RealModuleTest() : HostAccess(host), session(host) { vx::OfferAllSuites(host); }

    // Opening comes before startup, and a failed ASSERT here makes GoogleTest skip the test body.
    // TearDown still runs, which is why it asks for the session's state before shutting down.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
        ASSERT_EQ(session.Startup(), 0);
    }
    void TearDown() override {
        // Rules left by the test are dropped first; otherwise one could make a host call fail
        // during the shutdown.
        host.faults().Clear();
        if (session.state() == vx::ModuleSession::State::Running) session.Shutdown();
    }

    // The art reference goes in and comes out through art. It is written back on failure as well,
    // so a test can check that the module left it unchanged when it returned a code.
    VxErr GoLive(VxRef parameters, VxRef instanceInfo, VxArtRef *art) {
        VxGoLiveMessage message{};
        message.parameters = parameters;
        message.instanceInfo = instanceInfo;
        message.art = *art;
        const VxErr result = session.Send("VX Live Effect", "VX Live Effect Go Live", &message.d);
        *art = message.art;
        return result;
    }
    VxErr Interpolate(VxRef first, VxRef second, VxRef output, float fraction) {
        VxInterpolateParametersMessage message{};
        message.firstParameters = first;
        message.secondParameters = second;
        message.outputParameters = output;
        message.fraction = fraction;
        return session.Send("VX Live Effect", "VX Live Effect Interpolate Parameters", &message.d);
    }
    VxErr Scale(VxRef parameters, float factor, VxBool *changed) {
        VxScaleParametersMessage message{};
        message.parameters = parameters;
        message.scaleFactor = factor;
        // Starts at a value that is neither 0 nor 1, so a handler that doesn't set the flag can be
        // told from one that answers false.
        message.changed = -1;
        const VxErr result = session.Send("VX Live Effect", "VX Live Effect Scale Parameters", &message.d);
        *changed = message.changed;
        return result;
    }

    // The host is declared before the session that is built on it. Members are destroyed in
    // reverse order, so the session goes while its host still exists.
    vx::Host host;
    vx::ModuleSession session;
};

}  // namespace effect_test
