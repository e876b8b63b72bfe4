// The fields of the parameter record, one row each: its key in the
// instance's dictionary, its member, its limits and how it scales and blends.
// Reading, writing, scaling, blending and the dialog's field limits all walk
// this table, in its order, which is the order of the stored entries.
#pragma once

#include <cstddef>
#include <cstdint>

class ShapeParams;

enum class FieldScaling {
    None,              // never scaled
    Always,            // scaled by the factor, then held within the limits
    WithCornerRadius,  // as Always, only for a kind that draws its corner radius
};

enum class FieldBlending {
    None,          // "Shape": the kind follows its own rule (ShapeParams::Interpolate)
    Linear,        // a - (a - b)(1 - t)
    CornerRadius,  // linear, but from 0 on a side whose kind draws no corners
};

struct ParameterField {
    const char *key;
    int32_t ShapeParams::*integer;  // set for the one integer entry, "Shape"
    float ShapeParams::*real;       // set for every real entry
    float lower, upper;             // limits of a scaled field and of its dialog field
    FieldScaling scaling;
    FieldBlending blending;
    bool zeroedOnMissingSide;       // Interpolate: a side without an instance has this field 0
};

constexpr size_t kParameterFieldCount = 7;
extern const ParameterField kParameterFields[kParameterFieldCount];

// The row of a real member; every real member has one.
const ParameterField &FieldOf(float ShapeParams::*member);

// The stored name of the record's kind; written, never read.
constexpr const char *kDisplayStringKey = "DisplayString";
