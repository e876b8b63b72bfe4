// A document that has run out of art references: the host says so as its own
// failure, the drawing is left as it was, and nothing is blamed on the module.
#include <cmath>

#include "core/host_codes.h"
#include "live_effect_fixture.h"

namespace {

struct FullCase {
    const char *name;
    int roomAfterAttach;  // arts the document may still make after the instance is attached
    VxErr expected;       // Go Live's code
};

class FullDocumentTest : public LiveEffectTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullDocumentTest, GoLiveAnswersTheHostsShortageAndLeavesTheDrawingAlone) {
    const FullCase &c = GetParam();
    uint32_t id = Attach(Rectangle(0, 0, 100, 50, "r"));
    SetInteger(Instance(id).parameters, "Shape", 0);
    doc().LimitArts(doc().LiveArtCount() + size_t(c.roomAfterAttach));
    const size_t live = doc().LiveArtCount();
    host.journal().Clear();

    EXPECT_EQ(instances().GoLive(session, id), c.expected);
    EXPECT_EQ(Instance(id).result, 0u);
    EXPECT_EQ(doc().LiveArtCount(), live) << "no working copy is left behind";
    EXPECT_EQ(doc().FindArt(doc().Root())->children, std::vector<VxArtRef>{Instance(id).display});
    EXPECT_TRUE(doc().FindArt(Instance(id).display)->children.empty());
    EXPECT_EQ(host.Shortage(), "the host has no more art references: all " + std::to_string(live + c.roomAfterAttach) +
                                   " are in use");
    EXPECT_TRUE(host.journal().Problems().empty()) << vx::FormatEntry(host.journal().Problems().front());
    ASSERT_EQ(instances().Reports().size(), 1u);
    EXPECT_NE(instances().Reports()[0].find(vx::CodeText(c.expected)), std::string::npos) << instances().Reports()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDocumentTest,
    testing::Values(
        // No room for the working group: the copy must not land in the drawing instead.
        FullCase{"NoWorkingGroup", 0, vx::kHostErrNoMemory},
        // Room for the working group and the copy, none for the module's new path: the
        // module passes the host's code on, and the refused NewArt is not its misuse.
        FullCase{"NoRoomForTheResult", 2, vx::kHostErrNoMemory}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LiveEffectTest, AttachToAFullDocumentLeavesTheArtInItsPlace) {
    const VxArtRef art = Rectangle(0, 0, 10, 10, "r");
    doc().LimitArts(doc().LiveArtCount());  // no room for the display group
    const size_t live = doc().LiveArtCount();
    uint32_t id = 0;
    const vx::Status status = instances().Attach(art, effect, &id);
    EXPECT_EQ(status.code, vx::kHostErrNoMemory);
    EXPECT_NE(status.problem.find("no more art references"), std::string::npos) << status.problem;
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(instances().All().empty());
    EXPECT_EQ(doc().LiveArtCount(), live);
    EXPECT_EQ(doc().FindArt(doc().Root())->children, std::vector<VxArtRef>{art});
    EXPECT_EQ(store().LiveDictionaries(), 0u);
}

}  // namespace
