// The art suite against the document: placements, disposal, reordering and
// the checks that keep a stale or misplaced reference from being followed.
#include <string>

#include "core/host_codes.h"
#include "document_fixture.h"

namespace {

using ArtTreeTest = DocumentTest;

// One row of the placement table. The group always starts as a, b, c, so a row needs just the
// reference to place against and the order that should result.
struct PlacementCase {
    const char *name;
    int16_t placement;
    int referenceIndex;              // which of the three paths a, b, c is the reference; -1: the group
    std::vector<int> expectedOrder;  // indices into {a, b, c}, 3 = the new art
};

// Combines the live host of DocumentTest with a PlacementCase parameter, so each row runs as its
// own test on its own document.
class NewArtPlacementTest : public DocumentTest, public ::testing::WithParamInterface<PlacementCase> {};

// Builds a group of three paths, adds a fourth through the suite, then compares the whole child
// list, which also shows that the existing paths kept their order among themselves.
TEST_P(NewArtPlacementTest, PutsTheNewArtWhereThePlacementSays) {
    const PlacementCase &c = GetParam();
    VxArtRef group = doc().AddGroup(0);
    VxArtRef paths[3];
    for (VxArtRef &p : paths) p = doc().AddPath(group, {}, false);
    // The inside placements take the group itself as reference, and the above and below placements
    // take one of its children.
    VxArtRef reference = c.referenceIndex < 0 ? group : paths[c.referenceIndex];

    VxArtRef made = 0;
    ASSERT_EQ(art->NewArt(kVxArtTypePath, c.placement, reference, &made), 0);

    std::vector<VxArtRef> expected;
    // Turns indices into references now that the new art has one. For AboveMiddle, {0, 1, 3, 2}
    // becomes a, b, made, c: the new art lands right after b, because paint order runs from bottom
    // to top.
    for (int i : c.expectedOrder) expected.push_back(i == 3 ? made : paths[i]);
    EXPECT_EQ(Children(group), expected);
    // The parent is read separately from the child list, since the link upwards must agree with
    // the links downwards.
    VxArtRef parent = 0;
    ASSERT_EQ(art->GetParent(made, &parent), 0);
    EXPECT_EQ(parent, group);
}

// The last argument names each test after its row, so a failure reads as AboveMiddle and not as a
// number.
INSTANTIATE_TEST_SUITE_P(Placements, NewArtPlacementTest,
                         ::testing::Values(PlacementCase{"AboveMiddle", kVxPlaceAbove, 1, {0, 1, 3, 2}},
                                           PlacementCase{"AboveLast", kVxPlaceAbove, 2, {0, 1, 2, 3}},
                                           PlacementCase{"BelowMiddle", kVxPlaceBelow, 1, {0, 3, 1, 2}},
                                           PlacementCase{"BelowFirst", kVxPlaceBelow, 0, {3, 0, 1, 2}},
                                           PlacementCase{"InsideOnTop", kVxPlaceInsideOnTop, -1, {0, 1, 2, 3}},
                                           PlacementCase{"InsideOnBottom", kVxPlaceInsideOnBottom, -1, {3, 0, 1, 2}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ArtTreeTest, NewArtHasTheTypeAskedForAndNothingElse) {
    for (int16_t type : {int16_t(kVxArtTypeGroup), int16_t(kVxArtTypePath)}) {
        VxArtRef made = 0;
        ASSERT_EQ(art->NewArt(type, kVxPlaceInsideOnTop, doc().Root(), &made), 0);
        int16_t got = 0;
        ASSERT_EQ(art->GetArtType(made, &got), 0);
        EXPECT_EQ(got, type);
        // Starts at a value that is no answer, so the 0 below proves that a new art has no style
        // and that the call wrote its result.
        VxArtStyleRef s = 123;
        ASSERT_EQ(style->GetArtStyle(made, &s), 0);
        EXPECT_EQ(s, 0u);
        VxRect bounds{};
        ASSERT_EQ(art->GetArtBounds(made, 0, 0, &bounds), 0);
        // Art without any geometry answers an inverted rectangle, left greater than right, which
        // is how empty bounds differ from those of a single point.
        EXPECT_GT(bounds.left, bounds.right);
    }
}

TEST_F(ArtTreeTest, NewArtRefusesWhatCannotBeDone) {
    // A path with an anchor serves as the reference that is live and of the right kind, so the
    // rows using it fail for their placement alone.
    VxArtRef pathArt = doc().AddPath(0, {Corner(0, 0)}, false);
    struct Case {
        const char *what;
        int16_t type, placement;
        VxArtRef reference;
        VxErr code;
    } cases[] = {
        {"opaque art cannot be made", kVxArtTypeOpaque, kVxPlaceInsideOnTop, 0, vx::kHostErrBadArgument},
        {"unknown type", 7, kVxPlaceInsideOnTop, 0, vx::kHostErrBadArgument},
        {"placement 0", kVxArtTypePath, 0, pathArt, vx::kHostErrBadArgument},
        {"placement 5", kVxArtTypePath, 5, pathArt, vx::kHostErrBadArgument},
        {"inside a path", kVxArtTypePath, kVxPlaceInsideOnTop, pathArt, vx::kHostErrBadArgument},
        {"beside the root", kVxArtTypePath, kVxPlaceAbove, doc().Root(), vx::kHostErrBadArgument},
        {"beside nothing", kVxArtTypePath, kVxPlaceBelow, 0, vx::kHostErrBadReference},
        {"a dictionary as reference", kVxArtTypePath, kVxPlaceBelow, store().NewDictionary(), vx::kHostErrWrongKind},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each row, so that an art made and then left behind by a refused call
        // would show in the count.
        size_t before = doc().LiveArtCount();
        VxArtRef made = 77;
        EXPECT_EQ(art->NewArt(c.type, c.placement, c.reference, &made), c.code);
        // A refused call must not touch the caller's variable, so it still holds the 77 it was
        // given.
        EXPECT_EQ(made, 77u);
        EXPECT_EQ(doc().LiveArtCount(), before);
        ASSERT_FALSE(host.journal().Problems().empty());
        EXPECT_FALSE(host.journal().Problems().back().problem.empty());
    }
    // A null result pointer is refused even though the type, the placement and the reference are
    // acceptable.
    EXPECT_EQ(art->NewArt(kVxArtTypePath, kVxPlaceInsideOnTop, 0, nullptr), vx::kHostErrBadArgument);
}

TEST_F(ArtTreeTest, InsidePlacementWithoutReferenceMeansTheDrawing) {
    VxArtRef made = 0;
    // With an inside placement reference 0 stands for the root, whereas with a placement beside
    // something it is refused, as the table above shows.
    ASSERT_EQ(art->NewArt(kVxArtTypeGroup, kVxPlaceInsideOnTop, 0, &made), 0);
    VxArtRef parent = 0;
    ASSERT_EQ(art->GetParent(made, &parent), 0);
    EXPECT_EQ(parent, doc().Root());
    ASSERT_EQ(art->GetParent(doc().Root(), &parent), 0);
    // The root has no parent, and that is a successful answer of 0 and not an error. A walk
    // upwards can therefore stop at 0.
    EXPECT_EQ(parent, 0u);
}

// The middle one of three children is disposed together with its own child, so the test covers
// both the closing of the gap between siblings and the fate of references deeper in the subtree.
TEST_F(ArtTreeTest, DisposeRemovesTheSubtreeAndEveryReferenceGoesStale) {
    VxArtRef outer = doc().AddGroup(0);
    VxArtRef before = doc().AddPath(outer, {}, false);
    VxArtRef inner = doc().AddGroup(outer);
    VxArtRef deep = doc().AddPath(inner, {Corner(1, 1)}, false);
    VxArtRef after = doc().AddPath(outer, {}, false);
    size_t live = doc().LiveArtCount();

    ASSERT_EQ(art->DisposeArt(inner), 0);
    // Two arts go, inner and the path deep within it, though DisposeArt was given one reference.
    EXPECT_EQ(doc().LiveArtCount(), live - 2);
    EXPECT_EQ(Children(outer), (std::vector<VxArtRef>{before, after}));

    int16_t type = 0;
    VxArtRef any = 0;
    VxRect bounds{};
    EXPECT_EQ(art->GetArtType(inner, &type), vx::kHostErrStaleReference);
    EXPECT_EQ(art->GetArtType(deep, &type), vx::kHostErrStaleReference);
    EXPECT_EQ(art->GetFirstChild(inner, &any), vx::kHostErrStaleReference);
    EXPECT_EQ(art->GetArtBounds(deep, 0, 0, &bounds), vx::kHostErrStaleReference);
    // Disposing twice is answered as stale and does no harm to the siblings that remain.
    EXPECT_EQ(art->DisposeArt(inner), vx::kHostErrStaleReference);
    EXPECT_EQ(path->SetPathClosed(deep, 1), vx::kHostErrStaleReference);
    VxArtRef made = 0;
    // A stale reference is also refused where it merely says where to put new art.
    EXPECT_EQ(art->NewArt(kVxArtTypePath, kVxPlaceBelow, deep, &made), vx::kHostErrStaleReference);
    auto problems = host.journal().Problems();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.back().problem.find("stale"), std::string::npos) << problems.back().problem;

    // A slot reused by new art does not revive the old reference.
    VxArtRef reused = doc().AddPath(0, {}, false);
    // References must differ even when storage is used again, otherwise an old reference would
    // silently reach the new art.
    EXPECT_NE(reused, inner);
    EXPECT_EQ(art->GetArtType(inner, &type), vx::kHostErrStaleReference);
}

TEST_F(ArtTreeTest, TheRootCannotBeDisposedOrMoved) {
    VxArtRef g = doc().AddGroup(0);
    EXPECT_EQ(art->DisposeArt(doc().Root()), vx::kHostErrBadState);
    // The target group is live and the placement is valid, so it is the moving of the root itself
    // that is refused.
    EXPECT_EQ(art->ReorderArt(doc().Root(), kVxPlaceInsideOnTop, g), vx::kHostErrBadState);
    EXPECT_TRUE(doc().IsLive(doc().Root()));
}

// Moves b into a, then about within a, then out again, and checks both the list it leaves and the
// list it joins.
TEST_F(ArtTreeTest, ReorderMovesArtWithItsSubtree) {
    VxArtRef a = doc().AddGroup(0);
    VxArtRef b = doc().AddGroup(0);
    VxArtRef child = doc().AddPath(a, {}, false);
    VxArtRef grandchild = doc().AddPath(b, {}, false);

    ASSERT_EQ(art->ReorderArt(b, kVxPlaceInsideOnTop, a), 0);
    EXPECT_EQ(Children(a), (std::vector<VxArtRef>{child, b}));
    EXPECT_EQ(Children(doc().Root()), (std::vector<VxArtRef>{a}));
    EXPECT_EQ(Children(b), (std::vector<VxArtRef>{grandchild}));

    // A move within one parent takes the art out and puts it back in, so b must appear once, now
    // before child.
    ASSERT_EQ(art->ReorderArt(b, kVxPlaceBelow, child), 0);
    EXPECT_EQ(Children(a), (std::vector<VxArtRef>{b, child}));
    // The reference here is the parent b is leaving, so b becomes a sibling of a and a keeps its
    // other child.
    ASSERT_EQ(art->ReorderArt(b, kVxPlaceAbove, a), 0);
    EXPECT_EQ(Children(doc().Root()), (std::vector<VxArtRef>{a, b}));
    EXPECT_EQ(Children(a), (std::vector<VxArtRef>{child}));
}

// Placing a group inside its own subtree would cut it off from the root and make a loop that no
// walk over the tree could finish.
TEST_F(ArtTreeTest, ReorderRefusesACycleAndLeavesTheTreeAlone) {
    VxArtRef a = doc().AddGroup(0);
    VxArtRef inner = doc().AddGroup(a);
    EXPECT_EQ(art->ReorderArt(a, kVxPlaceInsideOnTop, inner), vx::kHostErrBadArgument);
    // The shortest loop is a group placed inside itself, which needs refusing as much as the
    // longer one through inner.
    EXPECT_EQ(art->ReorderArt(a, kVxPlaceInsideOnTop, a), vx::kHostErrBadArgument);
    // Here the target would be fine and the placement number is not, so nothing moves for that
    // reason either.
    EXPECT_EQ(art->ReorderArt(a, 9, doc().Root()), vx::kHostErrBadArgument);
    EXPECT_EQ(Children(doc().Root()), (std::vector<VxArtRef>{a}));
    EXPECT_EQ(Children(a), (std::vector<VxArtRef>{inner}));
}

TEST_F(ArtTreeTest, CopyIsDeepAndIndependent) {
    VxArtStyleRef s = doc().NewStyle(vx::Document::NoPaint());
    VxArtRef g = doc().AddGroup(0, "g1");
    VxArtRef p = doc().AddPath(g, {Corner(0, 0), Corner(4, 2)}, true, s, "p1");
    VxArtRef copy = 0;
    // Copy is called on the document directly, with the group as both source and reference, so the
    // copy becomes its next sibling.
    ASSERT_TRUE(doc().Copy(g, vx::Placement::Above, g, &copy).ok());
    auto copied = Children(copy);
    ASSERT_EQ(copied.size(), 1u);
    // A child of the copy has a reference of its own. Were it shared, disposing the copy would
    // take the original path with it.
    EXPECT_NE(copied[0], p);
    const vx::Art *pc = doc().FindArt(copied[0]);
    EXPECT_EQ(pc->anchors.size(), 2u);
    EXPECT_TRUE(pc->closed);
    // The style reference is carried over as it is, so the copy and the original share one style
    // record.
    EXPECT_EQ(pc->style, s);
    EXPECT_EQ(pc->name, "p1");
    ASSERT_EQ(art->DisposeArt(copy), 0);
    EXPECT_TRUE(doc().IsLive(p));
    EXPECT_EQ(doc().FindArt(p)->anchors.size(), 2u);
}

// A rule for any operation of the art suite makes both NewArt and DisposeArt answer the rule's own
// code, and the tree must look as if neither had been called.
TEST_F(ArtTreeTest, InjectedFaultsAnswerTheCodeAndChangeNothing) {
    VxArtRef g = doc().AddGroup(0);
    vx::FaultRule rule;
    rule.suite = kVxArtSuite;
    rule.operation = "*";
    rule.code = VX_FOURCC('T', 'E', 'S', 'T');
    host.faults().AddRule(rule);
    VxArtRef made = 0;
    EXPECT_EQ(art->NewArt(kVxArtTypePath, kVxPlaceInsideOnTop, g, &made), VX_FOURCC('T', 'E', 'S', 'T'));
    EXPECT_EQ(art->DisposeArt(g), VX_FOURCC('T', 'E', 'S', 'T'));
    // The rules are cleared before the state is examined, and the checks below ask the document
    // directly.
    host.faults().Clear();
    EXPECT_TRUE(doc().IsLive(g));
    EXPECT_TRUE(doc().FindArt(g)->children.empty());
    ASSERT_FALSE(host.journal().Entries().empty());
}

}  // namespace
