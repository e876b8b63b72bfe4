// Live-effect instances driven through the real module: Go Live results
// kept or refused, scaling with Scale Parameters or "ScaleFactorString",
// blends through Interpolate Parameters, and parameter contexts.
#include <cmath>
#include <cstring>

#include "core/host_codes.h"
#include "document/json_report.h"
#include "host/live_effect_suite.h"
#include "live_effect_fixture.h"

namespace {

// Drives live-effect instances through the loaded module and checks what is left in the document,
// the dictionaries, the host's journal and the report. A test attaches artwork, writes parameters
// into the instance's dictionary, then calls GoLive, Scale or Blend and compares the outline with
// numbers worked out by hand. Many of those numbers rest on the module's defaults, which apply
// when an entry is not written: 18 points added on each side, and an absolute width of 36. The
// later tests hold the streamed report against the tree report and against exact text.
constexpr VxErr kTestFault = VX_FOURCC('T', 'E', 'S', 'T');
// What the module answers for a stored kind that is no kind.
constexpr VxErr kModuleRefusesTheKind = VX_FOURCC('P', 'A', 'R', 'M');

TEST_F(LiveEffectTest, GoLiveResultIsKeptAndTheSourceIsUntouched) {
    VxArtRef art = Rectangle(0, 0, 100, 50, "r1");
    uint32_t id = Attach(art);
    SetInteger(Instance(id).parameters, "Shape", 0);

    ASSERT_EQ(instances().GoLive(session, id), 0);
    // Only Shape is written, so the default 18 is added on each side: 0 - 18 = -18, 100 + 18 = 118
    // and 50 + 18 = 68. The points run from the lower left corner to the right, up and back, as in
    // Rectangle.
    EXPECT_EQ(ResultPoints(id), (Points{{-18, -18}, {118, -18}, {118, 68}, {-18, 68}}));
    // The module worked on a copy: the source still has its own anchors and is not drawn.
    EXPECT_EQ(Instance(id).source, art);
    EXPECT_EQ(doc().FindArt(art)->anchors[1].p.x, 100.0f);
    // The top of the source's tree is no longer the root, which is how a source kept outside the
    // drawing shows.
    EXPECT_NE(doc().TopOf(art), doc().Root());
    // The result is drawn in the source's old place, inside the instance's display group.
    VxArtRef parent = doc().FindArt(Instance(id).result)->parent;
    EXPECT_EQ(parent, Instance(id).display);
    // The display group is the root's only child, so the source has left the drawing and the
    // result did not land beside the group.
    EXPECT_EQ(doc().FindArt(doc().Root())->children, std::vector<VxArtRef>{Instance(id).display});
    EXPECT_TRUE(instances().Reports().empty());
}

// Runs the effect twice with different kinds, a rectangle and then an ellipse. Each result is a
// single path, which is what lets the art counts before and after be compared directly.
TEST_F(LiveEffectTest, RerunReplacesThePreviousResultAndLeavesNoWorkingCopies) {
    uint32_t id = Attach(Rectangle(0, 0, 100, 50));
    SetInteger(Instance(id).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, id), 0);
    VxArtRef first = Instance(id).result;
    // Counted once a first result exists. The second run trades one path for another, so a working
    // copy left alive would raise this number.
    size_t live = doc().LiveArtCount();
    SetInteger(Instance(id).parameters, "Shape", 2);
    ASSERT_EQ(instances().GoLive(session, id), 0);
    // The old reference must be dead, not merely out of the display group.
    EXPECT_FALSE(doc().IsLive(first));
    EXPECT_EQ(doc().LiveArtCount(), live);
    EXPECT_EQ(doc().FindArt(Instance(id).display)->children, std::vector<VxArtRef>{Instance(id).result});
}

// One way to make a second Go Live fail, either by a fault injected into a suite operation or by a
// stored kind the module refuses.
struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    const char *suite;      // fault injected into this operation; null: none
    const char *operation;
    int32_t shape;          // the kind written before the failing run
    // Expected from GoLive itself, in the instance's lastCode and as text in the report.
    VxErr expected;
};

class FailingGoLiveTest : public LiveEffectTest, public ::testing::WithParamInterface<FailureCase> {};

// Makes one good result first, then breaks the next run and checks that the good one survives
// unchanged. The points are saved along with the reference, since a failed run could also spoil
// the path while keeping it alive.
TEST_P(FailingGoLiveTest, KeepsThePreviousResultAndReportsTheInstanceAndCode) {
    const FailureCase &c = GetParam();
    uint32_t id = Attach(Rectangle(0, 0, 100, 50, "r1"));
    SetInteger(Instance(id).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, id), 0);
    const VxArtRef kept = Instance(id).result;
    const Points keptPoints = ResultPoints(id);

    SetInteger(Instance(id).parameters, "Shape", c.shape);
    // The rule is added only after the first Go Live has succeeded; earlier it would leave no
    // previous result to keep. A case without a suite adds no rule and relies on its shape alone.
    if (c.suite) {
        vx::FaultRule rule;
        rule.suite = c.suite;
        rule.operation = c.operation;
        rule.code = kTestFault;
        host.faults().AddRule(rule);
    }
    EXPECT_EQ(instances().GoLive(session, id), c.expected);
    // Cleared at once, so that the checks below and the module's shutdown in TearDown run without
    // the injected fault.
    host.faults().Clear();

    EXPECT_EQ(Instance(id).result, kept);
    EXPECT_TRUE(doc().IsLive(kept));
    EXPECT_EQ(ResultPoints(id), keptPoints);
    EXPECT_EQ(Instance(id).lastCode, c.expected);
    // Exactly one report: the successful first run adds none, and the failing run adds a single
    // line.
    ASSERT_EQ(instances().Reports().size(), 1u);
    const std::string &report = instances().Reports()[0];
    // The first instance attached in a fresh host has id 1, and the art's name follows in
    // brackets.
    EXPECT_NE(report.find("instance 1 (r1)"), std::string::npos) << report;
    EXPECT_NE(report.find(vx::CodeText(c.expected)), std::string::npos) << report;
    EXPECT_NE(report.find("previous result stays"), std::string::npos) << report;
    // Nothing of the failed run is left behind in the display group.
    EXPECT_EQ(doc().FindArt(Instance(id).display)->children, std::vector<VxArtRef>{kept});
}

// Each fault is paired with a shape whose run calls that operation; with another shape the fault
// might never fire and the run would succeed. Kinds 0, 1 and 2 are drawn by the module, so 3 is
// the first value past them and needs no fault.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingGoLiveTest,
    ::testing::Values(FailureCase{"SetPathSegments", kVxPathSuite, "SetPathSegments", 0, kTestFault},
                      FailureCase{"NewArt", kVxArtSuite, "NewArt", 2, kTestFault},
                      FailureCase{"GetArtBounds", kVxArtSuite, "GetArtBounds", 1, kTestFault},
                      FailureCase{"UnknownShape", nullptr, nullptr, 3, kModuleRefusesTheKind}),
    [](const auto &info) { return std::string(info.param.name); });

// With no earlier result to fall back on, the instance keeps 0 as its result and an empty display
// group. The instance itself stays attached, so the report still lists it, with the failing code
// and a null result.
TEST_F(LiveEffectTest, AFirstGoLiveThatFailsLeavesNoResult) {
    uint32_t id = Attach(Rectangle(0, 0, 10, 10, "r1"));
    SetInteger(Instance(id).parameters, "Shape", 7);
    EXPECT_EQ(instances().GoLive(session, id), kModuleRefusesTheKind);
    EXPECT_EQ(Instance(id).result, 0u);
    EXPECT_TRUE(doc().FindArt(Instance(id).display)->children.empty());
    ASSERT_EQ(instances().Reports().size(), 1u);
    EXPECT_NE(instances().Reports()[0].find("no result yet"), std::string::npos);
    nlohmann::json object = vx::BuildReport(doc(), store(), instances())["objects"][0];
    EXPECT_EQ(object["code"], kModuleRefusesTheKind);
    EXPECT_TRUE(object["result"].is_null());
}

// Three refusals: the source now lies outside the drawing, the display group already stands for an
// instance, and the root is no artwork to carry an effect.
TEST_F(LiveEffectTest, AttachRefusesArtOutsideTheDrawingOrAlreadyCarryingAnEffect) {
    uint32_t id = Attach(Rectangle(0, 0, 10, 10));
    uint32_t other = 0;
    EXPECT_EQ(instances().Attach(Instance(id).source, effect, &other).code, vx::kHostErrBadArgument);
    EXPECT_EQ(instances().Attach(Instance(id).display, effect, &other).code, vx::kHostErrBadArgument);
    EXPECT_EQ(instances().Attach(doc().Root(), effect, &other).code, vx::kHostErrBadArgument);
    // Starts at 0, so an id written by a refused call would show here.
    EXPECT_EQ(other, 0u);
}

// Scaling with Scale Parameters and scaling that only records "ScaleFactorString" must draw the same outline.
struct ScaleCase {
    // Used as the end of the test's name, under the same limits as in FailureCase.
    const char *name;
    bool scaleParameters;
    // NaN when the entry must stay absent, because that way of scaling leaves the parameters
    // alone.
    float expectedAbsWidth;    // in the parameters after scaling
    float expectedScaleFactor; // in the instance info; NaN for none
};

// Runs the same body once for each way of scaling, so both are held to one expected outline.
class ScaleTest : public LiveEffectTest, public ::testing::WithParamInterface<ScaleCase> {};

// Scales by 2 and checks the source, its stroke, the dictionaries and the redrawn outline. What
// differs between the cases is where the factor ends up: in the parameters or in the instance
// info, but not in both.
TEST_P(ScaleTest, ScalesSourceAndStrokeAndTheOutlineFollows) {
    const ScaleCase &c = GetParam();
    VxPaint paint = vx::Document::NoPaint();
    paint.strokeOn = 1;
    paint.stroke.kind = kVxColorGray;
    paint.strokeWidth = 3;
    VxArtStyleRef shared = doc().NewStyle(paint);
    // Shares the style with the instance's source. Scaling the stroke by editing the shared style
    // in place would change this rectangle too.
    VxArtRef neighbour = Rectangle(500, 500, 510, 510, "n", shared);
    uint32_t id = Attach(Rectangle(0, 0, 100, 50, "r1", shared));
    SetInteger(Instance(id).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, id), 0);

    vx::ScaleOptions options;
    options.scaleParameters = c.scaleParameters;
    ASSERT_EQ(instances().Scale(session, id, 2.0f, options), 0);

    // About the centre (50, 25): the source now spans -50..150 by -25..75.
    VxRect source{};
    // The options name no point, so the scale is about the centre of the source. For the left edge
    // that gives 50 + (0 - 50) * 2 = -50.
    ASSERT_TRUE(doc().Bounds(Instance(id).source, &source).ok());
    EXPECT_EQ(source.left, -50.0f);
    EXPECT_EQ(source.right, 150.0f);
    EXPECT_EQ(source.bottom, -25.0f);
    EXPECT_EQ(source.top, 75.0f);
    // The stroke scales with the path, 3 * 2 = 6, in a style looked up through the source again
    // because its style reference may have changed.
    EXPECT_EQ(doc().FindStyle(doc().FindArt(Instance(id).source)->style)->paint.strokeWidth, 6.0f);
    EXPECT_EQ(doc().FindStyle(doc().FindArt(neighbour)->style)->paint.strokeWidth, 3.0f);  // shared style untouched

    const float absWidth = Real(Instance(id).parameters, "AbsWidth");
    // NaN compares unequal to everything, itself included, so an expected absence needs isnan
    // instead of EXPECT_EQ.
    if (std::isnan(c.expectedAbsWidth)) {
        EXPECT_TRUE(std::isnan(absWidth));
    } else {
        EXPECT_EQ(absWidth, c.expectedAbsWidth);
    }
    const float factor = Real(Instance(id).instanceInfo, "ScaleFactorString");
    if (std::isnan(c.expectedScaleFactor)) {
        EXPECT_TRUE(std::isnan(factor));
    } else {
        EXPECT_EQ(factor, c.expectedScaleFactor);
    }
    // Widened by 2 x 36 on each axis, whichever way the scale reached the effect (never twice).
    EXPECT_EQ(ResultPoints(id), (Points{{-86, -61}, {186, -61}, {186, 111}, {-86, 111}}));
}

// The first case doubles the default width, 36 * 2 = 72, and records no factor. The second leaves
// AbsWidth unwritten and records 2. Both add 18 * 2 = 36 on each side of the scaled source, so the
// left edge is -50 - 36 = -86 and the top is 75 + 36 = 111. Applying the factor both ways would
// add 72 instead.
INSTANTIATE_TEST_SUITE_P(Ways, ScaleTest,
                         ::testing::Values(ScaleCase{"WithScaleParameters", true, 72.0f, NAN},
                                           ScaleCase{"WithScaleFactorString", false, NAN, 2.0f}),
                         [](const auto &info) { return std::string(info.param.name); });

// Factors that the parameters did not take up build on the one already recorded: 2 * 1.5 = 3.
// Overwriting the entry would leave 1.5 and lose the first scaling.
TEST_F(LiveEffectTest, UnabsorbedScalesMultiply) {
    uint32_t id = Attach(Rectangle(0, 0, 100, 50));
    SetInteger(Instance(id).parameters, "Shape", 0);
    vx::ScaleOptions options;
    options.scaleParameters = false;
    ASSERT_EQ(instances().Scale(session, id, 2.0f, options), 0);
    ASSERT_EQ(instances().Scale(session, id, 1.5f, options), 0);
    EXPECT_EQ(Real(Instance(id).instanceInfo, "ScaleFactorString"), 3.0f);
    // A factor of 0 is refused before anything is recorded; multiplied in, it would wipe out the 3
    // for good.
    EXPECT_EQ(instances().Scale(session, id, 0.0f, options), vx::kHostErrBadArgument);
    EXPECT_EQ(Real(Instance(id).instanceInfo, "ScaleFactorString"), 3.0f);
}

// Uses the default options, which scale through the parameters, and counts the calls made into the
// module's entry point.
TEST_F(LiveEffectTest, ScaleParametersIsSentWithTheFactor) {
    uint32_t id = Attach(Rectangle(0, 0, 100, 50));
    SetInteger(Instance(id).parameters, "Shape", 1);
    SetReal(Instance(id).parameters, "CornerRadius", 4.0f);
    // Taken just before Scale, because loading, starting and attaching may already have called the
    // module.
    size_t before = host.journal().Count("Module", "main");
    ASSERT_EQ(instances().Scale(session, id, 0.5f), 0);
    EXPECT_EQ(host.journal().Count("Module", "main"), before + 2);  // Scale Parameters, then Go Live
    // The written radius is halved, 4 * 0.5 = 2. RelWidth was never written, so its default of 18
    // is halved and stored as 9: scaling turns a default into an explicit entry.
    EXPECT_EQ(Real(Instance(id).parameters, "CornerRadius"), 2.0f);
    EXPECT_EQ(Real(Instance(id).parameters, "RelWidth"), 9.0f);
}

// Blends two rectangles 200 points apart in three steps. Neither end has been made live
// beforehand, so Blend works from sources and parameters and runs the effect for the steps itself.
TEST_F(LiveEffectTest, BlendStepsTakeInterpolatedParametersAndBlendedSources) {
    uint32_t a = Attach(Rectangle(0, 0, 100, 50, "a"));
    uint32_t b = Attach(Rectangle(200, 0, 300, 50, "b"));
    // Only the width differs between the two ends. With Absolute set, the outline has the given
    // size around the source's centre instead of growing from the source.
    for (auto [id, width] : {std::pair{a, 36.0f}, std::pair{b, 100.0f}}) {
        SetInteger(Instance(id).parameters, "Shape", 0);
        SetReal(Instance(id).parameters, "Absolute", 1.0f);
        SetReal(Instance(id).parameters, "AbsWidth", width);
        SetReal(Instance(id).parameters, "AbsHeight", 20.0f);
    }
    std::vector<uint32_t> steps;
    ASSERT_EQ(instances().Blend(session, a, b, 3, &steps), 0);
    ASSERT_EQ(steps.size(), 3u);
    const float expectedWidth[] = {52, 68, 84};  // 36 + (100 - 36) * k / 4
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        const vx::LiveEffectInstance &step = Instance(steps[k]);
        EXPECT_EQ(Real(step.parameters, "AbsWidth"), expectedWidth[k]);
        // Step k sits k / 4 of the way from centre 50 to centre 250. For the first step the centre
        // is 100 and half the width is 26, so the outline spans 74 to 126.
        const float centre = 50.0f + 200.0f * float(k + 1) / 4.0f;
        const float half = expectedWidth[k] / 2;
        // The height of 20 is equal at both ends and the centre stays at 25, hence 15 and 35 in
        // each step.
        EXPECT_EQ(ResultPoints(steps[k]), (Points{{centre - half, 15}, {centre + half, 15}, {centre + half, 35},
                                                  {centre - half, 35}}));
    }
    // The steps are drawn between the two, in order.
    std::vector<VxArtRef> expectedOrder = {Instance(a).display, Instance(steps[0]).display,
                                           Instance(steps[1]).display, Instance(steps[2]).display,
                                           Instance(b).display};
    // The root's children are compared as a whole, so a step placed above b or left out of the
    // drawing fails here.
    EXPECT_EQ(doc().FindArt(doc().Root())->children, expectedOrder);
}

// One end is a group holding a triangle and the other a four-cornered path, so their anchors
// cannot be paired. The step's source is then a plain closed rectangle whose edges lie between the
// two bounding boxes.
TEST_F(LiveEffectTest, BlendOfDifferentStructuresUsesBlendedBounds) {
    VxArtRef group = doc().AddGroup(0, "g");
    doc().AddPath(group, {Corner(0, 0), Corner(100, 0), Corner(100, 100)}, true);
    uint32_t a = Attach(group);
    uint32_t b = Attach(Rectangle(200, 50, 400, 150, "b"));
    std::vector<uint32_t> steps;
    ASSERT_EQ(instances().Blend(session, a, b, 1, &steps), 0);
    const vx::Art *source = doc().FindArt(Instance(steps[0]).source);
    ASSERT_EQ(source->type, vx::ArtType::Path);
    EXPECT_TRUE(source->closed);
    ASSERT_EQ(source->anchors.size(), 4u);
    EXPECT_EQ(source->anchors[0].p.x, 100.0f);  // left halfway from 0 to 200
    EXPECT_EQ(source->anchors[0].p.y, 25.0f);   // bottom halfway from 0 to 50
    // Anchor 2 is the upper right corner: (100 + 400) / 2 = 250 across and (100 + 150) / 2 = 125
    // up.
    EXPECT_EQ(source->anchors[2].p.x, 250.0f);
    EXPECT_EQ(source->anchors[2].p.y, 125.0f);
}

// An instance blended with itself, an id that does not exist and a count of no steps are all
// refused. The final count of two instances shows that no step was attached on the way.
TEST_F(LiveEffectTest, BlendRefusesNonsense) {
    uint32_t a = Attach(Rectangle(0, 0, 1, 1));
    EXPECT_EQ(instances().Blend(session, a, a, 2, nullptr), vx::kHostErrBadArgument);
    EXPECT_EQ(instances().Blend(session, a, 99, 2, nullptr), vx::kHostErrBadArgument);
    uint32_t b = Attach(Rectangle(5, 5, 6, 6));
    EXPECT_EQ(instances().Blend(session, a, b, 0, nullptr), vx::kHostErrBadArgument);
    EXPECT_EQ(instances().All().size(), 2u);
}

TEST_F(LiveEffectTest, ParameterContextKnowsItsMenuItemAndApplyRerunsGoLive) {
    // The context is used through the function table the host offers to modules, not through the
    // C++ classes. The cast holds only as long as the table type matches the suite name and
    // version asked for.
    auto *suite = static_cast<const VxLiveEffectSuite *>(
        host.suites().Table(kVxLiveEffectSuite, kVxLiveEffectSuiteVersion));
    ASSERT_NE(suite, nullptr);
    uint32_t id = Attach(Rectangle(0, 0, 100, 50));
    SetInteger(Instance(id).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, id), 0);

    VxParameterContext context = instances().NewParameterContext(session, id, menuItems[2]);
    // This call returns the menu item itself and no error code, so its outcome can be read only
    // from the journal. The last entry must be looked at before another suite call is made.
    EXPECT_EQ(suite->MenuItemOfContext(context), menuItems[2]);
    EXPECT_EQ(host.journal().Entries().back().result, 0);

    SetInteger(Instance(id).parameters, "Shape", 2);
    // The new Shape takes effect through the context alone: applying the change reruns Go Live for
    // the instance the context was made for.
    ASSERT_EQ(suite->ApplyParameterChange(context), 0);
    EXPECT_EQ(instances().AppliedChanges(), 1);
    const vx::Art *result = doc().FindArt(Instance(id).result);
    ASSERT_EQ(result->anchors.size(), 4u);
    // The earlier rectangle had four anchors as well, so the count proves nothing; the cleared
    // corner flag tells the ellipse apart.
    EXPECT_EQ(result->anchors[0].corner, 0);  // an ellipse now

    // A failing recomputation is the answer of the request.
    SetInteger(Instance(id).parameters, "Shape", 9);
    EXPECT_EQ(suite->ApplyParameterChange(context), kModuleRefusesTheKind);

    // After disposal the reference is stale, while 0 never named anything and gets the
    // bad-reference code. The lookup answers 0 for both, which is why the journal is checked after
    // each.
    instances().DisposeParameterContext(context);
    EXPECT_EQ(suite->MenuItemOfContext(context), 0u);
    EXPECT_EQ(host.journal().Entries().back().result, vx::kHostErrStaleReference);
    EXPECT_EQ(suite->ApplyParameterChange(context), vx::kHostErrStaleReference);
    EXPECT_EQ(suite->MenuItemOfContext(0), 0u);
    EXPECT_EQ(host.journal().Entries().back().result, vx::kHostErrBadReference);
}

TEST_F(LiveEffectTest, ReportDescribesEachInstanceInDocumentCoordinates) {
    VxPaint paint = vx::Document::NoPaint();
    paint.fillOn = 1;
    paint.fill.kind = kVxColorRGB;
    // With the fill switched on, the result reports painted as true; paths built without a style
    // report false.
    uint32_t id = Attach(Rectangle(0, 0, 100, 50, "r1", doc().NewStyle(paint)));
    SetInteger(Instance(id).parameters, "Shape", 0);
    SetReal(Instance(id).parameters, "RelWidth", 0.1f);
    ASSERT_EQ(instances().GoLive(session, id), 0);

    // The report goes through its text form and back, so the checks cover what a reader of the
    // text would get.
    nlohmann::json report = nlohmann::json::parse(vx::ReportText(vx::BuildReport(doc(), store(), instances())));
    ASSERT_EQ(report["objects"].size(), 1u);
    const nlohmann::json &object = report["objects"][0];
    EXPECT_EQ(object["id"], "r1");
    EXPECT_EQ(object["code"], 0);
    // Coordinates are the document's own, with y growing upwards: top is 50 and bottom is 0.
    EXPECT_EQ(object["input"], (nlohmann::json{{"left", 0.0}, {"top", 50.0}, {"right", 100.0}, {"bottom", 0.0}}));
    EXPECT_EQ(object["params"]["Shape"], 0);
    // 0.1 has no exact binary form. Parsing gives a double that may differ from the widened float,
    // so it is narrowed before comparing.
    EXPECT_EQ(object["params"]["RelWidth"].get<float>(), 0.1f);
    const nlohmann::json &result = object["result"];
    EXPECT_EQ(result["type"], "path");
    EXPECT_EQ(result["closed"], true);
    EXPECT_EQ(result["painted"], true);
    ASSERT_EQ(result["anchors"].size(), 4u);
    // 100 + 2 x 0.1 wide, centred on 50: the corners are float sums the module made.
    const float left = Instance(id).result ? doc().FindArt(Instance(id).result)->anchors[0].p.x : 0;
    // Compared with the anchor in the document, since 50 minus half of 100.2 need not round to
    // exactly -0.1 in float arithmetic.
    EXPECT_EQ(result["anchors"][0]["p"][0].get<float>(), left);
    EXPECT_EQ(result["anchors"][0]["corner"], true);
}

// Equal as the report means them: every number compared as the float it stands for.
void ExpectSameReport(const nlohmann::json &streamed, const nlohmann::json &tree, const std::string &where) {
    // Any streamed number is let in here, even one parsed as an integer, so that a lost ".0" fails
    // with its own message below rather than as a type mismatch.
    if (tree.is_number_float() && streamed.is_number()) {
        const float a = streamed.get<float>(), b = tree.get<float>();
        // Compared by bits, because == would treat -0.0 and 0.0 as equal.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << ": " << streamed << " vs " << tree;
        EXPECT_TRUE(streamed.is_number_float()) << where << ": " << streamed << " reads as a whole number";
        return;
    }
    // The library keeps signed and unsigned integers as different types, which the type check
    // below would tell apart although the values agree.
    if (tree.is_number_integer() && streamed.is_number_integer()) {
        EXPECT_EQ(streamed.get<int64_t>(), tree.get<int64_t>()) << where;
        return;
    }
    // A failed ASSERT leaves only this level of the recursion; the callers go on with the
    // remaining keys and elements.
    ASSERT_EQ(streamed.type(), tree.type()) << where << ": " << streamed << " vs " << tree;
    if (tree.is_object()) {
        // Equal sizes plus every key of the tree found in the other object mean the two key sets
        // are the same.
        ASSERT_EQ(streamed.size(), tree.size()) << where;
        for (auto it = tree.begin(); it != tree.end(); ++it) {
            // Checked before indexing, because [] on a constant object must not be given a key it
            // lacks.
            ASSERT_TRUE(streamed.contains(it.key())) << where << "." << it.key();
            ExpectSameReport(streamed[it.key()], it.value(), where + "." + it.key());
        }
    } else if (tree.is_array()) {
        ASSERT_EQ(streamed.size(), tree.size()) << where;
        for (size_t i = 0; i < tree.size(); ++i)
            ExpectSameReport(streamed[i], tree[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(streamed, tree) << where;
    }
}

// Feeds both report writers awkward values: fractions with long decimals, very large and very
// small numbers, a name that is not valid UTF-8, a string entry with quotes and a newline, a NaN
// and an instance without a result.
TEST_F(LiveEffectTest, TheStreamedReportSaysWhatTheTreeReportSays) {
    uint32_t rounded = Attach(Rectangle(0.1f, -3.3f, 100.7f, 1e-3f, "rounded \xff name"));
    SetInteger(Instance(rounded).parameters, "Shape", 1);
    SetReal(Instance(rounded).parameters, "CornerRadius", 1.0f / 3.0f);
    // A text entry beside the effect's numbers, whose quotes and newline have to be escaped to
    // keep the JSON readable.
    ASSERT_TRUE(store().Write(Instance(rounded).parameters, store().KeyForName("Note"), std::string("a \"b\"\n")).ok());
    ASSERT_EQ(instances().GoLive(session, rounded), 0);
    uint32_t ellipse = Attach(Rectangle(-5e6f, 7, 3e7f, 12345.678f, "ellipse"));
    SetInteger(Instance(ellipse).parameters, "Shape", 2);
    ASSERT_EQ(instances().GoLive(session, ellipse), 0);
    uint32_t never = Attach(Rectangle(0, 0, 1, 1));  // no Go Live yet: a null result
    // JSON has no NaN, so both writers have to agree on what stands in for it.
    SetReal(Instance(never).parameters, "RelWidth", NAN);

    std::string streamed;
    vx::WriteReport(doc(), store(), instances(), &streamed);
    const nlohmann::json tree = vx::BuildReport(doc(), store(), instances());
    // Both texts are parsed before comparing, which leaves layout out of it and compares content
    // alone.
    ExpectSameReport(nlohmann::json::parse(streamed), nlohmann::json::parse(vx::ReportText(tree)), "report");
    // The lone byte ff is not valid UTF-8 and comes out as the replacement character U+FFFD, the
    // three bytes ef bf bd.
    EXPECT_EQ(nlohmann::json::parse(streamed)["objects"][0]["id"], "rounded \xef\xbf\xbd name");
    // Laid out as the tree's text is, but for points, which stand on one line each.
    const std::string text = vx::ReportText(tree);
    EXPECT_EQ(streamed.substr(0, 40), text.substr(0, 40));
    EXPECT_EQ(streamed.back(), '\n');
    const size_t point = streamed.find("\"p\": [");
    ASSERT_NE(point, std::string::npos);
    // The bracket that closes the first point must come before the next line break, which holds
    // only when the point stands on one line.
    EXPECT_LT(streamed.find(']', point), streamed.find('\n', point)) << streamed.substr(point, 60);
}

// Spacing and the final newline are part of the expected text. Keys are in alphabetical order and
// whole floats keep ".0". The rounded outline starts at 0.5 - 18 = -17.5 and, with radius 1.5, at
// -21.25 + 1.5 = -19.75; its handle reaches about 0.5523 * 1.5 = 0.8284 further. The ellipse
// passes through the corners of the widened rectangle: half of 4.4 + 36 is 20.2, times the square
// root of 2 is about 28.567, so its left end is 1.1 - 28.567 = -27.467.
const char *const kExpectedReport = R"json({
  "objects": [
    {
      "code": 0,
      "id": "rounded",
      "input": {
        "bottom": -3.25,
        "left": 0.5,
        "right": 10.0,
        "top": 1.0
      },
      "params": {
        "CornerRadius": 1.5,
        "Shape": 1
      },
      "result": {
        "anchors": [
          {
            "corner": false,
            "in": [-17.5, -19.75],
            "out": [-17.5, -20.578426],
            "p": [-17.5, -19.75]
          },
          {
            "corner": false,
            "in": [-16.828426, -21.25],
            "out": [-16.0, -21.25],
            "p": [-16.0, -21.25]
          },
          {
            "corner": false,
            "in": [26.5, -21.25],
            "out": [27.328426, -21.25],
            "p": [26.5, -21.25]
          },
          {
            "corner": false,
            "in": [28.0, -20.578426],
            "out": [28.0, -19.75],
            "p": [28.0, -19.75]
          },
          {
            "corner": false,
            "in": [28.0, 17.5],
            "out": [28.0, 18.328426],
            "p": [28.0, 17.5]
          },
          {
            "corner": false,
            "in": [27.328426, 19.0],
            "out": [26.5, 19.0],
            "p": [26.5, 19.0]
          },
          {
            "corner": false,
            "in": [-16.0, 19.0],
            "out": [-16.828426, 19.0],
            "p": [-16.0, 19.0]
          },
          {
            "corner": false,
            "in": [-17.5, 18.328426],
            "out": [-17.5, 17.5],
            "p": [-17.5, 17.5]
          }
        ],
        "closed": true,
        "painted": false,
        "type": "path"
      }
    },
    {
      "code": 0,
      "id": "ellipse",
      "input": {
        "bottom": 7.0,
        "left": -1.1,
        "right": 3.3,
        "top": 12.375
      },
      "params": {
        "Shape": 2
      },
      "result": {
        "anchors": [
          {
            "corner": false,
            "in": [-27.467113, 25.845444],
            "out": [-27.467113, -6.4704437],
            "p": [-27.467113, 9.6875]
          },
          {
            "corner": false,
            "in": [-14.677183, -19.569042],
            "out": [16.877182, -19.569042],
            "p": [1.0999999, -19.569042]
          },
          {
            "corner": false,
            "in": [29.667114, -6.4704437],
            "out": [29.667114, 25.845444],
            "p": [29.667114, 9.6875]
          },
          {
            "corner": false,
            "in": [16.877182, 38.944042],
            "out": [-14.677183, 38.944042],
            "p": [1.0999999, 38.944042]
          }
        ],
        "closed": true,
        "painted": false,
        "type": "path"
      }
    },
    {
      "code": 0,
      "id": "plain",
      "input": {
        "bottom": 0.0,
        "left": 0.0,
        "right": 100.0,
        "top": 50.0
      },
      "params": {
        "Shape": 0
      },
      "result": {
        "anchors": [
          {
            "corner": true,
            "in": [-18.0, -18.0],
            "out": [-18.0, -18.0],
            "p": [-18.0, -18.0]
          },
          {
            "corner": true,
            "in": [118.0, -18.0],
            "out": [118.0, -18.0],
            "p": [118.0, -18.0]
          },
          {
            "corner": true,
            "in": [118.0, 68.0],
            "out": [118.0, 68.0],
            "p": [118.0, 68.0]
          },
          {
            "corner": true,
            "in": [-18.0, 68.0],
            "out": [-18.0, 68.0],
            "p": [-18.0, 68.0]
          }
        ],
        "closed": true,
        "painted": false,
        "type": "path"
      }
    },
    {
      "code": 0,
      "id": "never",
      "input": {
        "bottom": 0.0,
        "left": 0.0,
        "right": 1.0,
        "top": 1.0
      },
      "params": {},
      "result": null
    }
  ]
}
)json";

// Group objects carry only children and type, without closed or painted, and an empty list stays
// on one line as []. The outline inside is the usual widened rectangle: 2.5 + 18 = 20.5 to the
// right and 1 + 18 = 19 at the top.
const char *const kExpectedNestedReport = R"json({
  "objects": [
    {
      "code": 0,
      "id": "nested",
      "input": {
        "bottom": 0.0,
        "left": 0.0,
        "right": 2.5,
        "top": 1.0
      },
      "params": {
        "Shape": 0
      },
      "result": {
        "children": [
          {
            "children": [],
            "type": "group"
          },
          {
            "children": [
              {
                "anchors": [
                  {
                    "corner": true,
                    "in": [-18.0, -18.0],
                    "out": [-18.0, -18.0],
                    "p": [-18.0, -18.0]
                  },
                  {
                    "corner": true,
                    "in": [20.5, -18.0],
                    "out": [20.5, -18.0],
                    "p": [20.5, -18.0]
                  },
                  {
                    "corner": true,
                    "in": [20.5, 19.0],
                    "out": [20.5, 19.0],
                    "p": [20.5, 19.0]
                  },
                  {
                    "corner": true,
                    "in": [-18.0, 19.0],
                    "out": [-18.0, 19.0],
                    "p": [-18.0, 19.0]
                  }
                ],
                "closed": true,
                "painted": false,
                "type": "path"
              }
            ],
            "type": "group"
          }
        ],
        "type": "group"
      }
    }
  ]
}
)json";

// The report's exact bytes for a rounded rectangle (curves: in and out differ from p), an
// ellipse with fractions, a plain rectangle of whole numbers and an object never made live.
TEST_F(LiveEffectTest, TheStreamedReportKeepsItsLayoutByteForByte) {
    // Fractions that are exact in binary, so the straight edges print as short decimals and only
    // the curve handles show long ones.
    uint32_t rounded = Attach(Rectangle(0.5f, -3.25f, 10, 1, "rounded"));
    SetInteger(Instance(rounded).parameters, "Shape", 1);
    SetReal(Instance(rounded).parameters, "CornerRadius", 1.5f);
    ASSERT_EQ(instances().GoLive(session, rounded), 0);
    // -1.1 and 3.3 are not exact floats, yet the report must print them in this short form.
    uint32_t ellipse = Attach(Rectangle(-1.1f, 7, 3.3f, 12.375f, "ellipse"));
    SetInteger(Instance(ellipse).parameters, "Shape", 2);
    ASSERT_EQ(instances().GoLive(session, ellipse), 0);
    uint32_t plain = Attach(Rectangle(0, 0, 100, 50, "plain"));
    SetInteger(Instance(plain).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, plain), 0);
    // Only attached: no parameters and no Go Live, so the report has to show code 0, empty params
    // and a null result.
    Attach(Rectangle(0, 0, 1, 1, "never"));
    std::string streamed;
    vx::WriteReport(doc(), store(), instances(), &streamed);
    // The objects are expected in the order they were attached, so moving an Attach above changes
    // the text.
    EXPECT_EQ(streamed, kExpectedReport);
}

// A result a module made of groups (an empty one, and one holding the outline) nests its
// children's anchors one object and one array deeper each.
TEST_F(LiveEffectTest, TheStreamedReportLaysOutNestedGroupsByteForByte) {
    uint32_t id = Attach(Rectangle(0, 0, 2.5f, 1, "nested"));
    SetInteger(Instance(id).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, id), 0);
    // This pointer is held while artwork changes, but no instance is attached or removed before
    // its last use.
    vx::LiveEffectInstance *instance = instances().Find(id);
    // Built outside the drawing, so the instance's display group is not disturbed. The empty group
    // is added first and the filled one second, the order in which the expected text lists them.
    const VxArtRef outer = doc().NewDetachedGroup();
    doc().AddGroup(outer);
    const VxArtRef inner = doc().AddGroup(outer);
    VxArtRef copy = 0;
    // A copy goes into the inner group, so the instance's real result stays in its place.
    ASSERT_TRUE(doc().Copy(instance->result, vx::Placement::InsideOnTop, inner, &copy).ok());
    const VxArtRef result = instance->result;
    // Points the instance at the hand-made group just for the report, because the module itself
    // answers this shape with a single path.
    instance->result = outer;
    std::string streamed;
    vx::WriteReport(doc(), store(), instances(), &streamed);
    // Put back before the comparison, so the instance names its own path again whatever the
    // outcome.
    instance->result = result;
    EXPECT_EQ(streamed, kExpectedNestedReport);
}

// Mixes ordinary fractions, a whole number, a negative zero and values near both ends of the
// exponent range, and sends each through text and back.
TEST(FloatJson, EveryFloatReadsBackBitForBit) {
    const float values[] = {0.1f, 1.0f / 3.0f, 16384.0f, -0.001f, 1e-30f, 3.4e38f, -0.0f, 27.614238739013672f};
    for (float value : values) {
        const std::string text = vx::FloatJson(value).dump();
        const float back = nlohmann::json::parse(text).get<float>();
        // A bitwise comparison also catches a negative zero that comes back as 0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        // Printed as a double, 0.1f would be 0.10000000149011612, which is 18 characters; the
        // shortest text that restores the float is much shorter.
        EXPECT_LE(text.size(), 16u) << text;  // no 17-digit double noise
    }
    EXPECT_TRUE(vx::FloatJson(NAN).is_null());
}

}  // namespace

namespace {

// Covers factors recorded in the instance info, which a blend must mix separately from the
// parameters. An end without an entry counts as a factor of 1.
TEST_F(LiveEffectTest, BlendStepsCarryABlendOfUnabsorbedScales) {
    uint32_t a = Attach(Rectangle(0, 0, 10, 10, "a"));
    uint32_t b = Attach(Rectangle(100, 0, 110, 10, "b"));
    uint32_t plain = Attach(Rectangle(200, 0, 210, 10, "c"));
    vx::ScaleOptions options;
    options.scaleParameters = false;
    // Only a is scaled without its parameters, so b and plain have no recorded factor.
    ASSERT_EQ(instances().Scale(session, a, 3.0f, options), 0);
    std::vector<uint32_t> steps;
    ASSERT_EQ(instances().Blend(session, a, b, 1, &steps), 0);
    // Halfway from 3 (a) to 1 (b, never scaled).
    EXPECT_EQ(Real(Instance(steps[0]).instanceInfo, "ScaleFactorString"), 2.0f);
    // Emptied so that steps[0] is the step of the second blend.
    steps.clear();
    ASSERT_EQ(instances().Blend(session, b, plain, 1, &steps), 0);
    // When neither end has a factor the step gets no entry at all, rather than one holding 1.
    EXPECT_TRUE(std::isnan(Real(Instance(steps[0]).instanceInfo, "ScaleFactorString")));
}

// A negative factor flips the artwork through the given point, while sizes in the parameters may
// only grow by its absolute value.
TEST_F(LiveEffectTest, AMirroringScaleScalesTheEffectByItsMagnitude) {
    uint32_t id = Attach(Rectangle(10, 10, 20, 20));
    vx::ScaleOptions options;
    options.aboutPoint = true;
    // About the origin, 10 becomes -20 and 20 becomes -40. The two edges trade places, so the
    // smaller number, -40, is the left one.
    options.point = VxPoint{0, 0};
    ASSERT_EQ(instances().Scale(session, id, -2.0f, options), 0);
    VxRect r{};
    ASSERT_TRUE(doc().Bounds(Instance(id).source, &r).ok());
    EXPECT_EQ(r.left, -40.0f);
    EXPECT_EQ(r.right, -20.0f);
    EXPECT_EQ(r.bottom, -40.0f);
    EXPECT_EQ(r.top, -20.0f);
    // Mirrored and doubled: the extra size doubles, it does not turn negative.
    EXPECT_EQ(Real(Instance(id).parameters, "RelWidth"), 36.0f);
    // AbsWidth was not written either: its default of 36 is doubled and stored.
    EXPECT_EQ(Real(Instance(id).parameters, "AbsWidth"), 72.0f);
}

}  // namespace

namespace {

TEST_F(LiveEffectTest, RemovingAnInstanceTakesItsArtAndDictionariesWithIt) {
    uint32_t id = Attach(Rectangle(0, 0, 10, 10, "r"));
    SetInteger(Instance(id).parameters, "Shape", 0);
    ASSERT_EQ(instances().GoLive(session, id), 0);
    // A copy and not a reference, since the record is gone after Remove and its fields are still
    // needed for the checks.
    const vx::LiveEffectInstance before = Instance(id);
    ASSERT_TRUE(instances().Remove(id).ok());
    EXPECT_EQ(instances().Find(id), nullptr);
    // The display group, the source outside the drawing and the result are checked one by one; an
    // empty root alone would not reveal a source left alive.
    for (VxArtRef art : {before.display, before.source, before.result})
        EXPECT_FALSE(doc().IsLive(art)) << vx::DescribeRef(art);
    EXPECT_EQ(store().Find(before.parameters), nullptr);
    EXPECT_EQ(store().Find(before.instanceInfo), nullptr);
    EXPECT_TRUE(doc().FindArt(doc().Root())->children.empty());
    // A removed id is treated like one that never existed: running it is a bad argument, and
    // removing it again fails.
    EXPECT_EQ(instances().GoLive(session, id), vx::kHostErrBadArgument);
    EXPECT_FALSE(instances().Remove(id).ok());
}

}  // namespace
