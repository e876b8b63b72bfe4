/* Path geometry: anchors with handles, and the closed flag. */
#ifndef VX_PATH_SUITE_H
#define VX_PATH_SUITE_H

#include "vx_abi.h"
#include "art_suite.h"

#define kVxPathSuite "VX Path Suite"
#define kVxPathSuiteVersion 8

typedef struct VxPoint {
    float x, y;
} VxPoint;

/* One anchor. A handle equal to its point makes that side straight. */
typedef struct VxAnchor {
    VxPoint p;
    VxPoint in;      /* control point of the curve arriving at p */
    VxPoint out;     /* control point of the curve leaving p */
    VxBool corner;   /* 1 corner, 0 smooth */
} VxAnchor;

typedef struct VxPathSuite {
    /* Replaces anchors first .. first + count - 1 (growing the path as needed); first <= current count. */
    VxErr(VXAPI *SetPathSegments)(VxArtRef path, int16_t first, int16_t count, const VxAnchor *anchors);
    VxErr(VXAPI *GetPathSegments)(VxArtRef path, int16_t first, int16_t count, VxAnchor *anchors);
    VxErr(VXAPI *GetPathSegmentCount)(VxArtRef path, int16_t *count);
    VxErr(VXAPI *SetPathClosed)(VxArtRef path, VxBool closed);
    VxErr(VXAPI *GetPathClosed)(VxArtRef path, VxBool *closed);
} VxPathSuite;

#endif
