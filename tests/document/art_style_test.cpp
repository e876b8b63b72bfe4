// Art styles: one paint record shared by reference, read back whole.
#include "core/host_codes.h"
#include "document_fixture.h"

namespace {

using ArtStyleTest = DocumentTest;

// Starts from NoPaint so that the fields not set here keep that record's values. The fill's first
// component is fixed at 0.25 and the opacity at 0.5, which are the numbers the sharing test
// expects to read back.
VxPaint Paint(bool fillOn, int32_t fillKind, bool strokeOn, int32_t strokeKind, float width) {
    VxPaint paint = vx::Document::NoPaint();
    paint.fillOn = fillOn;
    paint.fill.kind = fillKind;
    paint.fill.c[0] = 0.25f;
    paint.strokeOn = strokeOn;
    paint.stroke.kind = strokeKind;
    paint.strokeWidth = width;
    paint.opacity = 0.5f;
    return paint;
}

// One art gets the style when it is made and the other through SetArtStyle, so both ways of
// attaching must end at the same reference.
TEST_F(ArtStyleTest, ArtsShareOneStyleAndReadItsPaintBack) {
    VxStrokeDetails details{10.0f, 1, 2, 1};
    VxArtStyleRef shared = doc().NewStyle(Paint(true, kVxColorRGB, true, kVxColorNone, 3.5f), details);
    VxArtRef a = doc().AddPath(0, {}, false, shared);
    VxArtRef b = doc().AddPath(0, {}, false);
    ASSERT_EQ(style->SetArtStyle(b, shared), 0);

    VxArtStyleRef sa = 0, sb = 0;
    ASSERT_EQ(style->GetArtStyle(a, &sa), 0);
    ASSERT_EQ(style->GetArtStyle(b, &sb), 0);
    EXPECT_EQ(sa, shared);
    EXPECT_EQ(sb, shared);

    // The fill kind and the stroke kind differ, and so do the numbers, so a field copied into the
    // wrong place would show up below.
    VxPaint paint{};
    VxStrokeDetails gotDetails{};
    ASSERT_EQ(style->GetStylePaint(sa, &paint, &gotDetails), 0);
    EXPECT_TRUE(paint.fillOn);
    EXPECT_EQ(paint.fill.kind, kVxColorRGB);
    EXPECT_FLOAT_EQ(paint.fill.c[0], 0.25f);
    EXPECT_TRUE(paint.strokeOn);
    EXPECT_EQ(paint.stroke.kind, kVxColorNone);
    EXPECT_FLOAT_EQ(paint.strokeWidth, 3.5f);
    EXPECT_FLOAT_EQ(paint.opacity, 0.5f);
    EXPECT_FLOAT_EQ(gotDetails.miterLimit, 10.0f);
    EXPECT_EQ(gotDetails.lineJoin, 2);
    // The details record is optional.
    EXPECT_EQ(style->GetStylePaint(sa, &paint, nullptr), 0);
    // The paint pointer is required, unlike the details pointer, which may be null as in the call
    // above.
    EXPECT_EQ(style->GetStylePaint(sa, nullptr, nullptr), vx::kHostErrBadArgument);
    // Giving the style to a second art hands on the reference and makes no new record, so the
    // count stays at 1.
    EXPECT_EQ(doc().StyleCount(), 1u);
}

TEST_F(ArtStyleTest, NullStyleRemovesTheStyleFromOneArtOnly) {
    VxArtStyleRef shared = doc().NewStyle(Paint(true, kVxColorGray, false, kVxColorNone, 1));
    VxArtRef a = doc().AddPath(0, {}, false, shared);
    VxArtRef b = doc().AddPath(0, {}, false, shared);
    ASSERT_EQ(style->SetArtStyle(a, 0), 0);
    // Starts at 1 so that the 0 checked below must have been written by GetArtStyle.
    VxArtStyleRef got = 1;
    ASSERT_EQ(style->GetArtStyle(a, &got), 0);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(style->GetArtStyle(b, &got), 0);
    EXPECT_EQ(got, shared);
}

TEST_F(ArtStyleTest, BadReferencesAreRefused) {
    VxArtRef a = doc().AddPath(0, {}, false);
    VxArtRef gone = doc().AddPath(0, {}, false);
    doc().Dispose(gone);
    VxPaint paint{};
    VxArtStyleRef got = 0;
    EXPECT_EQ(style->SetArtStyle(a, a), vx::kHostErrWrongKind);          // an art is not a style
    EXPECT_EQ(style->SetArtStyle(a, 0x5A5A5A5Au), vx::kHostErrBadReference);  // a style reference never given out
    // Reference 0 is refused here because there is no record to read, while SetArtStyle takes 0 as
    // the request to remove a style.
    EXPECT_EQ(style->GetStylePaint(0, &paint, nullptr), vx::kHostErrBadReference);
    EXPECT_EQ(style->GetArtStyle(gone, &got), vx::kHostErrStaleReference);
    EXPECT_EQ(style->SetArtStyle(gone, 0), vx::kHostErrStaleReference);
}

}  // namespace
