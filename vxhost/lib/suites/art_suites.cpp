// "VX Art Suite" 14, "VX Art Style Suite" 5 and "VX Path Suite" 8, served
// from the host's Document. Every operation goes through HostCall; every
// reference is checked and a bad one answered with its code and a problem.
#include <cstring>
#include <string>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_call_answers.h"
#include "core/host_codes.h"
#include "document/document.h"
#include "host/art_style_suite.h"
#include "host/art_suite.h"
#include "host/path_suite.h"
#include "suites/art_suites.h"

namespace vx {
namespace {

// Fills three tables of function pointers through which a module walks and edits the art tree, its
// styles and its paths, and offers them to a suite registry. Each entry point opens a HostCall,
// returns that call's result at once when a fault applies, and otherwise reads or changes the
// Document and ends the call with a code. The Document is fetched from the current Host at each
// use, so nothing here keeps state between calls. FindArtFor and FindPath turn a reference into an
// object; when they return null the call is already answered, and the caller only passes that
// answer on.
Document &Doc() { return Host::Current().Get<Document>(); }

// The answer to a call given art that is not live art.
VxErr RefuseArt(HostCall &call, VxArtRef art) {
    // Repeats a lookup that has just failed, this time with a Status to receive the code and the
    // problem. Call it only after FindArtMutable gave null for the same reference, because live
    // art would leave no refusal to answer with.
    Status status;
    Doc().FindArtMutable(art, &status);
    return Answer(call, status);
}

// The art behind ref, or null with the call's answer in *answer. Nearly every reference a
// module gives is live, so a found art makes no Status.
inline Art *FindArtFor(HostCall &call, VxArtRef art, VxErr *answer) {
    // The lookup without a Status comes first, and only a miss pays for the second one in
    // RefuseArt. *answer is written only on a miss, so it means something only when null comes
    // back.
    if (Art *object = Doc().FindArtMutable(art)) [[likely]]
        return object;
    *answer = RefuseArt(call, art);
    return nullptr;
}

// The 32 bits come back widened to 64 so that a caller can shift them into the high half of a
// word; shifting a 32-bit value by 32 would be undefined. memcpy reads the representation without
// breaking the aliasing rules.
uint64_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint64_t bits) {
    // The cast drops the high half, so a packed word can be passed as it is for its low float, or
    // shifted right by 32 for its high one.
    const uint32_t word = uint32_t(bits);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// "left,top,right,bottom" of measured bounds (left and top in the low and high half of
// the first word, right and bottom of the second), made when the journal is read.
std::string BoundsNote(uint64_t first, uint64_t second) {
    // With left 1 and top 2 the first word is 0x400000003F800000: the low half 3F800000 reads back
    // as 1 and the high half 40000000 as 2, so the text begins "1.000000,2.000000".
    return std::to_string(BitsFloat(first)) + "," + std::to_string(BitsFloat(first >> 32)) + "," +
           std::to_string(BitsFloat(second)) + "," + std::to_string(BitsFloat(second >> 32));
}

// ---- VX Art Suite ----

VxErr VXAPI NewArt(int16_t type, int16_t placement, VxArtRef reference, VxArtRef *art) {
    HostCall call(kVxArtSuite, "NewArt", "type", type, "placement", placement, "reference", RefArg{reference});
    if (call.Faulted()) return call.Result();
    if (!art) return call.Misuse(kHostErrBadArgument, "art is null");
    // Tested on the raw number, before the cast to ArtType, so that no other value reaches the
    // Document as a type.
    if (type != kVxArtTypeGroup && type != kVxArtTypePath)
        return call.Misuse(kHostErrBadArgument, "art type " + std::to_string(type) + " cannot be made (1 group, 2 path)");
    // The new reference goes to a local first, so the caller's *art keeps its old value when the
    // Document refuses.
    VxArtRef made = 0;
    Status status = Doc().NewArt(ArtType(type), Placement(placement), reference, &made);
    if (status.ok()) {
        *art = made;
        call.Note(RefArg{made});
    }
    return Answer(call, status);
}

VxErr VXAPI DisposeArt(VxArtRef art) {
    HostCall call(kVxArtSuite, "DisposeArt", "art", RefArg{art});
    if (call.Faulted()) return call.Result();
    // There is no FindArtFor here: the Document judges the reference itself, and its status
    // becomes the answer.
    return Answer(call, Doc().Dispose(art));
}

VxErr VXAPI ReorderArt(VxArtRef art, int16_t placement, VxArtRef reference) {
    HostCall call(kVxArtSuite, "ReorderArt", "art", RefArg{art}, "placement", placement, "reference", RefArg{reference});
    if (call.Faulted()) return call.Result();
    return Answer(call, Doc().Reorder(art, Placement(placement), reference));
}

// Art without children is not an error: the call succeeds with *child set to 0, so a module has to
// test the child as well as the code.
VxErr VXAPI GetFirstChild(VxArtRef art, VxArtRef *child) {
    HostCall call(kVxArtSuite, "GetFirstChild", "art", RefArg{art});
    if (call.Faulted()) return call.Result();
    // The output pointer is tested before the reference is looked up, so a call with both wrong
    // reports the null pointer. The other getters that fill a single output keep this order.
    if (!child) return call.Misuse(kHostErrBadArgument, "child is null");
    VxErr answer = 0;
    const Art *object = FindArtFor(call, art, &answer);
    if (!object) return answer;
    *child = object->children.empty() ? 0 : object->children.front();
    call.Note(RefArg{*child});
    return call.Finish(0);
}

VxErr VXAPI GetNextSibling(VxArtRef art, VxArtRef *sibling) {
    HostCall call(kVxArtSuite, "GetNextSibling", "art", RefArg{art});
    if (call.Faulted()) return call.Result();
    if (!sibling) return call.Misuse(kHostErrBadArgument, "sibling is null");
    VxErr answer = 0;
    // The object is not read after the null test. The lookup is needed because NextSibling returns
    // a bare reference with no status, so a bad art has to be refused before it gets there.
    const Art *object = FindArtFor(call, art, &answer);
    if (!object) return answer;
    *sibling = Doc().NextSibling(art);
    call.Note(RefArg{*sibling});
    return call.Finish(0);
}

VxErr VXAPI GetParent(VxArtRef art, VxArtRef *parent) {
    HostCall call(kVxArtSuite, "GetParent", "art", RefArg{art});
    if (call.Faulted()) return call.Result();
    if (!parent) return call.Misuse(kHostErrBadArgument, "parent is null");
    VxErr answer = 0;
    const Art *object = FindArtFor(call, art, &answer);
    if (!object) return answer;
    *parent = object->parent;
    call.Note(RefArg{*parent});
    return call.Finish(0);
}

VxErr VXAPI GetArtType(VxArtRef art, int16_t *type) {
    HostCall call(kVxArtSuite, "GetArtType", "art", RefArg{art});
    if (call.Faulted()) return call.Result();
    if (!type) return call.Misuse(kHostErrBadArgument, "type is null");
    VxErr answer = 0;
    const Art *object = FindArtFor(call, art, &answer);
    if (!object) return answer;
    *type = int16_t(object->type);
    call.NoteNumber(*type);
    return call.Finish(0);
}

VxErr VXAPI GetArtBounds(VxArtRef art, int32_t view, int32_t flags, VxRect *bounds) {
    HostCall call(kVxArtSuite, "GetArtBounds", "art", RefArg{art}, "view", view, "flags", flags);
    if (call.Faulted()) return call.Result();
    if (!bounds) return call.Misuse(kHostErrBadArgument, "bounds is null");
    // This comes before the art is looked up, so an unserved view or flag gets this code even with
    // a bad reference. It ends through Finish with a note, not through Misuse.
    if (view != 0 || flags != 0) {
        call.Note("only view 0 and flags 0 are served");
        return call.Finish(kHostErrNotImplemented);
    }
    // Measured into a local, so that *bounds is untouched when the Document refuses the art.
    VxRect measured{};
    Status status = Doc().Bounds(art, &measured);
    if (!status.ok()) return Answer(call, status);
    *bounds = measured;
    // NoteLater carries a function and two 64-bit words, so the four floats travel two to a word
    // and no text is made during the call. The shift binds tighter than the bitwise or, so only
    // top and bottom move to the high halves.
    call.NoteLater(BoundsNote, FloatBits(measured.left) | FloatBits(measured.top) << 32,
                   FloatBits(measured.right) | FloatBits(measured.bottom) << 32);
    return call.Finish(0);
}

// The entries are matched to the suite's fields by position alone. GetFirstChild, GetNextSibling
// and GetParent have the same signature, so swapping them would still compile and give modules the
// wrong relation.
const VxArtSuite kArtSuite = {NewArt,         DisposeArt, ReorderArt, GetFirstChild,
                              GetNextSibling, GetParent,  GetArtType, GetArtBounds};

// ---- VX Art Style Suite ----

VxErr VXAPI GetArtStyle(VxArtRef art, VxArtStyleRef *style) {
    HostCall call(kVxArtStyleSuite, "GetArtStyle", "art", RefArg{art});
    if (call.Faulted()) return call.Result();
    if (!style) return call.Misuse(kHostErrBadArgument, "style is null");
    VxErr answer = 0;
    const Art *object = FindArtFor(call, art, &answer);
    if (!object) return answer;
    *style = object->style;
    call.Note(RefArg{*style});
    return call.Finish(0);
}

VxErr VXAPI GetStylePaint(VxArtStyleRef style, VxPaint *paint, VxStrokeDetails *details) {
    HostCall call(kVxArtStyleSuite, "GetStylePaint", "style", RefArg{style}, "details", PtrArg{details});
    if (call.Faulted()) return call.Result();
    if (!paint) return call.Misuse(kHostErrBadArgument, "paint is null");
    // Looks up twice in the manner of FindArtFor: a found style makes no Status, and only a miss
    // asks again for the code and the problem.
    const ArtStyle *found = Doc().FindStyle(style);
    if (!found) [[unlikely]] {
        Status status;
        Doc().FindStyle(style, &status);
        return Answer(call, status);
    }
    *paint = found->paint;
    // details is optional, for a module that wants only the paint; a null paint is refused above.
    if (details) *details = found->details;
    return call.Finish(0);
}

VxErr VXAPI SetArtStyle(VxArtRef art, VxArtStyleRef style) {
    HostCall call(kVxArtStyleSuite, "SetArtStyle", "art", RefArg{art}, "style", RefArg{style});
    if (call.Faulted()) return call.Result();
    return Answer(call, Doc().SetStyle(art, style));
}

const VxArtStyleSuite kArtStyleSuite = {GetArtStyle, GetStylePaint, SetArtStyle};

// ---- VX Path Suite ----

VxErr RefuseNonPath(HostCall &call, VxArtRef path, const Art &object) {
    return call.Misuse(kHostErrBadArgument, DescribeRef(path) + " is a " + ArtTypeName(object.type) + ", not a path");
}

// The path behind ref, or null with the call answered.
inline Art *FindPath(HostCall &call, VxArtRef path, VxErr *answer) {
    // Two refusals come back through *answer: a bad reference, answered by FindArtFor, and live
    // art that is not a path. In both cases the caller must return *answer and not finish the call
    // again.
    Art *object = FindArtFor(call, path, answer);
    if (!object) return nullptr;
    if (object->type != ArtType::Path) [[unlikely]] {
        *answer = RefuseNonPath(call, path, *object);
        return nullptr;
    }
    return object;
}

// Overwrites count anchors starting at first and lengthens the path when the range runs past its
// end; it never shortens one. On a path of 4 anchors, first 3 with count 3 gives 6: anchor 3 is
// replaced, and 4 and 5 are added. Every check comes before the resize, so a refused call leaves
// the path as it was.
VxErr VXAPI SetPathSegments(VxArtRef path, int16_t first, int16_t count, const VxAnchor *anchors) {
    HostCall call(kVxPathSuite, "SetPathSegments", "path", RefArg{path}, "first", first, "count", count,
                  "anchors", PtrArg{anchors});
    if (call.Faulted()) return call.Result();
    VxErr answer = 0;
    Art *object = FindPath(call, path, &answer);
    if (!object) return answer;
    const size_t have = object->anchors.size();
    // first may equal the present size, which appends. Anything larger would leave a gap of
    // anchors that the caller never gave.
    if (first < 0 || size_t(first) > have)
        return call.Misuse(kHostErrBadArgument, "first " + std::to_string(first) + " is outside 0 to " +
                                                    std::to_string(have) + " for " + DescribeRef(path));
    if (count < 0) return call.Misuse(kHostErrBadArgument, "count " + std::to_string(count) + " is negative");
    // Null is accepted with a count of 0, and the call then succeeds without changing the path.
    if (count > 0 && !anchors) return call.Misuse(kHostErrBadArgument, "anchors is null");
    // The limit is the largest int16_t, the type in which GetPathSegmentCount answers. With first
    // 32000, a count of 767 just fits and 768 is refused.
    if (size_t(first) + size_t(count) > 32767)
        return call.Misuse(kHostErrBadArgument, "a path holds at most 32767 anchors");
    if (size_t(first) + size_t(count) > have) object->anchors.resize(size_t(first) + size_t(count));
    for (int16_t i = 0; i < count; ++i) object->anchors[size_t(first) + size_t(i)] = anchors[i];
    return call.Finish(0);
}

VxErr VXAPI GetPathSegments(VxArtRef path, int16_t first, int16_t count, VxAnchor *anchors) {
    HostCall call(kVxPathSuite, "GetPathSegments", "path", RefArg{path}, "first", first, "count", count);
    if (call.Faulted()) return call.Result();
    VxErr answer = 0;
    const Art *object = FindPath(call, path, &answer);
    if (!object) return answer;
    const size_t have = object->anchors.size();
    // The whole range must exist, as nothing is copied in part. On a path of 4 anchors, first 2
    // with count 3 would end at 5 and is refused as "anchors 2 to 4", while first 4 with count 0
    // passes and copies nothing.
    if (first < 0 || count < 0 || size_t(first) + size_t(count) > have)
        return call.Misuse(kHostErrBadArgument, "anchors " + std::to_string(first) + " to " +
                                                    std::to_string(first + count - 1) + " are outside the " +
                                                    std::to_string(have) + " of " + DescribeRef(path));
    if (count > 0 && !anchors) return call.Misuse(kHostErrBadArgument, "anchors is null");
    for (int16_t i = 0; i < count; ++i) anchors[i] = object->anchors[size_t(first) + size_t(i)];
    return call.Finish(0);
}

// The size is narrowed to int16_t, which loses nothing for a path filled through SetPathSegments,
// since that refuses more than 32767 anchors.
VxErr VXAPI GetPathSegmentCount(VxArtRef path, int16_t *count) {
    HostCall call(kVxPathSuite, "GetPathSegmentCount", "path", RefArg{path});
    if (call.Faulted()) return call.Result();
    if (!count) return call.Misuse(kHostErrBadArgument, "count is null");
    VxErr answer = 0;
    const Art *object = FindPath(call, path, &answer);
    if (!object) return answer;
    *count = int16_t(object->anchors.size());
    call.NoteNumber(*count);
    return call.Finish(0);
}

VxErr VXAPI SetPathClosed(VxArtRef path, VxBool closed) {
    HostCall call(kVxPathSuite, "SetPathClosed", "path", RefArg{path}, "closed", closed);
    if (call.Faulted()) return call.Result();
    VxErr answer = 0;
    Art *object = FindPath(call, path, &answer);
    if (!object) return answer;
    // Any nonzero value closes the path, and GetPathClosed gives back 1 whatever the number was: a
    // 5 set here reads as 1.
    object->closed = closed != 0;
    return call.Finish(0);
}

VxErr VXAPI GetPathClosed(VxArtRef path, VxBool *closed) {
    HostCall call(kVxPathSuite, "GetPathClosed", "path", RefArg{path});
    if (call.Faulted()) return call.Result();
    if (!closed) return call.Misuse(kHostErrBadArgument, "closed is null");
    VxErr answer = 0;
    const Art *object = FindPath(call, path, &answer);
    if (!object) return answer;
    *closed = object->closed ? 1 : 0;
    return call.Finish(0);
}

const VxPathSuite kPathSuite = {SetPathSegments, GetPathSegments, GetPathSegmentCount, SetPathClosed, GetPathClosed};

}  // namespace

// The tables have static storage, so the pointers given to the registry stay valid after this
// returns.
void OfferArtSuites(SuiteRegistry &registry) {
    registry.Offer(kVxArtSuite, kVxArtSuiteVersion, &kArtSuite);
    registry.Offer(kVxArtStyleSuite, kVxArtStyleSuiteVersion, &kArtStyleSuite);
    registry.Offer(kVxPathSuite, kVxPathSuiteVersion, &kPathSuite);
}

}  // namespace vx
