#include "effect/shape_params.h"

#include "effect/formix_plugin.h"
#include "framework/suite_tables.h"
#include "host/kiva_basic_suite.h"

namespace {

constexpr int32_t kShapeStringList = 16000;
constexpr int32_t kDisplayStringSize = 100;

// String list 16000 orders Ellipse before Rounded Rectangle, unlike ShapeKind.
constexpr int32_t kShapeNameIndex = 5;
constexpr int32_t kRectangleNameIndex = 6;
constexpr int32_t kEllipseNameIndex = 7;
constexpr int32_t kRoundedRectangleNameIndex = 8;

constexpr float kSizeLowerLimit = 0.001f;
constexpr float kSizeUpperLimit = 16384.0f;
constexpr float kExtraLowerLimit = -16000.0f;
constexpr float kExtraUpperLimit = 16000.0f;

constexpr const char *kShapeKey = "Shape";
constexpr const char *kAbsoluteKey = "Absolute";
constexpr const char *kAbsWidthKey = "AbsWidth";
constexpr const char *kAbsHeightKey = "AbsHeight";
constexpr const char *kRelWidthKey = "RelWidth";
constexpr const char *kRelHeightKey = "RelHeight";
constexpr const char *kCornerRadiusKey = "CornerRadius";
constexpr const char *kDisplayStringKey = "DisplayString";

void ReadRealInto(VxDictionaryRef dictionary, const char *name, float *field) {
    float value = 0.0f;
    if (gDictionarySuite->ReadReal(dictionary, gDictionarySuite->KeyForName(name), &value) == 0) *field = value;
}

VxErr WriteReal(VxDictionaryRef dictionary, const char *name, float value) {
    return gDictionarySuite->WriteReal(dictionary, gDictionarySuite->KeyForName(name), value);
}

int32_t DisplayStringIndex(int32_t shape) {
    switch (shape) {
    case Rectangle: return kRectangleNameIndex;
    case RoundedRectangle: return kRoundedRectangleNameIndex;
    case Ellipse: return kEllipseNameIndex;
    default: return kShapeNameIndex;
    }
}

// The product is rounded to float before the limits are applied, so a value
// that rounds onto a limit is kept as it is.
float ScaledWithin(float value, float factor, float lower, float upper) {
    const float scaled = static_cast<float>(static_cast<double>(value) * factor);
    if (scaled < lower) return lower;
    if (scaled > upper) return upper;
    return scaled;
}

}  // namespace

ShapeParams::ShapeParams(VxDictionaryRef dictionary) : ShapeParams() { ReadFromDictionary(dictionary); }

void ShapeParams::ReadFromDictionary(VxDictionaryRef dictionary) {
    if (dictionary == 0) return;
    int32_t storedShape = 0;
    if (gDictionarySuite->ReadInteger(dictionary, gDictionarySuite->KeyForName(kShapeKey), &storedShape) == 0)
        shape = storedShape;
    ReadRealInto(dictionary, kAbsoluteKey, &absolute);
    ReadRealInto(dictionary, kAbsWidthKey, &absWidth);
    ReadRealInto(dictionary, kAbsHeightKey, &absHeight);
    ReadRealInto(dictionary, kRelWidthKey, &relWidth);
    ReadRealInto(dictionary, kRelHeightKey, &relHeight);
    ReadRealInto(dictionary, kCornerRadiusKey, &cornerRadius);
}

VxErr ShapeParams::WriteToDictionary(VxDictionaryRef dictionary) const {
    VxErr error = gDictionarySuite->WriteInteger(dictionary, gDictionarySuite->KeyForName(kShapeKey), shape);
    if (error == 0) error = WriteReal(dictionary, kAbsoluteKey, absolute);
    if (error == 0) error = WriteReal(dictionary, kAbsWidthKey, absWidth);
    if (error == 0) error = WriteReal(dictionary, kAbsHeightKey, absHeight);
    if (error == 0) error = WriteReal(dictionary, kRelWidthKey, relWidth);
    if (error == 0) error = WriteReal(dictionary, kRelHeightKey, relHeight);
    if (error == 0) error = WriteReal(dictionary, kCornerRadiusKey, cornerRadius);
    if (error != 0) return error;

    // A failed lookup leaves the name empty; the entry is still written.
    char displayString[kDisplayStringSize] = "";
    if (gPluginObject != nullptr) {
        gKivaBasicSuite->GetIndexedString(gPluginObject->pluginRef, kShapeStringList, DisplayStringIndex(shape),
                                          displayString, kDisplayStringSize);
        displayString[kDisplayStringSize - 1] = '\0';
    }
    return gDictionarySuite->WriteString(dictionary, gDictionarySuite->KeyForName(kDisplayStringKey), displayString);
}

bool ShapeParams::ScaleAndClamp(float factor) {
    if (factor == 1.0f) return false;
    absWidth = ScaledWithin(absWidth, factor, kSizeLowerLimit, kSizeUpperLimit);
    absHeight = ScaledWithin(absHeight, factor, kSizeLowerLimit, kSizeUpperLimit);
    relWidth = ScaledWithin(relWidth, factor, kExtraLowerLimit, kExtraUpperLimit);
    relHeight = ScaledWithin(relHeight, factor, kExtraLowerLimit, kExtraUpperLimit);
    // Only a rounded rectangle draws its radius; other kinds keep it as the user left it.
    if (shape == RoundedRectangle)
        cornerRadius = ScaledWithin(cornerRadius, factor, kSizeLowerLimit, kSizeUpperLimit);
    return true;
}

// Used by Edit Parameters: a new instance takes its kind from the menu item it was invoked through.
void ShapeParams::SetShapeFromContext(VxParameterContext context) {
    if (gPluginObject == nullptr) return;
    // 0 is no menu item: it must not match an item that was never registered.
    const VxMenuItemRef item = gLiveEffectSuite->MenuItemOfContext(context);
    if (item == 0) return;
    if (item == gPluginObject->rectangleMenuItem)
        shape = Rectangle;
    else if (item == gPluginObject->ellipseMenuItem)
        shape = Ellipse;
    else if (item == gPluginObject->roundedRectangleMenuItem)
        shape = RoundedRectangle;
}

void ShapeParams::Interpolate(const ShapeParams &other, float t) {
    const double k = 1.0 - static_cast<double>(t);
    auto blend = [k](float a, float b) {
        return static_cast<float>(static_cast<double>(a) - (static_cast<double>(a) - b) * k);
    };
    absolute = blend(absolute, other.absolute);
    absWidth = blend(absWidth, other.absWidth);
    absHeight = blend(absHeight, other.absHeight);
    relWidth = blend(relWidth, other.relWidth);
    relHeight = blend(relHeight, other.relHeight);

    // When exactly one side is a rounded rectangle the result is one, with its
    // radius running to 0 towards the side that has no corners to round.
    if (shape == other.shape) {
        cornerRadius = blend(cornerRadius, other.cornerRadius);
    } else if (shape == RoundedRectangle) {
        cornerRadius = blend(cornerRadius, 0.0f);
    } else if (other.shape == RoundedRectangle) {
        shape = RoundedRectangle;
        cornerRadius = blend(0.0f, other.cornerRadius);
    } else {
        cornerRadius = blend(cornerRadius, other.cornerRadius);
    }
}
