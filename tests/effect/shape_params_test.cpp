// ShapeParams against the host's dictionaries, in-process: reading, writing,
// scaling within the limits and blending two records.
#include "effect/shape_params.h"

#include <cmath>

#include "document/live_effect_instances.h"
#include "effect/formix_plugin.h"
#include "effect_fixtures.h"

namespace effect_test {
namespace {

::testing::AssertionResult SameRecord(const ShapeParams &expected, const ShapeParams &actual) {
    // The arrays e, a and names list the fields in the same order, so one index gives both values
    // and the label for the message. A float field added to ShapeParams has to go into all three
    // and the loop bound, or these tests stop noticing when it differs.
    const float e[6] = {expected.absolute, expected.absWidth, expected.absHeight,
                        expected.relWidth, expected.relHeight, expected.cornerRadius};
    const float a[6] = {actual.absolute, actual.absWidth, actual.absHeight,
                        actual.relWidth, actual.relHeight, actual.cornerRadius};
    static const char *const names[6] = {"absolute", "absWidth", "absHeight", "relWidth", "relHeight", "cornerRadius"};
    if (expected.shape != actual.shape)
        return ::testing::AssertionFailure() << "shape " << actual.shape << ", expected " << expected.shape;
    // Floats are compared by their bits, so a result one rounding step off fails where a tolerance
    // would hide it, and 0 and -0 count as different.
    for (int i = 0; i < 6; ++i)
        if (Bits(e[i]) != Bits(a[i]))
            return ::testing::AssertionFailure() << names[i] << " " << a[i] << ", expected " << e[i];
    return ::testing::AssertionSuccess();
}

// Sets all seven fields from positional arguments in the order the struct is compared, so an
// expected record never leans on the defaults it may be checking.
ShapeParams Record(int32_t shape, float absolute, float absWidth, float absHeight, float relWidth, float relHeight,
                   float cornerRadius) {
    ShapeParams params;
    params.shape = shape;
    params.absolute = absolute;
    params.absWidth = absWidth;
    params.absHeight = absHeight;
    params.relWidth = relWidth;
    params.relHeight = relHeight;
    params.cornerRadius = cornerRadius;
    return params;
}

// These are the values a default-constructed ShapeParams must have. The first read test proves
// that, and the write and scale tests then use the record as plain input.
const ShapeParams kDefaults = Record(ShapeKind::Rectangle, 0, 36, 36, 18, 18, 9);
// A plug-in the host never loaded: it has no strings, so display names come out empty.
constexpr VxPluginRef kUnknownPlugin = 0;

using ShapeParamsTest = ModuleCoreTest;

TEST_F(ShapeParamsTest, ReadingKeepsEveryFieldTheDictionaryCannotGive) {
    // An empty dictionary and a null reference must behave alike: no field can be read, so the
    // constructor's defaults all stay.
    EXPECT_TRUE(SameRecord(kDefaults, ShapeParams(NewDictionary())));
    EXPECT_TRUE(SameRecord(kDefaults, ShapeParams(VxDictionaryRef{0})));

    const VxRef onlyRadius = NewDictionary();
    Put(onlyRadius, "CornerRadius", 4.5f);
    EXPECT_TRUE(SameRecord(Record(ShapeKind::Rectangle, 0, 36, 36, 18, 18, 4.5f), ShapeParams(onlyRadius)));

    // Entries of the wrong type are not readable as the field's type.
    const VxRef wrongTypes = NewDictionary();
    // 2.0f would mean Ellipse and 50 would be a valid width if the reader converted between types.
    // Neither may happen, so both fields keep their defaults.
    Put(wrongTypes, "Shape", 2.0f);
    Put(wrongTypes, "AbsWidth", int32_t{50});
    Put(wrongTypes, "RelHeight", std::string("7"));
    // The one entry of the right type shows that unreadable neighbours do not keep a good field
    // from being read.
    Put(wrongTypes, "AbsHeight", 12.0f);
    EXPECT_TRUE(SameRecord(Record(ShapeKind::Rectangle, 0, 36, 12, 18, 18, 9), ShapeParams(wrongTypes)));

    // Reading into a record that is not the default keeps its own values.
    ShapeParams edited = Record(ShapeKind::Ellipse, 1, 1, 2, 3, 4, 5);
    // Only the radius is in the dictionary, so 5 becomes 4.5 and the other six fields keep the
    // edited values instead of falling back to defaults.
    edited.ReadFromDictionary(onlyRadius);
    EXPECT_TRUE(SameRecord(Record(ShapeKind::Ellipse, 1, 1, 2, 3, 4, 4.5f), edited));
}

TEST_F(ShapeParamsTest, WriteThenReadRestoresEveryFieldExactly) {
    // Kind 5 has no row in the table and must still be stored as it is. 0.3, 0.1 and a third have
    // no exact binary form, so a detour through text or another precision would show up in the bit
    // comparison.
    const ShapeParams written = Record(5, 0.3f, 1e-3f, 16384, -15999.5f, 0.1f, 1.0f / 3);
    const VxRef dictionary = NewDictionary();
    ASSERT_EQ(written.WriteToDictionary(dictionary, kUnknownPlugin), 0);
    EXPECT_EQ(Integer(dictionary, "Shape"), 5);
    ShapeParams read;
    read.ReadFromDictionary(dictionary);
    EXPECT_TRUE(SameRecord(written, read));
    // Seven fields plus DisplayString make eight entries.
    EXPECT_EQ(EntryCount(dictionary), 8u);
}

TEST_F(ShapeParamsTest, FailingWriteStopsLaterWritesAndReturnsTheCode) {
    const VxRef dictionary = NewDictionary();
    // RelHeight is filled in beforehand with a value unlike the default 18. If it still reads 99
    // after the failure, the writer did not go on to the later fields.
    Put(dictionary, "RelHeight", 99.0f);
    const VxErr code = VX_FOURCC('w', 'r', 'i', 't');
    // "Absolute" is the first real written, "AbsWidth" the second.
    host.faults().AddRule(FailNth(kVxDictionarySuite, "WriteReal", 2, code));
    EXPECT_EQ(kDefaults.WriteToDictionary(dictionary, kUnknownPlugin), code);
    EXPECT_TRUE(Has(dictionary, "Shape"));
    EXPECT_TRUE(Has(dictionary, "Absolute"));
    // RelHeight is left out of this list because the test itself put it there; its value is
    // checked below instead.
    for (const char *later : {"AbsWidth", "AbsHeight", "RelWidth", "CornerRadius", "DisplayString"})
        EXPECT_FALSE(Has(dictionary, later)) << later;
    EXPECT_EQ(Real(dictionary, "RelHeight"), 99.0f);
    EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteString"), 0u);

    // The second round lets every real through and fails only the string. The radius being present
    // shows that the display string comes after the reals, and that its error code is returned
    // too. Fields already written are not taken back.
    host.faults().Clear();
    host.faults().AddRule(FailNth(kVxDictionarySuite, "WriteString", 1, code));
    EXPECT_EQ(kDefaults.WriteToDictionary(dictionary, kUnknownPlugin), code);
    EXPECT_EQ(Real(dictionary, "CornerRadius"), 9.0f);
}

TEST_F(ShapeParamsTest, FailedDisplayStringLookupWritesAnEmptyName) {
    // The host has no strings of a plug-in it does not know.
    const VxRef dictionary = NewDictionary();
    // A failed name lookup is not a failed write: the call still answers 0 and the entry is still
    // made.
    ASSERT_EQ(kDefaults.WriteToDictionary(dictionary, kUnknownPlugin), 0);
    EXPECT_EQ(Text(dictionary, "DisplayString"), "");
}

// ---- SetShapeFromContext ----

class ShapeFromContextTest : public ModuleCoreTest {
protected:
    // Runs SetShapeFromContext on a record of kind before, with a fresh context that carries item,
    // and returns the resulting kind. The context is disposed of before returning, so calls within
    // one test do not affect each other.
    int32_t ShapeAfter(int32_t before, VxMenuItemRef item) {
        vx::LiveEffectInstances &instances = host.Get<vx::LiveEffectInstances>();
        const VxParameterContext context = instances.NewParameterContext(session, 1, item);
        ShapeParams params;
        params.shape = before;
        params.SetShapeFromContext(context, menuItems);
        instances.DisposeParameterContext(context);
        return params.shape;
    }
    // The item values do not rise with the kind (0x303 is kind 1, 0x202 is kind 2), so code that
    // mixes up menu order and kind order picks a wrong shape. Tests may overwrite entries, since
    // each test gets its own fixture object.
    VxMenuItemRef menuItems[kShapeKindCount] = {0x101, 0x303, 0x202};  // indexed by kind
};

TEST_F(ShapeFromContextTest, TheMenuItemChoosesTheKind) {
    EXPECT_EQ(ShapeAfter(ShapeKind::Ellipse, 0x101), ShapeKind::Rectangle);
    EXPECT_EQ(ShapeAfter(ShapeKind::Rectangle, 0x202), ShapeKind::Ellipse);
    EXPECT_EQ(ShapeAfter(ShapeKind::Rectangle, 0x303), ShapeKind::RoundedRectangle);
    // 0x404 belongs to no kind, so the record keeps what it had. The next line shows that this
    // holds even for a kind outside the table, which is not reset to Rectangle.
    EXPECT_EQ(ShapeAfter(ShapeKind::Ellipse, 0x404), ShapeKind::Ellipse);
    EXPECT_EQ(ShapeAfter(7, 0x404), 7);
}

TEST_F(ShapeFromContextTest, ItemsAreComparedRectangleEllipseRoundedInThatOrder) {
    // Sharing one item between kinds makes the order of comparison visible. First 0x303 stands for
    // both Ellipse and RoundedRectangle and Ellipse wins; then it stands for all three and
    // Rectangle wins. Each starting kind differs from the expected one, so a call that did nothing
    // would fail.
    menuItems[ShapeKind::Ellipse] = menuItems[ShapeKind::RoundedRectangle];
    EXPECT_EQ(ShapeAfter(ShapeKind::Rectangle, 0x303), ShapeKind::Ellipse);
    menuItems[ShapeKind::Rectangle] = menuItems[ShapeKind::Ellipse];
    EXPECT_EQ(ShapeAfter(ShapeKind::Ellipse, 0x303), ShapeKind::Rectangle);
}

TEST_F(ShapeFromContextTest, AContextTheHostCannotAnswerLeavesTheKind) {
    vx::LiveEffectInstances &instances = host.Get<vx::LiveEffectInstances>();
    // The context was made with the Rectangle item and then disposed of. A result of Rectangle
    // would mean the item was used although the host could no longer vouch for the context.
    const VxParameterContext stale = instances.NewParameterContext(session, 1, 0x101);
    instances.DisposeParameterContext(stale);
    ShapeParams params;
    params.shape = ShapeKind::Ellipse;
    params.SetShapeFromContext(stale, menuItems);
    EXPECT_EQ(params.shape, ShapeKind::Ellipse);

    // Here the context is valid and the host call itself fails, which must leave the kind alone in
    // the same way.
    host.faults().AddRule(FailAlways(kVxLiveEffectSuite, "MenuItemOfContext", VX_FOURCC('c', 't', 'x', 't')));
    EXPECT_EQ(ShapeAfter(ShapeKind::Ellipse, 0x101), ShapeKind::Ellipse);
}

// ---- ScaleAndClamp ----

struct ScaleCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char *name;
    ShapeParams before;
    float factor;
    // The expected return value of ScaleAndClamp, which is false for the factor 1.0 and true for
    // the other factors listed.
    bool changed;
    ShapeParams after;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the struct's raw bytes.
void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }

class ScaleAndClampTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleAndClampTest, ScalesWithinTheLimits) {
    const ScaleCase &c = GetParam();
    ShapeParams params = c.before;
    EXPECT_EQ(params.ScaleAndClamp(c.factor), c.changed);
    EXPECT_TRUE(SameRecord(c.after, params));
}

// Lower limit of the absolute sizes, and of the radius when the shape is a rounded rectangle.
const float kLowest = 0.001f;

// Absolute sizes stay within 0.001 to 16384 and relative ones within -16000 to 16000; the radius
// follows the absolute limits, but only for rounded rectangles. With factor 2, a width of 10000
// gives 20000 and is cut to 16384, while -9000 gives -18000 and is cut to -16000. The absolute
// field is never scaled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleAndClampTest,
    ::testing::Values(
        // 1.0 changes nothing, even fields outside the limits.
        ScaleCase{"FactorOneOutsideLimits", Record(ShapeKind::RoundedRectangle, 0.5f, 0, 1e6f, -1e6f, 2e5f, -3),
                  1.0f, false, Record(ShapeKind::RoundedRectangle, 0.5f, 0, 1e6f, -1e6f, 2e5f, -3)},
        ScaleCase{"TwoRectangleKeepsRadius", kDefaults, 2, true, Record(ShapeKind::Rectangle, 0, 72, 72, 36, 36, 9)},
        ScaleCase{"TwoRoundedScalesRadius", Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 9), 2, true,
                  Record(ShapeKind::RoundedRectangle, 0, 72, 72, 36, 36, 18)},
        ScaleCase{"TwoEllipseKeepsRadius", Record(ShapeKind::Ellipse, 1, 36, 36, 18, 18, 9), 2, true,
                  Record(ShapeKind::Ellipse, 1, 72, 72, 36, 36, 9)},
        ScaleCase{"ZeroRounded", Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 9), 0, true,
                  Record(ShapeKind::RoundedRectangle, 0, kLowest, kLowest, 0, 0, kLowest)},
        ScaleCase{"MinusOne", kDefaults, -1, true, Record(ShapeKind::Rectangle, 0, kLowest, kLowest, -18, -18, 9)},
        ScaleCase{"UpperLimits", Record(ShapeKind::RoundedRectangle, 0, 10000, 9000, -9000, 9000, 10000), 2, true,
                  Record(ShapeKind::RoundedRectangle, 0, 16384, 16384, -16000, 16000, 16384)},
        // Values landing exactly on a limit are kept; one float beyond it is clamped.
        ScaleCase{"ExactlyAtLimits", Record(ShapeKind::RoundedRectangle, 0, 8192, 0.0005f, -8000, 8000, 0.0005f), 2, true,
                  Record(ShapeKind::RoundedRectangle, 0, 16384, kLowest, -16000, 16000, kLowest)},
        // Halving is exact: one float above the lower limit is kept, one below it is clamped.
        ScaleCase{"AroundTheLowerLimit",
                  Record(ShapeKind::RoundedRectangle, 0, 2 * FromBits(Bits(kLowest) + 1), 1, 1, 1, 2 * FromBits(Bits(kLowest) - 1)),
                  0.5f, true,
                  Record(ShapeKind::RoundedRectangle, 0, FromBits(Bits(kLowest) + 1), 0.5f, 0.5f, 0.5f, kLowest)}),
    [](const ::testing::TestParamInfo<ScaleCase> &info) { return info.param.name; });

TEST(ScaleAndClamp, RectangleRadiusStaysUnscaledUntilTheKindChanges) {
    ShapeParams params = kDefaults;
    // The factors multiply to 15, so the sizes do change while the radius stays 9. After the
    // switch of kind only the new factor counts: 9 * 2 = 18, with no catching up on earlier
    // scaling.
    for (float factor : {2.0f, 3.0f, 0.25f, 10.0f}) params.ScaleAndClamp(factor);
    EXPECT_EQ(params.cornerRadius, 9.0f);
    params.shape = ShapeKind::RoundedRectangle;
    params.ScaleAndClamp(2);
    EXPECT_EQ(params.cornerRadius, 18.0f);
}

// ---- Interpolate ----

struct InterpolateCase {
    const char *name;
    ShapeParams first;
    ShapeParams second;
    // Weight of the first record, so 1 gives the first and 0 the second: a width of 100 and 36 at
    // 0.25 is 25 + 27 = 52.
    float fraction;
    ShapeParams expected;
};

void PrintTo(const InterpolateCase &c, std::ostream *os) { *os << c.name; }

class InterpolateTest : public ::testing::TestWithParam<InterpolateCase> {};

TEST_P(InterpolateTest, BlendsTheFirstRecordWithTheSecond) {
    const InterpolateCase &c = GetParam();
    ShapeParams blended = c.first;
    const ShapeParams second = c.second;
    blended.Interpolate(second, c.fraction);
    EXPECT_TRUE(SameRecord(c.expected, blended));
    // Blending writes only into the record it is called on.
    EXPECT_TRUE(SameRecord(c.second, second));
}

// If either record is a rounded rectangle, the result is one, and a partner of another kind counts
// as radius 0: 9 and 10 at 0.25 give 0.75 * 10 = 7.5. If neither is, the first kind stays and both
// radii blend as stored. Results are not clamped, so a fraction of 2 turns heights 10 and 30 into
// -10.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolateTest,
    ::testing::Values(
        InterpolateCase{"QuarterTowardsFirst", Record(ShapeKind::Rectangle, 1, 100, 10, 2, -4, 9),
                        Record(ShapeKind::Rectangle, 0, 36, 30, 6, 4, 1), 0.25f, Record(ShapeKind::Rectangle, 0.25f, 52, 25, 5, 2, 3)},
        InterpolateCase{"OneGivesFirst", Record(ShapeKind::Ellipse, 1, 100, 10, 2, -4, 9), Record(ShapeKind::Ellipse, 0, 36, 30, 6, 4, 1),
                        1, Record(ShapeKind::Ellipse, 1, 100, 10, 2, -4, 9)},
        InterpolateCase{"ZeroGivesSecond", Record(ShapeKind::Ellipse, 1, 100, 10, 2, -4, 9),
                        Record(ShapeKind::Ellipse, 0, 36, 30, 6, 4, 1), 0, Record(ShapeKind::Ellipse, 0, 36, 30, 6, 4, 1)},
        InterpolateCase{"Extrapolates", Record(ShapeKind::Rectangle, 0, 10, 10, 0, 0, 2), Record(ShapeKind::Rectangle, 0, 20, 30, 4, 8, 4),
                        2, Record(ShapeKind::Rectangle, 0, 0, -10, -4, -8, 0)},
        InterpolateCase{"RectangleToRounded", Record(ShapeKind::Rectangle, 0, 36, 36, 18, 18, 9),
                        Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 10), 0.25f,
                        Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 7.5f)},
        InterpolateCase{"RoundedToEllipse", Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 10),
                        Record(ShapeKind::Ellipse, 0, 36, 36, 18, 18, 4), 0.25f,
                        Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 2.5f)},
        InterpolateCase{"EllipseToRectangleKeepsFirstKind", Record(ShapeKind::Ellipse, 0, 36, 36, 18, 18, 8),
                        Record(ShapeKind::Rectangle, 0, 36, 36, 18, 18, 4), 0.75f, Record(ShapeKind::Ellipse, 0, 36, 36, 18, 18, 7)},
        InterpolateCase{"UnknownKindIsNotRounded", Record(7, 0, 36, 36, 18, 18, 8),
                        Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 4), 0.5f,
                        Record(ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 2)},
        // One rounding of the whole blend, worked in double: float steps would give 2.06000018.
        InterpolateCase{"OneRoundingPerField", Record(ShapeKind::Rectangle, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f),
                        Record(ShapeKind::Rectangle, 2.9f, 2.9f, 2.9f, 2.9f, 2.9f, 2.9f), 0.3f,
                        Record(ShapeKind::Rectangle, 2.05999994f, 2.05999994f, 2.05999994f, 2.05999994f, 2.05999994f,
                               2.05999994f)}),
    [](const ::testing::TestParamInfo<InterpolateCase> &info) { return info.param.name; });

}  // namespace
}  // namespace effect_test
