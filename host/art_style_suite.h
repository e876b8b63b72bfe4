/* Art styles: shared paint records attached to art. */
#ifndef VX_ART_STYLE_SUITE_H
#define VX_ART_STYLE_SUITE_H

#include "vx_abi.h"
#include "art_suite.h"

#define kVxArtStyleSuite "VX Art Style Suite"
#define kVxArtStyleSuiteVersion 5

typedef VxRef VxArtStyleRef;

/* Colour kinds. */
#define kVxColorGray 0
#define kVxColorRGB 1
#define kVxColorCMYK 2
#define kVxColorNone 6 /* paints nothing */

typedef struct VxColor {
    int32_t kind;
    float c[4]; /* gray: c[0]; RGB: c[0..2] in 0..1; CMYK: c[0..3] */
} VxColor;

typedef struct VxPaint {
    VxBool fillOn;
    VxBool strokeOn;
    VxColor fill;
    VxColor stroke;
    float strokeWidth;
    float opacity;       /* of the whole art, 0..1 */
} VxPaint;

/* Stroke details the module does not read. */
typedef struct VxStrokeDetails {
    float miterLimit;
    int32_t lineCap;     /* 0 butt, 1 round, 2 square */
    int32_t lineJoin;    /* 0 miter, 1 round, 2 bevel */
    VxBool evenOddFill;
} VxStrokeDetails;

typedef struct VxArtStyleSuite {
    /* *style: the art's style, or 0 when it has none. */
    VxErr(VXAPI *GetArtStyle)(VxArtRef art, VxArtStyleRef *style);
    /* Fills paint (and details when not null) from style. */
    VxErr(VXAPI *GetStylePaint)(VxArtStyleRef style, VxPaint *paint, VxStrokeDetails *details);
    /* art takes style; 0 removes its style. */
    VxErr(VXAPI *SetArtStyle)(VxArtRef art, VxArtStyleRef style);
} VxArtStyleSuite;

#endif
