// What the user is told when a request of the built module fails: host texts
// for the codes the host has words for, silence for the rest and for the
// silent codes, and one alert for a burst of the same error.
#include "support/module_session_fixture.h"

#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/live_effect_instances.h"
#include "suites/host_strings.h"

namespace vx {
namespace {

class ErrorReports : public ModuleSessionTest {
protected:
    void SetUp() override {
        ModuleSessionTest::SetUp();
        ASSERT_EQ(session.Startup(), 0);
        Document &doc = host.Get<Document>();
        std::vector<VxAnchor> corners;
        for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}}) {
            VxAnchor anchor{};
            anchor.p = anchor.in = anchor.out = VxPoint{x, y};
            anchor.corner = 1;
            corners.push_back(anchor);
        }
        VxArtRef art = doc.AddPath(doc.Root(), corners, true, doc.NewStyle(Document::NoPaint()));
        VxRef effect = records.liveEffects.Live() ? FirstEffect() : 0;
        ASSERT_TRUE(instances.Attach(art, effect, &id).ok());
        DictionaryStore &store = host.Get<DictionaryStore>();
        ASSERT_TRUE(store.Write(instances.Find(id)->parameters, store.KeyForName("Shape"), int32_t(0)).ok());
    }
    VxRef FirstEffect() {
        VxRef found = 0;
        records.liveEffects.ForEach([&](VxRef ref, const LiveEffectRecord &) { found = found ? found : ref; });
        return found;
    }
    // Go Live with the module's first host call failing with code.
    VxErr GoLiveFailingWith(VxErr code) {
        host.faults().Clear();
        host.faults().AddRule({"VX Art Suite", "GetArtBounds", FaultRule::Mode::Nth, 1, code});
        VxErr result = instances.GoLive(session, id);
        host.faults().Clear();
        return result;
    }
    std::vector<std::string> Alerts() const {
        std::vector<std::string> texts;
        for (const AlertRecord &alert : records.alerts) texts.push_back(alert.text);
        return texts;
    }

    PluginRecords &records = host.Get<PluginRecords>();
    LiveEffectInstances &instances = host.Get<LiveEffectInstances>();
    uint32_t id = 0;
};

TEST_F(ErrorReports, ACodeTheHostHasWordsForIsShownInTheHostsWords) {
    EXPECT_EQ(GoLiveFailingWith(108), 108);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], "There is not enough memory to complete the operation.");
}

TEST_F(ErrorReports, CodesWithoutAnyTextAndSilentCodesReachTheHostButNotTheUser) {
    for (VxErr code : {VX_FOURCC('F', 'A', 'L', 'T'), int32_t(900), int32_t(9), VX_FOURCC('S', 'T', 'O', 'P'),
                       VX_FOURCC('D', 'O', 'N', 'E'), int32_t(361)})
        EXPECT_EQ(GoLiveFailingWith(code), code) << CodeText(code);
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(ErrorReports, ABurstOfOneErrorIsShownOnceAndAnotherErrorInBetweenShowsItAgain) {
    // These calls follow each other within far less than the five seconds of the window.
    GoLiveFailingWith(108);
    GoLiveFailingWith(108);
    GoLiveFailingWith(108);
    EXPECT_EQ(Alerts().size(), 1u);
    GoLiveFailingWith(120);
    GoLiveFailingWith(108);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"There is not enough memory to complete the operation.",
                                                  "The folder could not be found.",
                                                  "There is not enough memory to complete the operation."}));
}

TEST_F(ErrorReports, ShowingAnAlertTakesTheHostsStringsOnlyForTheLengthOfTheReport) {
    // What Startup acquired and still holds: the suite set's suites.
    const size_t suiteSetHeld =
        Calls("Basic Suite", "AcquireHostSuite").size() - Calls("Basic Suite", "ReleaseHostSuite").size();
    ASSERT_GT(suiteSetHeld, 0u);
    GoLiveFailingWith(108);
    EXPECT_EQ(host.suites().AcquisitionCount("Lexa Host Init Suite", 1), 0);
    EXPECT_EQ(Calls("Basic Suite", "AcquireHostSuite").size(),
              Calls("Basic Suite", "ReleaseHostSuite").size() + suiteSetHeld)
        << "only the suite set's acquisitions stay held";
}

}  // namespace
}  // namespace vx
