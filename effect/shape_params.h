// ShapeParams: the parameters of one instance of the shape effect, and their
// stored form in the instance's parameter dictionary.
#pragma once

#include <cstdint>

#include "host/dictionary_suite.h"
#include "host/live_effect_suite.h"

enum ShapeKind : int32_t {
    Rectangle = 0,
    RoundedRectangle = 1,
    Ellipse = 2,
};

class ShapeParams {
public:
    ShapeParams() = default;
    // Defaults, then whatever the dictionary holds.
    explicit ShapeParams(VxDictionaryRef dictionary);

    // Fills the fields the dictionary can give; every other field keeps its value.
    void ReadFromDictionary(VxDictionaryRef dictionary);
    // Writes all seven fields and the display string; the first failing write's code.
    VxErr WriteToDictionary(VxDictionaryRef dictionary) const;
    // Scales the sizes by factor within their limits; false (and no change) when factor is 1.
    bool ScaleAndClamp(float factor);
    // Sets shape from the menu item the edit was invoked through; unchanged when none matches.
    void SetShapeFromContext(VxParameterContext context);
    // Blends this record (weight t) with other (weight 1 - t), in place.
    void Interpolate(const ShapeParams &other, float t);

    int32_t shape = Rectangle;
    float absolute = 0.0f;
    float absWidth = 36.0f;
    float absHeight = 36.0f;
    float relWidth = 18.0f;
    float relHeight = 18.0f;
    float cornerRadius = 9.0f;
};
