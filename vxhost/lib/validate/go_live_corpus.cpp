/*
 * Produces the artwork that Go Live is tried on, as descriptions paired with functions that build
 * the art later in a document of the caller's choice. GenerateCorpus walks the table from Shapes
 * in order, gives each item its own seed and magnitude, and wraps the shape's builder in a
 * closure. Nothing is drawn at random until that closure runs, when it starts a new generator from
 * the stored seed. Each builder adds exactly one art to the group it is given, with anything
 * further nested inside that art.
 */
#include "validate/go_live_corpus.h"

#include <cmath>
#include <functional>
#include <string>

namespace vx::validate {
namespace {

// Both handles sit on the anchor itself, so segments between such anchors are straight.
VxAnchor Corner(float x, float y) { return VxAnchor{{x, y}, {x, y}, {x, y}, 1}; }

// Goes round from (l, b) by way of (r, b) and (r, t) to (l, t); the closing edge is left to the
// path being closed.
std::vector<VxAnchor> Box(float l, float b, float r, float t) { return {Corner(l, b), Corner(r, b), Corner(r, t), Corner(l, t)}; }

// Makes a new style in the document on each call, with only the fill switched on.
VxArtStyleRef Filled(Document &document) {
    VxPaint paint = Document::NoPaint();
    paint.fillOn = 1;
    paint.fill.kind = 1;
    return document.NewStyle(paint);
}

// One kind of generated input; scale sets the magnitude of coordinates.
struct Shape {
    const char *what;
    std::function<void(Document &, VxArtRef, std::mt19937_64 &, float scale)> build;
};

float Uniform(std::mt19937_64 &random, float low, float high) {
    return low + (high - low) * float(std::uniform_real_distribution<double>(0, 1)(random));
}

// Anchors are spread over the square from -scale to scale on both axes. With smooth set, each also
// gets a pair of handles and is no longer marked as a corner.
std::vector<VxAnchor> RandomAnchors(std::mt19937_64 &random, int count, float scale, bool smooth) {
    std::vector<VxAnchor> anchors;
    for (int i = 0; i < count; ++i) {
        VxAnchor a = Corner(Uniform(random, -scale, scale), Uniform(random, -scale, scale));
        if (smooth) {
            // The incoming handle lies level with or left of the anchor, by up to a quarter of
            // scale, and as much up or down.
            a.in = {a.p.x - Uniform(random, 0, scale / 4), a.p.y + Uniform(random, -scale / 4, scale / 4)};
            // Mirrors the incoming handle through the anchor, so the two stay in line: anchor (10,
            // 20) with in (7, 22) gives out (13, 18).
            a.out = {2 * a.p.x - a.in.x, 2 * a.p.y - a.in.y};
            a.corner = 0;
        }
        anchors.push_back(a);
    }
    return anchors;
}

// Item i uses entry i modulo the table size, so inserting, removing or reordering entries changes
// what a given seed produces.
const std::vector<Shape> &Shapes() {
    static const std::vector<Shape> shapes = {
        {"closed path", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             // 3 to 14 anchors, either all smooth or all corners.
             d.AddPath(g, RandomAnchors(r, 3 + int(r() % 12), s, r() % 2), true, Filled(d));
         }},
        {"open path", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             d.AddPath(g, RandomAnchors(r, 2 + int(r() % 6), s, r() % 2), false, Filled(d));
         }},
        {"path of one anchor", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             d.AddPath(g, RandomAnchors(r, 1, s, false), r() % 2, Filled(d));
         }},
        {"path without anchors", [](Document &d, VxArtRef g, std::mt19937_64 &, float) { d.AddPath(g, {}, false, Filled(d)); }},
        {"zero-area path", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             const float x = Uniform(r, -s, s), y = Uniform(r, -s, s);
             // Three points on one horizontal line: the path has width but encloses nothing.
             d.AddPath(g, {Corner(x, y), Corner(x + s, y), Corner(x + 2 * s, y)}, true, Filled(d));
         }},
        {"coincident points", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             const float x = Uniform(r, -s, s), y = Uniform(r, -s, s);
             d.AddPath(g, {Corner(x, y), Corner(x, y), Corner(x, y), Corner(x, y)}, true, Filled(d));
         }},
        {"nested groups", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             VxArtRef outer = d.AddGroup(g);
             VxArtRef inner = outer;
             // Runs one to four times: a draw of 2 adds three groups, each inside the one before.
             // One path then goes into the innermost group and one into the outer, so the art sits
             // at different depths.
             for (int depth = int(r() % 4); depth >= 0; --depth) inner = d.AddGroup(inner);
             d.AddPath(inner, RandomAnchors(r, 4, s, false), true, Filled(d));
             d.AddPath(outer, RandomAnchors(r, 3, s, true), true, Filled(d));
         }},
        {"empty group", [](Document &d, VxArtRef g, std::mt19937_64 &, float) { d.AddGroup(g); }},
        {"group of empty groups", [](Document &d, VxArtRef g, std::mt19937_64 &, float) {
             VxArtRef outer = d.AddGroup(g);
             d.AddGroup(d.AddGroup(outer));
         }},
        {"group of unpainted art", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             VxArtRef group = d.AddGroup(g);
             d.AddPath(group, RandomAnchors(r, 4, s, false), true);
             d.AddPath(group, RandomAnchors(r, 3, s, false), false);
         }},
        {"opaque art", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             VxArtRef art = d.AddOpaque(g, "<image/>");
             const float x = Uniform(r, -s, s), y = Uniform(r, -s, s);
             // The bounds are a square with sides of length s, set by hand because the payload is
             // opaque.
             d.FindArtMutable(art)->SetOpaqueBounds(VxRect{x, y + s, x + s, y});
         }},
        {"opaque art without bounds", [](Document &d, VxArtRef g, std::mt19937_64 &, float) { d.AddOpaque(g, "<text/>"); }},
        {"paint on the group", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             VxArtRef group = d.AddGroup(g);
             // The style sits on the group alone; the path inside is added without one.
             d.SetStyle(group, Filled(d));
             d.AddPath(group, RandomAnchors(r, 5, s, false), true);
         }},
        {"paint deep inside", [](Document &d, VxArtRef g, std::mt19937_64 &r, float s) {
             VxArtRef deep = d.AddGroup(d.AddGroup(d.AddGroup(g)));
             d.AddPath(deep, RandomAnchors(r, 4, s, true), true, Filled(d));
         }},
    };
    return shapes;
}

struct Magnitude {
    const char *what;
    float scale;
};
// Squares of the huge scale, about 1e36, still fit a float, while squares of the tiny one, about
// 1e-40, fall below the smallest normal float. GenerateCorpus picks by remainder of 4 and takes
// the first entry as the ordinary one, so keep the size and that place.
constexpr Magnitude kMagnitudes[] = {{"ordinary", 200.0f}, {"huge", 1.0e18f}, {"tiny", 1.0e-20f}, {"unit", 1.0f}};

}  // namespace

GoLiveInput RectangleInput(float left, float bottom, float right, float top) {
    return {"rectangle", [=](Document &d, VxArtRef g) { d.AddPath(g, Box(left, bottom, right, top), true, Filled(d)); }};
}

// The rectangles are 20 units apart and do not overlap; together they span 100 by 50.
GoLiveInput GroupInput() {
    return {"group of two rectangles", [](Document &d, VxArtRef g) {
                VxArtRef group = d.AddGroup(g);
                d.AddPath(group, Box(0, 0, 40, 30), true, Filled(d));
                d.AddPath(group, Box(60, 10, 100, 50), true, Filled(d));
            }};
}

std::vector<GoLiveInput> GenerateCorpus(uint64_t seed, int count) {
    std::vector<GoLiveInput> corpus;
    const std::vector<Shape> &shapes = Shapes();
    for (int i = 0; i < count; ++i) {
        // Every shape comes once in each round; the magnitude and the details come from the seed.
        const Shape &shape = shapes[size_t(i) % shapes.size()];
        // Depends only on the seed and the position, so a larger count adds items without altering
        // the earlier ones. The product wraps, which is well defined for unsigned numbers.
        const uint64_t itemSeed = seed ^ (0x9E3779B97F4A7C15ull * uint64_t(i + 1));
        // The first round stays at ordinary size, so each shape is seen once without extreme
        // coordinates.
        const Magnitude magnitude = i < int(shapes.size()) ? kMagnitudes[0] : kMagnitudes[itemSeed % 4];
        corpus.push_back({std::string(shape.what) + ", " + magnitude.what + " coordinates",
                          [build = shape.build, itemSeed, scale = magnitude.scale](Document &d, VxArtRef g) {
                              // A new generator on each call lets the same input be built again
                              // with the same draws, whatever else was built before.
                              std::mt19937_64 random(itemSeed);
                              build(d, g, random, scale);
                          }});
    }
    return corpus;
}

}  // namespace vx::validate
