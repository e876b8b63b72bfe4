/*
 * Looks up stored kinds in the kind table, treating a value outside it as no kind.
 */
#include "effect/shape_kinds.h"

const ShapeKindRow *FindShapeKind(int32_t shape) {
    if (shape < 0 || static_cast<size_t>(shape) >= kShapeKindCount) return nullptr;
    return &kShapeKinds[shape];
}

bool UsesCornerRadius(int32_t shape) {
    const ShapeKindRow *row = FindShapeKind(shape);
    return row != nullptr && row->usesCornerRadius;
}
