/*
 * Holds the constant table that drives the loops over a ShapeParams record, with member pointers
 * standing for the fields, and finds a real member's row by linear search.
 */
#include "effect/parameter_fields.h"

#include "effect/shape_params.h"

namespace {

// 0.001 is the float nearest to it.
constexpr float kSizeLower = 0.001f;
constexpr float kSizeUpper = 16384.0f;
constexpr float kExtraLower = -16000.0f;
constexpr float kExtraUpper = 16000.0f;
// Fills the limits of rows with FieldScaling::None, which ScaleAndClamp passes over, so these
// zeros clamp nothing there.
constexpr float kNoLimit = 0.0f;

}  // namespace

// Shape must stay first and Absolute second: bit 0 of DictionaryReading marks a set-up instance,
// and FieldOf falls back to row 1.
const ParameterField kParameterFields[kParameterFieldCount] = {
    {"Shape", &ShapeParams::shape, nullptr, kNoLimit, kNoLimit, FieldScaling::None, FieldBlending::None, false},
    {"Absolute", nullptr, &ShapeParams::absolute, kNoLimit, kNoLimit, FieldScaling::None, FieldBlending::Linear,
     false},
    {"AbsWidth", nullptr, &ShapeParams::absWidth, kSizeLower, kSizeUpper, FieldScaling::Always, FieldBlending::Linear,
     true},
    {"AbsHeight", nullptr, &ShapeParams::absHeight, kSizeLower, kSizeUpper, FieldScaling::Always,
     FieldBlending::Linear, true},
    {"RelWidth", nullptr, &ShapeParams::relWidth, kExtraLower, kExtraUpper, FieldScaling::Always,
     FieldBlending::Linear, true},
    {"RelHeight", nullptr, &ShapeParams::relHeight, kExtraLower, kExtraUpper, FieldScaling::Always,
     FieldBlending::Linear, true},
    {"CornerRadius", nullptr, &ShapeParams::cornerRadius, kSizeLower, kSizeUpper, FieldScaling::WithCornerRadius,
     FieldBlending::CornerRadius, true},
};

const ParameterField &FieldOf(float ShapeParams::*member) {
    // A null member would match the Shape row, whose real is null as well.
    for (const ParameterField &field : kParameterFields)
        if (field.real == member) return field;
    // Unreachable for a member of ShapeParams; the first real row keeps the answer defined.
    return kParameterFields[1];
}
