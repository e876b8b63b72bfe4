/* The document's art tree. Coordinates are document coordinates with y up. */
#ifndef VX_ART_SUITE_H
#define VX_ART_SUITE_H

#include "vx_abi.h"

#define kVxArtSuite "VX Art Suite"
#define kVxArtSuiteVersion 14

typedef VxRef VxArtRef;

/* Art types. */
#define kVxArtTypeUnknown 0
#define kVxArtTypeGroup 1
#define kVxArtTypePath 2
#define kVxArtTypeOpaque 3 /* art the host keeps but does not draw as paths (text, images, ...) */

/* Placements relative to a reference art. */
#define kVxPlaceAbove 1        /* just after the reference among its siblings (drawn over it) */
#define kVxPlaceBelow 2        /* just before the reference: the reference's place in the tree */
#define kVxPlaceInsideOnTop 3  /* last child of the reference group */
#define kVxPlaceInsideOnBottom 4 /* first child of the reference group */

typedef struct VxRect {
    float left, top, right, bottom; /* top above bottom; left > right when there is nothing to measure */
} VxRect;

typedef struct VxArtSuite {
    /* A new art of type placed relative to reference; 0 and *art set, else a code. */
    VxErr(VXAPI *NewArt)(int16_t type, int16_t placement, VxArtRef reference, VxArtRef *art);
    /* Removes art and everything inside it from the document; the reference becomes stale. */
    VxErr(VXAPI *DisposeArt)(VxArtRef art);
    /* Moves art to placement relative to reference. */
    VxErr(VXAPI *ReorderArt)(VxArtRef art, int16_t placement, VxArtRef reference);
    /* *child: the first child (bottom of the paint order), or 0 when there is none. */
    VxErr(VXAPI *GetFirstChild)(VxArtRef art, VxArtRef *child);
    /* *sibling: the next sibling, or 0 after the last. */
    VxErr(VXAPI *GetNextSibling)(VxArtRef art, VxArtRef *sibling);
    /* *parent: the enclosing group, or 0 at the top. */
    VxErr(VXAPI *GetParent)(VxArtRef art, VxArtRef *parent);
    VxErr(VXAPI *GetArtType)(VxArtRef art, int16_t *type);
    /* The exact bounds of art as drawn; view and flags are 0 for no transformation and no options. */
    VxErr(VXAPI *GetArtBounds)(VxArtRef art, int32_t view, int32_t flags, VxRect *bounds);
} VxArtSuite;

#endif
