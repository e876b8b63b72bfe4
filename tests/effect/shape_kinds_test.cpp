// The table of shape kinds, compiled after the names the Windows headers put
// in the global namespace: <windows.h> declares functions Rectangle() and
// Ellipse(). Elsewhere the same two declarations stand in for it, so every
// build checks that the effect's headers still compile beside them.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
extern "C" int Rectangle(void *dc, int left, int top, int right, int bottom);
extern "C" int Ellipse(void *dc, int left, int top, int right, int bottom);
#endif

#include "dialog/shape_options_dialog.h"
#include "effect/formix_plugin.h"
#include "effect/shape_kinds.h"
#include "effect/shape_params.h"

namespace {

// FindShapeKind, the menu items and the Shape popup all take a kind for its row's index.
TEST(ShapeKinds, EachKindIsTheIndexOfItsRowAndStoredValuesOutsideFindNone) {
    const int32_t kinds[] = {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Ellipse};
    ASSERT_EQ(sizeof kinds / sizeof kinds[0], kShapeKindCount);
    for (size_t i = 0; i < kShapeKindCount; ++i) {
        EXPECT_EQ(kShapeKinds[i].kind, static_cast<int32_t>(i));
        EXPECT_EQ(kinds[i], static_cast<int32_t>(i));
        ASSERT_EQ(FindShapeKind(kinds[i]), &kShapeKinds[i]);
        EXPECT_NE(kShapeKinds[i].build, nullptr);
    }
    for (int32_t outside : {-1, 3, 5, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(FindShapeKind(outside), nullptr) << outside;
        EXPECT_FALSE(UsesCornerRadius(outside)) << outside;
    }
    EXPECT_TRUE(UsesCornerRadius(ShapeKind::RoundedRectangle));
    EXPECT_FALSE(UsesCornerRadius(ShapeKind::Rectangle));
}

}  // namespace
