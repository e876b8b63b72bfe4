// ShapeParams: the parameters of one instance of the shape effect, and their
// stored form in the instance's parameter dictionary. A plain value: every
// operation that needs the host is given what it needs as an argument.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/shape_kinds.h"
#include "host/dictionary_suite.h"
#include "host/live_effect_suite.h"

// What one reading of a dictionary found.
struct DictionaryReading {
    uint32_t storedFields = 0;  // bit i: the entry of row i of kParameterFields was read
    VxErr error = 0;            // the first read that failed for another reason than a missing or mistyped entry
    size_t errorRow = 0;        // the row of that read

    bool Stored(size_t row) const { return (storedFields >> row & 1u) != 0; }
    // "Shape", the first row, is what marks an instance that has been set up.
    bool ShapeStored() const { return Stored(0); }
    // The code of a failed read of "Shape" itself; 0 when it was read or is not stored.
    VxErr ShapeError() const { return error != 0 && errorRow == 0 ? error : 0; }
};

class ShapeParams {
public:
    ShapeParams() = default;
    // Defaults, then whatever the dictionary holds.
    explicit ShapeParams(VxDictionaryRef dictionary);

    // Fills the fields the dictionary can give; every other field keeps its value. A dictionary
    // of 0 reads nothing.
    DictionaryReading ReadFromDictionary(VxDictionaryRef dictionary);
    // Writes all seven fields, then the name of the kind from plugin's strings; the first failing
    // write's code. written, when given, receives how many field entries were written.
    VxErr WriteToDictionary(VxDictionaryRef dictionary, VxPluginRef plugin, size_t *written = nullptr) const;
    // Puts the first count field entries back as reading found them: a stored entry gets this
    // record's value again, an entry that was not there is deleted. The first failing code.
    VxErr RestoreEntries(VxDictionaryRef dictionary, const DictionaryReading &reading, size_t count) const;
    // Scales the sizes by factor within their limits; false (and no change) when factor is 1.
    bool ScaleAndClamp(float factor);
    // Sets shape from the menu item the edit was invoked through, given the registered items
    // indexed by kind; unchanged when none matches.
    void SetShapeFromContext(VxParameterContext context, const VxMenuItemRef (&menuItems)[kShapeKindCount]);
    // Blends this record (weight t) with other (weight 1 - t), in place.
    void Interpolate(const ShapeParams &other, float t);
    // The sizes of a side of a blend that has no instance: it grows from, or shrinks to, nothing.
    void MakeSizesZero();

    int32_t shape = ShapeKind::Rectangle;
    float absolute = 0.0f;
    float absWidth = 36.0f;
    float absHeight = 36.0f;
    float relWidth = 18.0f;
    float relHeight = 18.0f;
    float cornerRadius = 9.0f;
};
