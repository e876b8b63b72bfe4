// The kinds of outline the effect draws, one row each: everything that
// differs from kind to kind (its menu item, its name, how its size is found,
// its builder) is in that row, and the rest of the effect walks the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/outline_builders.h"
#include "host/art_suite.h"

// In a namespace of its own so that the names stay free of the Windows
// headers' Rectangle() and Ellipse(); write ShapeKind::Rectangle.
namespace formix {
enum ShapeKind : int32_t {
    Rectangle = 0,
    RoundedRectangle = 1,
    Ellipse = 2,
};
}  // namespace formix
using formix::ShapeKind;

// Draws the outline of width by height centred on (centerX, centerY) in the place of *art.
using OutlineBuilder = VxErr (*)(VxArtRef *art, float width, float height, float centerX, float centerY,
                                 float cornerRadius, OutlineHolder holder);

struct ShapeKindRow {
    ShapeKind kind;
    const char *itemName;           // the menu item's name, plain ASCII and not localised
    int32_t menuTextIndex;          // string list 16000: the menu item's text
    int32_t displayTextIndex;       // string list 16000: the name stored as "DisplayString"
    bool widensBySquareRootOfTwo;   // a relative size passes through the corners of the widened bounds
    bool usesCornerRadius;          // the radius is drawn, so it scales and blends with the size
    OutlineBuilder build;
};

// In ShapeKind order: a kind is the index of its row, and the order in which
// the menu items are registered. String list 16000 orders Ellipse (3, 7)
// before Rounded Rectangle (4, 8), unlike ShapeKind.
inline constexpr ShapeKindRow kShapeKinds[] = {
    {ShapeKind::Rectangle, "Rectangle", 2, 6, false, false,
     [](VxArtRef *art, float width, float height, float centerX, float centerY, float, OutlineHolder holder) {
         return BuildRectangle(art, width, height, centerX, centerY, holder);
     }},
    {ShapeKind::RoundedRectangle, "Rounded Rectangle", 4, 8, false, true, BuildRoundedRectangle},
    {ShapeKind::Ellipse, "Ellipse", 3, 7, true, false,
     [](VxArtRef *art, float width, float height, float centerX, float centerY, float, OutlineHolder holder) {
         return BuildEllipse(art, width, height, centerX, centerY, holder);
     }},
};
inline constexpr size_t kShapeKindCount = sizeof kShapeKinds / sizeof kShapeKinds[0];

constexpr bool KindsAreTheirRowIndices() {
    for (size_t i = 0; i < kShapeKindCount; ++i)
        if (kShapeKinds[i].kind != static_cast<int32_t>(i)) return false;
    return true;
}
static_assert(KindsAreTheirRowIndices(), "a kind is the index of its row");

// The row of a stored kind; null for a value that is no kind.
const ShapeKindRow *FindShapeKind(int32_t shape);

// Whether a stored kind draws its corner radius; false for a value that is no kind.
bool UsesCornerRadius(int32_t shape);

// String list 16000 of the module's resources.
constexpr int32_t kShapeStringList = 16000;
// Its index of the effect's name "Shape": the effect's title and the display string of no kind.
constexpr int32_t kShapeNameIndex = 5;
