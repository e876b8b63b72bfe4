/*
 * Keeps the drawing as a tree of arts that name each other by reference: an art holds its parent,
 * and a group holds its children from bottom to top. Both sides of that link must change together,
 * which is the work of Insert, Detach and Replace. An edit first has CheckPlacement validate and
 * resolve the target, then detaches or creates the art, and inserts it last, so a refused edit
 * leaves the tree as it was. Each art also remembers its last known index among its siblings,
 * which PositionOf checks before use. Styles live in a table of their own and are shared by
 * reference.
 */
#include "document/document.h"

#include <algorithm>

#include "document/path_bounds.h"

namespace vx {

const std::string &Art::Payload() const {
    // The function returns a reference, so art without opaque data needs an empty string that
    // outlives the call.
    static const std::string none;
    return opaque ? opaque->payload : none;
}

const char *ArtTypeName(ArtType type) {
    switch (type) {
        case ArtType::Group: return "group";
        case ArtType::Path: return "path";
        case ArtType::Opaque: return "opaque art";
    }
    return "art of unknown type";
}

// The root is a group with parent 0 that root_ remembers; Reorder and Dispose refuse to touch it.
Document::Document() { root_ = NewDetachedGroup(); }

VxArtRef Document::NewDetachedGroup(ArtLifetime lifetime) {
    Art group;
    group.type = ArtType::Group;
    return Keep(std::move(group), lifetime);
}

// Changes nothing in the tree. Callers must go on with *resolved and not with reference, which may
// be 0.
Status Document::CheckPlacement(Placement placement, VxArtRef reference, VxArtRef *resolved) const {
    // Compared as a number because an enum cast from a caller's integer can hold a value outside
    // its names.
    const auto value = int16_t(placement);
    if (value < kVxPlaceAbove || value > kVxPlaceInsideOnBottom)
        return Status::Fail(kHostErrBadArgument, "placement " + std::to_string(value) + " is not one of 1 to 4");
    const bool inside = placement == Placement::InsideOnTop || placement == Placement::InsideOnBottom;
    // Reference 0 stands for the root only when placing inside; beside it there is no such
    // default.
    if (reference == 0 && inside) reference = root_;
    Status status;
    const Art *ref = FindArt(reference, &status);
    if (!ref) return status;
    if (inside && ref->type != ArtType::Group)
        return Status::Fail(kHostErrBadArgument, DescribeRef(reference) + " is a " + ArtTypeName(ref->type) +
                                                     ", not a group to place art inside");
    // An art without a parent has no list of siblings to be inserted into.
    if (!inside && ref->parent == 0)
        return Status::Fail(kHostErrBadArgument,
                            DescribeRef(reference) + " is the top of its tree; nothing can be placed beside it");
    *resolved = reference;
    return Status::Ok();
}

// The art must have a parent that lists it.
size_t Document::PositionOf(VxArtRef art, const Art &object) const {
    const auto &siblings = FindArt(object.parent)->children;
    // Edits don't correct the hints of the siblings they shift, so a hint counts only if art is
    // really at that index. With A, B, C at 0, 1, 2 and A removed, B's hint 1 now finds C, so the
    // search below runs and stores 0.
    if (object.siblingHint < siblings.size() && siblings[object.siblingHint] == art) return object.siblingHint;
    object.siblingHint = uint32_t(std::find(siblings.begin(), siblings.end(), art) - siblings.begin());
    return object.siblingHint;
}

// Art must be live, as it is not checked here. An art that is already a top counts as success.
Status Document::Detach(VxArtRef art) {
    Art *object = FindArtMutable(art);
    if (object->parent == 0) return Status::Ok();
    auto &siblings = FindArtMutable(object->parent)->children;
    // PositionOf finds the siblings through the parent, so this has to come before parent is set
    // to 0.
    siblings.erase(siblings.begin() + long(PositionOf(art, *object)));
    object->parent = 0;
    return Status::Ok();
}

VxArtRef Document::NextSibling(VxArtRef art) const {
    const Art *object = FindArt(art);
    if (!object || object->parent == 0) return 0;
    const auto &siblings = FindArt(object->parent)->children;
    const size_t next = PositionOf(art, *object) + 1;
    if (next >= siblings.size()) return 0;
    // Passing the index on lets a walk along a large group find each position at once instead of
    // searching the list at every step.
    FindArt(siblings[next])->siblingHint = uint32_t(next);
    return siblings[next];
}

Status Document::Replace(VxArtRef art, VxArtRef replacement) {
    Status status;
    Art *object = FindArtMutable(art, &status);
    if (!object) return status;
    Art *other = FindArtMutable(replacement, &status);
    if (!other) return status;
    // The replacement must be a detached top, and art must not lie inside it: otherwise the tree
    // would contain itself. Art needs a parent, since it is that parent's slot which is handed
    // over.
    if (object->parent == 0 || other->parent != 0 || IsWithin(art, replacement))
        return Status::Fail(kHostErrBadArgument, DescribeRef(replacement) + " cannot take the place of " +
                                                     DescribeRef(art));
    const size_t at = PositionOf(art, *object);
    FindArtMutable(object->parent)->children[at] = replacement;
    other->parent = object->parent;
    other->siblingHint = uint32_t(at);
    // The replaced art is left detached with its subtree intact, not disposed of.
    object->parent = 0;
    return Status::Ok();
}

// reference has passed CheckPlacement and art is detached.
Status Document::Insert(VxArtRef art, Placement placement, VxArtRef reference) {
    Art *ref = FindArtMutable(reference);
    VxArtRef parentRef = 0;
    ThinVector<VxArtRef> *siblings = nullptr;
    size_t at = 0;
    switch (placement) {
        case Placement::InsideOnTop:
            parentRef = reference;
            siblings = &ref->children;
            at = siblings->size();
            break;
        case Placement::InsideOnBottom:
            parentRef = reference;
            siblings = &ref->children;
            at = 0;
            break;
        case Placement::Above:
        case Placement::Below: {
            parentRef = ref->parent;
            siblings = &FindArtMutable(parentRef)->children;
            at = PositionOf(reference, *ref);
            // Higher indexes lie further up. In A, B, C, placing X above B gives index 2 and A, B,
            // X, C; below B gives index 1 and A, X, B, C.
            if (placement == Placement::Above) ++at;
            break;
        }
    }
    siblings->insert(siblings->begin() + long(at), art);
    Art *inserted = FindArtMutable(art);
    inserted->parent = parentRef;
    inserted->siblingHint = uint32_t(at);
    return Status::Ok();
}

Status Document::NewArt(ArtType type, Placement placement, VxArtRef reference, VxArtRef *made) {
    VxArtRef resolved = 0;
    // Checked before the art is made, so a refused placement leaves no stray art in the table.
    Status status = CheckPlacement(placement, reference, &resolved);
    if (!status.ok()) return status;
    Art art;
    art.type = type;
    VxArtRef ref = arts_.Emplace(std::move(art));
    if (ref == 0) return Status::Fail(kHostErrNoMemory, "the document holds as many arts as references allow");
    Insert(ref, placement, resolved);
    *made = ref;
    return Status::Ok();
}

Status Document::Reorder(VxArtRef art, Placement placement, VxArtRef reference) {
    Status status;
    if (!FindArt(art, &status)) return status;
    if (art == root_) return Status::Fail(kHostErrBadState, "the drawing's root group cannot be moved");
    VxArtRef resolved = 0;
    status = CheckPlacement(placement, reference, &resolved);
    if (!status.ok()) return status;
    // IsWithin counts an art as within itself, so this refuses both placing art beside itself and
    // moving a group into its own subtree, which would cut the loop off from the root.
    if (IsWithin(resolved, art))
        return Status::Fail(kHostErrBadArgument, "cannot place " + DescribeRef(art) + " relative to " +
                                                     DescribeRef(resolved) + ", which is itself or inside it");
    // Detached first so that Insert works out the index in the list without art. Moving A above C
    // in A, B, C leaves B, C, finds C at 1, and inserts at 2: B, C, A.
    Detach(art);
    return Insert(art, placement, resolved);
}

// Removes the children before the art itself and doesn't touch the parent's list, so the art must
// be detached already or never have been attached. Styles stay in their table, as other arts may
// share them.
void Document::DisposeSubtree(VxArtRef art) {
    Art *object = FindArtMutable(art);
    ThinVector<VxArtRef> children = std::move(object->children);
    for (VxArtRef child : children) DisposeSubtree(child);
    arts_.Remove(art);
}

Status Document::Dispose(VxArtRef art) {
    Status status;
    if (!FindArt(art, &status)) return status;
    if (art == root_) return Status::Fail(kHostErrBadState, "the drawing's root group cannot be disposed of");
    // Without this the parent would go on listing a reference to a removed art.
    Detach(art);
    DisposeSubtree(art);
    return Status::Ok();
}

// Source must be live. The copy comes back as a detached top, or 0 when the table is full, with
// nothing left behind.
VxArtRef Document::CopySubtree(VxArtRef source, ArtLifetime lifetime) {
    const Art &original = *FindArt(source);
    // Takes every field, so the copy shares the original's style by reference; the tree links are
    // then reset, as they name the original's relatives.
    Art copy = original;
    copy.parent = 0;
    copy.children.clear();
    VxArtRef ref = Keep(std::move(copy), lifetime);
    if (ref == 0) return 0;
    const std::vector<VxArtRef> children = original.children.ToVector();
    for (VxArtRef child : children) {
        VxArtRef childCopy = CopySubtree(child, lifetime);
        if (childCopy == 0) {
            // The failed child has cleaned up after itself, and the siblings copied before it
            // already hang under ref, so this removes all that was made.
            DisposeSubtree(ref);
            return 0;
        }
        FindArtMutable(childCopy)->parent = ref;
        // Appending in the original's order keeps the stacking, and the sibling hints copied along
        // stay as good as they were.
        FindArtMutable(ref)->children.push_back(childCopy);
    }
    return ref;
}

Status Document::Copy(VxArtRef source, Placement placement, VxArtRef reference, VxArtRef *made,
                      ArtLifetime lifetime) {
    Status status;
    if (!FindArt(source, &status)) return status;
    VxArtRef resolved = 0;
    status = CheckPlacement(placement, reference, &resolved);
    if (!status.ok()) return status;
    // The copy is complete before it is inserted, so placing it inside its own source is allowed
    // and doesn't make the copying run on.
    VxArtRef copy = CopySubtree(source, lifetime);
    if (copy == 0) return Status::Fail(kHostErrNoMemory, "the document holds as many arts as references allow");
    Insert(copy, placement, resolved);
    *made = copy;
    return Status::Ok();
}

// Parent 0 means the root. Like AddPath and AddOpaque it returns 0 on failure and drops the
// reason; NewArt gives it.
VxArtRef Document::AddGroup(VxArtRef parent, std::string name) {
    VxArtRef made = 0;
    if (!NewArt(ArtType::Group, Placement::InsideOnTop, parent, &made).ok()) return 0;
    FindArtMutable(made)->name = std::move(name);
    return made;
}

VxArtRef Document::AddPath(VxArtRef parent, std::vector<VxAnchor> anchors, bool closed, VxArtStyleRef style,
                           std::string name) {
    VxArtRef made = 0;
    if (!NewArt(ArtType::Path, Placement::InsideOnTop, parent, &made).ok()) return 0;
    Art *art = FindArtMutable(made);
    art->anchors = std::move(anchors);
    art->closed = closed;
    // Stored without a look-up, so the caller must pass a live style or 0; SetStyle is the call
    // that checks.
    art->style = style;
    art->name = std::move(name);
    return made;
}

VxArtRef Document::AddOpaque(VxArtRef parent, std::string payload, std::string name) {
    VxArtRef made = 0;
    if (!NewArt(ArtType::Opaque, Placement::InsideOnTop, parent, &made).ok()) return 0;
    Art *art = FindArtMutable(made);
    art->SetPayload(std::move(payload));
    art->name = std::move(name);
    return made;
}

// Gathers the whole subtree into one extent, so a group adds nothing of its own and an empty one
// leaves the extent unchanged.
void Document::ExtentOf(VxArtRef art, Extent &extent) const {
    const Art &object = *FindArt(art);
    switch (object.type) {
        case ArtType::Path:
            extent.Add(PathExtent(object.anchors, object.closed));
            break;
        case ArtType::Group:
            for (VxArtRef child : object.children) ExtentOf(child, extent);
            break;
        case ArtType::Opaque:
            // Bounds with left greater than right count as empty and are left out. For others two
            // opposite corners are enough to span the rectangle.
            if (const VxRect *bounds = object.OpaqueBounds(); bounds && bounds->left <= bounds->right) {
                extent.Add(bounds->left, bounds->bottom);
                extent.Add(bounds->right, bounds->top);
            }
            break;
    }
}

Status Document::Bounds(VxArtRef art, VxRect *bounds) const {
    Status status;
    if (!FindArt(art, &status)) return status;
    Extent extent;
    ExtentOf(art, extent);
    *bounds = extent.ToRect();
    return Status::Ok();
}

// Climbs from art towards the top, so the cost is the depth, not the size of the tree. An art is
// within itself; a reference that isn't live gives false.
bool Document::IsWithin(VxArtRef art, VxArtRef ancestor) const {
    while (art != 0) {
        if (art == ancestor) return true;
        const Art *object = FindArt(art);
        if (!object) return false;
        art = object->parent;
    }
    return false;
}

// An art without a parent is its own top, which need not be the root: detached trees have theirs.
// A refused reference gives 0.
VxArtRef Document::TopOf(VxArtRef art) const {
    const Art *object = FindArt(art);
    while (object && object->parent != 0) {
        art = object->parent;
        object = FindArt(art);
    }
    return object ? art : 0;
}

void Document::Walk(VxArtRef art, const std::function<void(VxArtRef, const Art &)> &visit) const {
    const Art *object = FindArt(art);
    if (!object) return;
    // Parents are visited before their children. The object is read again after this call, so
    // visit must not dispose of the art it is given.
    visit(art, *object);
    // Walking a copy lets visit change the group's list meanwhile; a child disposed of by then is
    // skipped by the null test above.
    const std::vector<VxArtRef> children = object->children.ToVector();
    for (VxArtRef child : children) Walk(child, visit);
}

VxStrokeDetails Document::DefaultStrokeDetails() { return VxStrokeDetails{4.0f, 0, 0, 0}; }

VxPaint Document::NoPaint() {
    // The braces zero every field, so width and opacity need their 1 set below: a paint given a
    // colour later would otherwise be fully transparent.
    VxPaint paint{};
    paint.fill.kind = kVxColorNone;
    paint.stroke.kind = kVxColorNone;
    paint.strokeWidth = 1.0f;
    paint.opacity = 1.0f;
    return paint;
}

VxArtStyleRef Document::NewStyle(const VxPaint &paint, const VxStrokeDetails &details) {
    ArtStyle style;
    style.paint = paint;
    style.details = details;
    return styles_.Emplace(style);
}

VxArtStyleRef Document::NewStyle(const ArtStyle &style) { return styles_.Emplace(style); }

Status Document::SetStyle(VxArtRef art, VxArtStyleRef style) {
    Status status;
    Art *object = FindArtMutable(art, &status);
    if (!object) return status;
    // Style 0 takes the style off and needs no look-up. Both references are checked before the art
    // changes, and other arts sharing its old style keep it.
    if (style != 0 && !FindStyle(style, &status)) return status;
    object->style = style;
    return Status::Ok();
}

}  // namespace vx
