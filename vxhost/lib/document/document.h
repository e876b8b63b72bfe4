// The document: an art tree of groups, paths and opaque art, and the shared
// art styles they point at. Coordinates are document coordinates with y up;
// an SVG user-space point (x, y), after every transform, is (x, -y) here.
//
// Every art and style is a host reference from a typed handle table, so a
// disposed art's reference goes stale and is detected, never followed.
// Besides the drawing (Root), the document may hold detached trees of its
// own (NewDetachedGroup): the host keeps live-effect sources and working
// copies there, in the document but not drawn.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/handle_table.h"
#include "core/host.h"
#include "core/status.h"
#include "document/art.h"

namespace vx {

// How long the host expects an art to live: a brief one (a working copy) is disposed of
// again soon, which lets the art table place it where it leaves fewer slots retired.
enum class ArtLifetime { Lasting, Brief };

class Document : public HostService {
public:
    Document();

    // The top group of the drawing; it cannot be disposed of or moved.
    VxArtRef Root() const { return root_; }

    // A new, empty group at the top of a tree of its own (not drawn).
    VxArtRef NewDetachedGroup(ArtLifetime lifetime = ArtLifetime::Lasting);

    // The art, or a Status naming the reference and what is wrong with it.
    const Art *FindArt(VxArtRef art, Status *status = nullptr) const { return arts_.Get(art, status); }
    Art *FindArtMutable(VxArtRef art, Status *status = nullptr) { return arts_.Get(art, status); }
    bool IsLive(VxArtRef art) const { return arts_.Get(art) != nullptr; }

    // A new art of type placed relative to reference (see Placement). A
    // reference of 0 with an inside placement means the drawing's root.
    Status NewArt(ArtType type, Placement placement, VxArtRef reference, VxArtRef *made);
    // Moves art (with its subtree) to placement relative to reference.
    Status Reorder(VxArtRef art, Placement placement, VxArtRef reference);
    // Removes art and its subtree; every reference into it goes stale.
    Status Dispose(VxArtRef art);
    // A deep copy of source (styles shared), placed relative to reference.
    Status Copy(VxArtRef source, Placement placement, VxArtRef reference, VxArtRef *made,
                ArtLifetime lifetime = ArtLifetime::Lasting);

    // Convenience builders for importers and tests; parent must be a group (0: the root).
    VxArtRef AddGroup(VxArtRef parent, std::string name = {});
    VxArtRef AddPath(VxArtRef parent, std::vector<VxAnchor> anchors, bool closed, VxArtStyleRef style = 0,
                     std::string name = {});
    VxArtRef AddOpaque(VxArtRef parent, std::string payload, std::string name = {});

    // Exact geometric bounds as drawn: paths by their cubic extrema, groups
    // by their children, opaque art by opaqueBounds; left > right when empty.
    Status Bounds(VxArtRef art, VxRect *bounds) const;

    // The art after art among its parent's children, or 0 (also at the top of a tree).
    VxArtRef NextSibling(VxArtRef art) const;
    // Puts replacement (detached) in art's place and detaches art.
    Status Replace(VxArtRef art, VxArtRef replacement);

    // True when art is ancestor itself or lies inside it.
    bool IsWithin(VxArtRef art, VxArtRef ancestor) const;
    // The art at the top of art's tree.
    VxArtRef TopOf(VxArtRef art) const;
    // Visits art and everything inside it, parents before children.
    void Walk(VxArtRef art, const std::function<void(VxArtRef, const Art &)> &visit) const;

    // Styles live as long as the document; arts share them by reference.
    VxArtStyleRef NewStyle(const VxPaint &paint, const VxStrokeDetails &details = DefaultStrokeDetails());
    VxArtStyleRef NewStyle(const ArtStyle &style);
    const ArtStyle *FindStyle(VxArtStyleRef style, Status *status = nullptr) const { return styles_.Get(style, status); }
    Status SetStyle(VxArtRef art, VxArtStyleRef style);
    static VxStrokeDetails DefaultStrokeDetails();
    // A paint that fills and strokes nothing.
    static VxPaint NoPaint();

    size_t LiveArtCount() const { return arts_.Live(); }
    // Holds at most capacity arts (0: as many as references address); for tests of a full document.
    void LimitArts(size_t capacity) { arts_.Limit(capacity); }
    size_t StyleCount() const { return styles_.Live(); }

private:
    Status Detach(VxArtRef art);
    // art's index among its parent's children; art has a parent.
    size_t PositionOf(VxArtRef art, const Art &object) const;
    Status Insert(VxArtRef art, Placement placement, VxArtRef reference);
    Status CheckPlacement(Placement placement, VxArtRef reference, VxArtRef *resolved) const;
    VxArtRef CopySubtree(VxArtRef source, ArtLifetime lifetime);
    // art kept in the table as lifetime says; 0 when the table is full.
    VxArtRef Keep(Art art, ArtLifetime lifetime) {
        return lifetime == ArtLifetime::Brief ? arts_.EmplaceBrief(std::move(art)) : arts_.Emplace(std::move(art));
    }
    void DisposeSubtree(VxArtRef art);
    void ExtentOf(VxArtRef art, struct Extent &extent) const;

    HandleTable<Art, SlotStorage::InPlace> arts_{RefKind::Art};
    HandleTable<ArtStyle, SlotStorage::InPlace> styles_{RefKind::ArtStyle};
    VxArtRef root_ = 0;
};

}  // namespace vx
