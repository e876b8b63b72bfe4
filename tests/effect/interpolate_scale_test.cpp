// Interpolate and Scale Parameters through the built module's entry point,
// on the host's dictionaries; also the display strings that every write
// stores, taken from the module's own string table.
#include <limits>

#include "effect/effect_codes.h"
#include "effect/shape_params.h"
#include "effect_fixtures.h"
#include "host/kiva_basic_suite.h"

namespace effect_test {
namespace {

struct Stored {
    int32_t shape;
    float absolute, absWidth, absHeight, relWidth, relHeight, cornerRadius;
};

// The host's string at index of list 16000 of the module; its text is keyed, so the
// English name is its end.
std::string HostShapeString(vx::ModuleSession &session, int32_t index) {
    const void *suite = nullptr;
    VxBasicSuite *basic = session.host().basicSuite();
    if (basic->AcquireHostSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion, &suite) != 0) return "<no suite>";
    char buffer[100] = "";
    static_cast<const VxKivaBasicSuite *>(suite)->GetIndexedString(session.PluginRef(), 16000, index, buffer,
                                                                     sizeof buffer);
    basic->ReleaseHostSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion);
    return buffer;
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void ExpectStoredValues(HostAccess &access, VxRef dictionary, const Stored &expected) {
    EXPECT_EQ(access.Integer(dictionary, "Shape"), expected.shape);
    const std::pair<const char *, float> reals[] = {
        {"Absolute", expected.absolute},   {"AbsWidth", expected.absWidth},   {"AbsHeight", expected.absHeight},
        {"RelWidth", expected.relWidth},   {"RelHeight", expected.relHeight}, {"CornerRadius", expected.cornerRadius}};
    for (const auto &entry : reals) EXPECT_EQ(Bits(access.Real(dictionary, entry.first)), Bits(entry.second)) << entry.first;
}

VxRef StoreRecord(HostAccess &access, const Stored &record) {
    const VxRef dictionary = access.NewDictionary();
    access.Put(dictionary, "Shape", record.shape);
    access.Put(dictionary, "Absolute", record.absolute);
    access.Put(dictionary, "AbsWidth", record.absWidth);
    access.Put(dictionary, "AbsHeight", record.absHeight);
    access.Put(dictionary, "RelWidth", record.relWidth);
    access.Put(dictionary, "RelHeight", record.relHeight);
    access.Put(dictionary, "CornerRadius", record.cornerRadius);
    return dictionary;
}

class EffectParametersTest : public RealModuleTest {
protected:
    // Every written record carries the host's name of its kind: index 6, 8, 7 or 5 of list 16000.
    void ExpectStored(VxRef dictionary, const Stored &expected, const char *displayName) {
        ExpectStoredValues(*this, dictionary, expected);
        const int32_t index = expected.shape == ShapeKind::Rectangle          ? 6
                              : expected.shape == ShapeKind::RoundedRectangle ? 8
                              : expected.shape == ShapeKind::Ellipse          ? 7
                                                                   : 5;
        const std::string hostName = HostShapeString(session, index);
        EXPECT_TRUE(EndsWith(hostName, displayName)) << hostName;
        EXPECT_EQ(Text(dictionary, "DisplayString"), hostName);
    }
};

using InterpolateParametersTest = EffectParametersTest;

TEST_F(InterpolateParametersTest, BlendsTheTwoDictionariesIntoTheOutput) {
    const VxRef first = StoreRecord(*this, {ShapeKind::Rectangle, 1, 100, 40, 10, 20, 9});
    const VxRef second = StoreRecord(*this, {ShapeKind::Rectangle, 0, 36, 36, 18, 18, 1});
    const VxRef output = NewDictionary();
    ASSERT_EQ(Interpolate(first, second, output, 0.25f), 0);
    ExpectStored(output, {ShapeKind::Rectangle, 0.25f, 52, 37, 16, 18.5f, 3}, "Rectangle");
    // The inputs are only read.
    EXPECT_FALSE(Has(first, "DisplayString"));
    EXPECT_EQ(Real(first, "AbsWidth"), 100.0f);
}

TEST_F(InterpolateParametersTest, KindsAndRadiusAcrossTheTwoSides) {
    struct Case {
        const char *name;
        Stored first, second;
        float fraction;
        Stored expected;
        const char *displayString;
    };
    const Case cases[] = {
        {"RectangleToRounded", {ShapeKind::Rectangle, 0, 36, 36, 18, 18, 9}, {ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 10}, 0.25f,
         {ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 7.5f}, "Rounded Rectangle"},
        {"RoundedToEllipse", {ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 10}, {ShapeKind::Ellipse, 0, 36, 36, 18, 18, 3}, 0.25f,
         {ShapeKind::RoundedRectangle, 0, 36, 36, 18, 18, 2.5f}, "Rounded Rectangle"},
        {"EllipseToRectangle", {ShapeKind::Ellipse, 0, 36, 36, 18, 18, 8}, {ShapeKind::Rectangle, 0, 36, 36, 18, 18, 4}, 0.75f,
         {ShapeKind::Ellipse, 0, 36, 36, 18, 18, 7}, "Ellipse"},
        {"UnknownKindKeepsItsIndexName", {5, 0, 36, 36, 18, 18, 8}, {5, 1, 36, 36, 18, 18, 4}, 0.5f,
         {5, 0.5f, 36, 36, 18, 18, 6}, "Shape"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VxRef output = NewDictionary();
        ASSERT_EQ(Interpolate(StoreRecord(*this, c.first), StoreRecord(*this, c.second), output, c.fraction), 0);
        ExpectStored(output, c.expected, c.displayString);
    }
}

TEST_F(InterpolateParametersTest, AMissingSideGrowsFromZeroWithTheOtherKind) {
    const VxRef rounded = StoreRecord(*this, {ShapeKind::RoundedRectangle, 1, 40, 30, 8, 6, 6});
    const VxRef output = NewDictionary();
    ASSERT_EQ(Interpolate(0, rounded, output, 0.5f), 0);
    ExpectStored(output, {ShapeKind::RoundedRectangle, 1, 20, 15, 4, 3, 3}, "Rounded Rectangle");

    const VxRef shrinking = NewDictionary();
    ASSERT_EQ(Interpolate(rounded, 0, shrinking, 0.25f), 0);
    ExpectStored(shrinking, {ShapeKind::RoundedRectangle, 1, 10, 7.5f, 2, 1.5f, 1.5f}, "Rounded Rectangle");

    // With neither side the record is the default kind and mode with zero sizes.
    const VxRef neither = NewDictionary();
    ASSERT_EQ(Interpolate(0, 0, neither, 0.5f), 0);
    ExpectStored(neither, {ShapeKind::Rectangle, 0, 0, 0, 0, 0, 0}, "Rectangle");
}

TEST_F(InterpolateParametersTest, MissingEntriesBlendFromTheirDefaults) {
    const VxRef first = NewDictionary();
    Put(first, "AbsWidth", 100.0f);
    const VxRef second = NewDictionary();
    Put(second, "Shape", int32_t{ShapeKind::Ellipse});
    const VxRef output = NewDictionary();
    ASSERT_EQ(Interpolate(first, second, output, 0.25f), 0);
    ExpectStored(output, {ShapeKind::Rectangle, 0, 52, 36, 18, 18, 9}, "Rectangle");
}

TEST_F(InterpolateParametersTest, AFailingWriteIsReturned) {
    const VxErr code = VX_FOURCC('w', 'r', 'i', 't');
    host.faults().AddRule(FailNth(kVxDictionarySuite, "WriteReal", 3, code));
    const VxRef output = NewDictionary();
    EXPECT_EQ(Interpolate(StoreRecord(*this, {ShapeKind::Ellipse, 0, 1, 2, 3, 4, 5}), 0, output, 0.5f), code);
    EXPECT_TRUE(Has(output, "AbsWidth"));
    EXPECT_FALSE(Has(output, "AbsHeight"));
    EXPECT_FALSE(Has(output, "DisplayString"));
}

// A side that cannot be read (for another reason than a missing or mistyped entry) would blend
// its defaults into the output: nothing is written and the code is the answer.
TEST_F(InterpolateParametersTest, AFailedReadWritesNothing) {
    const VxErr code = VX_FOURCC('r', 'e', 'a', 'd');
    const VxRef first = StoreRecord(*this, {ShapeKind::Ellipse, 0, 1, 2, 3, 4, 5});
    const VxRef second = StoreRecord(*this, {ShapeKind::Rectangle, 1, 10, 20, 30, 40, 50});
    for (uint32_t nth : {1u, 9u}) {  // a real of the first side, a real of the second
        SCOPED_TRACE(nth);
        host.faults().Clear();
        host.faults().AddRule(FailNth(kVxDictionarySuite, "ReadReal", nth, code));
        const VxRef output = NewDictionary();
        EXPECT_EQ(Interpolate(first, second, output, 0.5f), code);
        EXPECT_EQ(EntryCount(output), 0u);
    }
}

// A fraction that is not a finite number would store NaN in every real: it is refused with the
// bad-parameter code and the output keeps what it held, with no dictionary touched.
TEST_F(InterpolateParametersTest, ANonFiniteFractionIsRefusedAndWritesNothing) {
    const VxRef first = StoreRecord(*this, {ShapeKind::RoundedRectangle, 1, 40, 30, 8, 6, 6});
    const VxRef second = StoreRecord(*this, {ShapeKind::Ellipse, 0, 36, 36, 18, 18, 9});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char *name;
        VxRef first, second;
        float fraction;
    } cases[] = {
        {"NaN", first, second, nan},         {"+inf", first, second, inf},   {"-inf", first, second, -inf},
        {"NaN without a first", 0, second, nan}, {"+inf without a second", first, 0, inf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VxRef output = NewDictionary();
        Put(output, "AbsWidth", 5.0f);
        host.journal().Clear();
        EXPECT_EQ(Interpolate(c.first, c.second, output, c.fraction), kErrBadParameter);
        EXPECT_EQ(EntryCount(output), 1u);
        EXPECT_EQ(Real(output, "AbsWidth"), 5.0f);
        EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteReal"), 0u);
        EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteString"), 0u);
    }
    // A large finite fraction still extrapolates.
    const VxRef output = NewDictionary();
    ASSERT_EQ(Interpolate(first, first, output, 1.0e30f), 0);
    ExpectStored(output, {ShapeKind::RoundedRectangle, 1, 40, 30, 8, 6, 6}, "Rounded Rectangle");
}

// Without memory for its two records the operation writes nothing and gives every block back.
TEST_F(InterpolateParametersTest, RefusedRecordMemoryWritesNothing) {
    const VxRef first = StoreRecord(*this, {ShapeKind::Ellipse, 0, 1, 2, 3, 4, 5});
    for (uint32_t refused : {1u, 2u}) {
        SCOPED_TRACE(refused);
        const size_t blocksBefore = host.blocks().Stats().liveBlocks;
        host.faults().Clear();
        host.faults().AddRule(FailNth("Basic Suite", "AllocateHostBlock", refused, VX_FOURCC('H', 'M', 'E', 'M')));
        const VxRef output = NewDictionary();
        Put(output, "Shape", int32_t{ShapeKind::RoundedRectangle});
        EXPECT_EQ(Interpolate(first, first, output, 0.5f), kVxErrNoMemory);
        EXPECT_EQ(EntryCount(output), 1u);
        EXPECT_EQ(Integer(output, "Shape"), ShapeKind::RoundedRectangle);
        EXPECT_EQ(host.blocks().Stats().liveBlocks, blocksBefore);
    }
}

TEST_F(InterpolateParametersTest, RecordsAreGivenBackAfterASuccessfulBlend) {
    const size_t blocksBefore = host.blocks().Stats().liveBlocks;
    ASSERT_EQ(Interpolate(0, 0, NewDictionary(), 0.5f), 0);
    EXPECT_EQ(host.blocks().Stats().liveBlocks, blocksBefore);
}

using ScaleParametersTest = EffectParametersTest;

TEST_F(ScaleParametersTest, FactorOneChangesAndWritesNothing) {
    const VxRef parameters = NewDictionary();
    Put(parameters, "Shape", int32_t{ShapeKind::Rectangle});
    VxBool changed = -1;
    EXPECT_EQ(Scale(parameters, 1.0f, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(EntryCount(parameters), 1u);
    EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteInteger"), 0u);
}

TEST_F(ScaleParametersTest, WritesTheScaledRecordWithDefaultsForMissingKeys) {
    const VxRef parameters = NewDictionary();
    Put(parameters, "Shape", int32_t{ShapeKind::Rectangle});
    VxBool changed = -1;
    EXPECT_EQ(Scale(parameters, 2.0f, &changed), 0);
    EXPECT_EQ(changed, 1);
    ExpectStored(parameters, {ShapeKind::Rectangle, 0, 72, 72, 36, 36, 9}, "Rectangle");
}

TEST_F(ScaleParametersTest, ClampsAndScalesTheRadiusOfARoundedRectangle) {
    const VxRef parameters = StoreRecord(*this, {ShapeKind::RoundedRectangle, 1, 36, 20, -9000, 1, 4});
    VxBool changed = 0;
    EXPECT_EQ(Scale(parameters, 1000.0f, &changed), 0);
    EXPECT_EQ(changed, 1);
    ExpectStored(parameters, {ShapeKind::RoundedRectangle, 1, 16384, 16384, -16000, 1000, 4000}, "Rounded Rectangle");
}

// NaN would be stored as is and an infinite factor makes a zero size NaN: a factor that is not a
// finite number is refused with the bad-parameter code, nothing is written and nothing is changed.
TEST_F(ScaleParametersTest, ANonFiniteFactorIsRefusedAndWritesNothing) {
    const Stored before = {ShapeKind::RoundedRectangle, 0, 36, 0, 18, 0, 6};
    for (float factor : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(factor);
        const VxRef parameters = StoreRecord(*this, before);
        host.journal().Clear();
        VxBool changed = -1;
        EXPECT_EQ(Scale(parameters, factor, &changed), kErrBadParameter);
        EXPECT_EQ(changed, 0);
        ExpectStoredValues(*this, parameters, before);
        EXPECT_EQ(EntryCount(parameters), 7u);
        EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteInteger"), 0u);
        EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteReal"), 0u);
    }
}

// A write that fails half way is reported, and the entries written before it go back as
// they were: the host, which scales what it keeps when told, must not find them scaled too.
TEST_F(ScaleParametersTest, AFailingWriteIsReportedWithChangedSet) {
    const VxRef parameters = StoreRecord(*this, {ShapeKind::Ellipse, 0, 36, 36, 18, 18, 9});
    const VxErr code = VX_FOURCC('w', 'r', 'i', 't');
    host.faults().AddRule(FailNth(kVxDictionarySuite, "WriteReal", 3, code));
    VxBool changed = 0;
    EXPECT_EQ(Scale(parameters, 2.0f, &changed), code);
    EXPECT_EQ(changed, 1);
    ExpectStoredValues(*this, parameters, {ShapeKind::Ellipse, 0, 36, 36, 18, 18, 9});
}

// A read that fails for another reason than a missing or mistyped entry writes nothing: the
// defaults would otherwise replace the stored values for good.
TEST_F(ScaleParametersTest, AFailedReadWritesNothingAndAnswersTheCode) {
    const Stored before = {ShapeKind::Ellipse, 1, 50, 40, 3, 4, 5};
    const VxErr failed = VX_FOURCC('r', 'e', 'a', 'd');
    for (const char *operation : {"ReadInteger", "ReadReal"}) {
        SCOPED_TRACE(operation);
        const VxRef parameters = StoreRecord(*this, before);
        host.faults().Clear();
        host.journal().Clear();
        host.faults().AddRule(FailNth(kVxDictionarySuite, operation, 1, failed));
        VxBool changed = 0;
        EXPECT_EQ(Scale(parameters, 2.0f, &changed), failed);
        ExpectStoredValues(*this, parameters, before);
        EXPECT_EQ(EntryCount(parameters), 7u);
        EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteInteger"), 0u);
        EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteReal"), 0u);
    }
    // A key the host says is missing still takes its default, scaled and written.
    const VxRef parameters = StoreRecord(*this, before);
    host.faults().Clear();
    host.faults().AddRule(FailNth(kVxDictionarySuite, "ReadReal", 2, kVxErrNoSuchKey));
    VxBool changed = 0;
    EXPECT_EQ(Scale(parameters, 2.0f, &changed), 0);
    ExpectStoredValues(*this, parameters, {ShapeKind::Ellipse, 1, 72, 80, 6, 8, 5});
}

// Wherever the writing stops, the entries written before it are put back: a stored one gets
// its value again, one that was not stored is removed.
struct LateWriteCase {
    const char *name;
    const char *operation;
    uint32_t nth;
};

void PrintTo(const LateWriteCase &c, std::ostream *os) { *os << c.name; }

class ScaleLateWriteTest : public EffectParametersTest, public ::testing::WithParamInterface<LateWriteCase> {};

TEST_P(ScaleLateWriteTest, LeavesTheDictionaryAsItWas) {
    const LateWriteCase &c = GetParam();
    const VxErr code = VX_FOURCC('w', 'r', 'i', 't');
    const Stored before = {ShapeKind::RoundedRectangle, 0, 36, 30, 18, 12, 6};
    const VxRef full = StoreRecord(*this, before);
    const VxRef partial = NewDictionary();
    Put(partial, "Shape", int32_t{ShapeKind::RoundedRectangle});
    Put(partial, "RelWidth", 18.0f);
    for (VxRef parameters : {full, partial}) {
        host.faults().Clear();
        host.faults().AddRule(FailNth(kVxDictionarySuite, c.operation, c.nth, code));
        VxBool changed = 0;
        EXPECT_EQ(Scale(parameters, 2.0f, &changed), code);
        host.faults().Clear();
        if (parameters == full) {
            ExpectStoredValues(*this, parameters, before);
            EXPECT_EQ(EntryCount(parameters), 7u);
        } else {
            EXPECT_EQ(EntryCount(parameters), 2u);
            EXPECT_EQ(Integer(parameters, "Shape"), ShapeKind::RoundedRectangle);
            EXPECT_EQ(Real(parameters, "RelWidth"), 18.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, ScaleLateWriteTest,
                         ::testing::Values(LateWriteCase{"Shape", "WriteInteger", 1},
                                           LateWriteCase{"AbsWidth", "WriteReal", 2},
                                           LateWriteCase{"CornerRadius", "WriteReal", 6},
                                           LateWriteCase{"DisplayString", "WriteString", 1}),
                         [](const ::testing::TestParamInfo<LateWriteCase> &info) { return info.param.name; });

}  // namespace
}  // namespace effect_test
