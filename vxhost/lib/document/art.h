// One object of the art tree: a group, a path or opaque art.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/art_name.h"
#include "document/boxed.h"
#include "document/thin_vector.h"

#include "host/art_style_suite.h"
#include "host/art_suite.h"
#include "host/path_suite.h"

namespace vx {

enum class ArtType : int16_t {
    Group = kVxArtTypeGroup,
    Path = kVxArtTypePath,
    Opaque = kVxArtTypeOpaque,
};

enum class Placement : int16_t {
    Above = kVxPlaceAbove,                  // just after the reference among its siblings
    Below = kVxPlaceBelow,                  // just before the reference: its place in the tree
    InsideOnTop = kVxPlaceInsideOnTop,      // last child of the reference group
    InsideOnBottom = kVxPlaceInsideOnBottom, // first child of the reference group
};

const char *ArtTypeName(ArtType type);

struct OpaqueContent {
    std::optional<VxRect> bounds;
    std::string payload;
};

// Laid out small first: a drawing of a million objects holds several million of these.
struct Art {
    ArtType type = ArtType::Group;
    bool closed = false;                 // paths
    bool compound = false;               // groups: its paths form one compound path (holes by the fill rule)
    VxArtRef parent = 0;                 // 0 for the top of a tree
    VxArtStyleRef style = 0;             // shared; 0 when the art has none
    uint32_t liveEffectInstance = 0;     // nonzero: this group shows that instance's result
    // Where the art was last seen among its parent's children: checked before use, so a
    // stale hint costs one search, and finding an art among many siblings stays cheap.
    mutable uint32_t siblingHint = 0;
    ArtName name;                        // the object's id as users know it (an SVG id); may be empty
    ThinVector<VxArtRef> children;       // groups: bottom of the paint order first
    ThinVector<VxAnchor> anchors;        // paths
    // Opaque art: what the host keeps for it (the original element text) and its extent
    // when the importer knows it; null while the art has neither.
    Boxed<OpaqueContent> opaque;

    const VxRect *OpaqueBounds() const { return opaque && opaque->bounds ? &*opaque->bounds : nullptr; }
    VxRect *OpaqueBounds() { return opaque && opaque->bounds ? &*opaque->bounds : nullptr; }
    void SetOpaqueBounds(const VxRect &bounds) { Opaque().bounds = bounds; }
    const std::string &Payload() const;
    void SetPayload(std::string payload) { Opaque().payload = std::move(payload); }

private:
    OpaqueContent &Opaque() {
        if (!opaque) opaque = OpaqueContent{};
        return *opaque;
    }
};

// A shared paint record; many arts may point at one style.
struct ArtStyle {
    VxPaint paint{};
    VxStrokeDetails details{};
    float fillOpacity = 1.0f;    // of the fill alone, 0..1 (the paint's opacity is the whole art's)
    float strokeOpacity = 1.0f;  // of the stroke alone
};

}  // namespace vx
