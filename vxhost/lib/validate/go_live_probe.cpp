/*
 * Sends one Go Live to a module and checks the document afterwards against a record taken before.
 * ProbeGoLive has BuildInput create the input in a detached group and note digests, refs and the
 * art count, then makes the call and sorts the outcome: failed, unchanged, an unusable ref, or a
 * result for JudgeResult. Digests are plain text, so comparing two strings shows whether a subtree
 * changed. Problems are collected, not thrown, so one run can report several. The snapshot must
 * come before the call and the digests of the result before the working group is disposed of.
 */
#include "validate/go_live_probe.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "core/handle_table.h"
#include "core/host_codes.h"
#include "host/message.h"

namespace vx::validate {
namespace {

// Writes the bit pattern as eight hex digits, so 1.0 becomes 3f800000. Unlike a float comparison,
// this tells 0 from -0 and finds a NaN equal to itself when its bits are the same.
void AppendFloat(std::string &out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[12];
    std::snprintf(text, sizeof text, "%08x", bits);
    out += text;
}

// Appends the art and its subtree in brackets, depth first and in child order, so a reordering
// shows as well. With paint false the style numbers are left out at each level.
void DigestInto(const Document &document, VxArtRef ref, std::string &out, bool paint = true) {
    const Art *art = document.FindArt(ref);
    if (!art) {
        out += "(gone)";
        return;
    }
    out += "(" + std::string(ArtTypeName(art->type));
    if (art->type == ArtType::Path) {
        out += art->closed ? " closed" : " open";
        for (const VxAnchor &a : art->anchors) {
            out += ' ';
            for (float v : {a.p.x, a.p.y, a.in.x, a.in.y, a.out.x, a.out.y}) AppendFloat(out, v);
            out += a.corner ? "c" : "s";
        }
    }
    if (paint) out += " style " + std::to_string(art->style);
    out += " name " + art->name + " payload " + std::to_string(art->Payload().size());
    for (VxArtRef child : art->children) DigestInto(document, child, out, paint);
    out += ")";
}

// True for art without anchors, such as a group; the caller's walk reaches the children.
bool FiniteAnchors(const Art &art) {
    for (const VxAnchor &a : art.anchors)
        for (float v : {a.p.x, a.p.y, a.in.x, a.in.y, a.out.x, a.out.y})
            if (!std::isfinite(v)) return false;
    return true;
}

// What the result is, or why it is not one of the shapes a live effect hands back.
std::string StructureProblem(const Document &document, VxArtRef result, bool inputHadExtent) {
    // Used without a null check: ProbeGoLive has already made sure that the result is live.
    const Art *art = document.FindArt(result);
    if (art->type == ArtType::Path) return art->closed ? "" : "the result is an open path, not a closed outline";
    if (art->type != ArtType::Group) return "the result is " + std::string(ArtTypeName(art->type)) + " art";
    // An empty group is a fair answer only when there was nothing to outline.
    if (art->children.empty())
        return inputHadExtent ? "the result is an empty group although the input had an extent" : "";
    if (art->children.size() > 1)
        return "the result group holds " + std::to_string(art->children.size()) + " arts, not one outline";
    const Art *inner = document.FindArt(art->children[0]);
    if (inner->type != ArtType::Path || !inner->closed) return "the result group holds something other than one closed path";
    return "";
}

}  // namespace

std::string ArtDigest(const Document &document, VxArtRef art) {
    std::string out;
    DigestInto(document, art, out);
    return out;
}

namespace {

// The document as it was before Go Live: the input built in a detached working group.
struct ProbeStart {
    VxArtRef working = 0, given = 0;
    // The input art and everything below it, kept as refs so that they can still be looked up
    // after the module has removed the arts.
    std::set<VxArtRef> inputArts;
    bool inputHadExtent = false;
    std::string drawingBefore, workingBefore;
    size_t artsBefore = 0;
};

ProbeStart BuildInput(Document &document, const GoLiveInput &input) {
    ProbeStart start;
    start.working = document.NewDetachedGroup();
    input.build(document, start.working);
    // Throws when the builder added nothing, since each input must put an art into the group.
    start.given = document.FindArt(start.working)->children.at(0);
    document.Walk(start.given, [&](VxArtRef ref, const Art &) { start.inputArts.insert(ref); });
    VxRect bounds{};
    document.Bounds(start.given, &bounds);
    // Only left greater than right counts as nothing to measure; a box of zero width, with both at
    // 5, still has an extent.
    start.inputHadExtent = !(bounds.left > bounds.right);
    start.drawingBefore = ArtDigest(document, document.Root());
    start.workingBefore = ArtDigest(document, start.working);
    // Taken after building, so the count includes the working group and the input.
    start.artsBefore = document.LiveArtCount();
    return start;
}

// A result handed back in the working group: one result, finite, the input gone, nothing left behind.
void JudgeResult(Document &document, const ProbeStart &start, VxArtRef result, GoLiveOutcome &outcome) {
    auto problem = [&](std::string text) { outcome.problems.push_back(std::move(text)); };
    const Art *holder = document.FindArt(start.working);
    // The result lies inside the working group, so there is at least one child and the subtraction
    // below cannot wrap.
    if (holder->children.size() != 1)
        problem("left " + std::to_string(holder->children.size() - 1) + " other arts beside the result");
    size_t resultArts = 0;
    bool finite = true, inputKept = false;
    document.Walk(result, [&](VxArtRef ref, const Art &art) {
        ++resultArts;
        finite = finite && FiniteAnchors(art);
        // Input without an extent may come back as the same art, emptied. The exception covers
        // that one ref; input arts found beneath it still count as kept.
        const bool emptiedInput = ref == start.given && ref == result && !start.inputHadExtent;
        if (start.inputArts.count(ref) && !emptiedInput) inputKept = true;
    });
    if (!finite) problem("the result has coordinates that are not finite");
    if (inputKept) problem("the input art is still in the result");
    const std::string structure = StructureProblem(document, result, start.inputHadExtent);
    if (!structure.empty()) problem(structure);
    size_t inputLeft = 0;
    // Input arts inside the result are skipped here because resultArts has counted them.
    for (VxArtRef ref : start.inputArts) inputLeft += document.IsLive(ref) && !document.IsWithin(ref, result);
    if (inputLeft) problem(std::to_string(inputLeft) + " arts of the input are still in the document");
    // The count before, with the input taken out and the result put in. With 5 arts before, 3 of
    // them input, and a result of 2, 4 are expected; finding 6 means 2 strays. Surviving input is
    // added back so that it is not reported again as strays.
    const size_t expected = start.artsBefore - start.inputArts.size() + resultArts + inputLeft;
    if (document.LiveArtCount() > expected)
        problem("left " + std::to_string(document.LiveArtCount() - expected) + " arts in the document outside the result");
    outcome.resultDigest = ArtDigest(document, result);
    // The same walk without styles, so results that differ only in paint have equal geometry
    // digests.
    DigestInto(document, result, outcome.geometryDigest, false);
}

}  // namespace

GoLiveOutcome ProbeGoLive(ModuleHarness &harness, VxRef effect, VxRef parameters, VxRef instanceInfo,
                          const GoLiveInput &input) {
    GoLiveOutcome outcome;
    Document &document = harness.host().Get<Document>();
    const ProbeStart start = BuildInput(document, input);
    const VxArtRef working = start.working, given = start.given;

    // Taken just before the call, so the questions to the harness below concern this request
    // alone.
    const size_t mark = harness.Mark();
    // Starts as the input, so a module that leaves the out parameter alone can be recognised
    // below.
    VxArtRef handedBack = given;
    outcome.code = harness.session().GoLive(effect, parameters, instanceInfo, &handedBack);
    outcome.injected = harness.InjectedSince(mark);
    outcome.firstWrongCall = harness.FirstWrongCall(mark);
    for (const std::string &misuse : harness.MisuseSince(mark)) outcome.problems.push_back("misused the host: " + misuse);

    auto problem = [&](std::string text) { outcome.problems.push_back(std::move(text)); };
    auto workingAsBefore = [&] { return ArtDigest(document, working) == start.workingBefore; };
    if (ArtDigest(document, document.Root()) != start.drawingBefore) problem("changed the drawing outside the art it was given");
    if (outcome.code != 0) {
        // The digest shows changes inside the working group, and the count catches arts added or
        // removed elsewhere.
        if (!workingAsBefore() || document.LiveArtCount() != start.artsBefore) {
            // Signed, so a loss does not wrap: 7 arts before and 5 after give -2, reported as 2
            // arts fewer.
            const long more = long(document.LiveArtCount()) - long(start.artsBefore);
            problem("answered " + CodeText(outcome.code) + " but left the document changed (" +
                    (more == 0 ? std::string("the same number of arts, changed")
                               : std::to_string(more > 0 ? more : -more) + (more > 0 ? " arts more" : " arts fewer") + " than before") +
                    ")");
        }
        if (handedBack != given) problem("answered " + CodeText(outcome.code) + " but handed back another art");
    } else if (handedBack == given && workingAsBefore() && document.LiveArtCount() == start.artsBefore) {
        // Nothing done: the input stands as it was, which a module may answer for parameters it ignores.
        outcome.unchanged = true;
        outcome.inputHadExtent = start.inputHadExtent;
        // The prefix keeps this apart from the digest of a real result, which starts with a
        // bracket.
        outcome.resultDigest = "unchanged " + ArtDigest(document, given);
        outcome.geometryDigest = outcome.resultDigest;
    } else if (!document.IsLive(handedBack)) {
        problem("handed back " + DescribeRef(handedBack) + ", which is not live art");
    } else if (handedBack == working || !document.IsWithin(handedBack, working)) {
        problem("handed back " + DescribeRef(handedBack) + ", which is not in the artwork it was given");
    } else {
        JudgeResult(document, start, handedBack, outcome);
    }
    // Done for each outcome, so this probe's working group does not stay behind for the next one.
    // The check is there because the module may have removed the group itself.
    if (document.IsLive(working)) document.Dispose(working);
    return outcome;
}

}  // namespace vx::validate
