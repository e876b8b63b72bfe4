// Conformance over the shared corpus (the W3C SVG 1.1 suite and the Feather
// icons, read from ../shared/corpus beside the source tree; never copied in):
// for each file, every other shape is converted, and then
//  - convert exits 0 and its output parses,
//  - every element that was not converted is identical to the input's
//    (name, attributes in order, text, comments, children), in place,
//  - no id is held more often than the input held it,
//  - librsvg draws the output, and draws it as it drew the input outside the
//    boxes of the converted objects.
// Files that cannot pass are listed in kKnownFailures with the reason.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/convert_job.h"
#include "svg/svg_import.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(FORMIX_SOURCE_DIR) / ".." / "shared" / "corpus";

// Files whose conversion cannot pass the checks, and why (also in the README).
const std::map<std::string, std::string> kKnownFailures = {
};

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const char *set : {"w3c", "feather"}) {
        std::error_code error;
        for (const auto &entry : fs::directory_iterator(kCorpus / set, error))
            if (entry.path().extension() == ".svg" || entry.path().extension() == ".svgz")
                files.push_back(std::string(set) + "/" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) files.push_back("none");  // reported as skipped
    return files;
}

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Surface {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, cairo_surface_destroy};
};

// librsvg's drawing of svg, read from standard input so that the input and
// the output see the same (absent) base for relative references.
bool Render(const fs::path &svg, const fs::path &png, Surface *out) {
    const std::string command = "rsvg-convert -o '" + png.string() + "' < '" + svg.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    out->surface.reset(cairo_image_surface_create_from_png(png.c_str()));
    return cairo_surface_status(out->surface.get()) == CAIRO_STATUS_SUCCESS;
}

struct PixelBox {
    double left, top, right, bottom;
};

// The document box of an art in the pixels librsvg draws: document points to
// root user units, then the viewBox onto the canvas as preserveAspectRatio says.
PixelBox ToPixels(const VxRect &r, const SvgCanvas &canvas, int width, int height) {
    const double s = canvas.pointsPerUserUnit;
    double x0 = r.left / s, x1 = r.right / s, y0 = -r.top / s, y1 = -r.bottom / s;
    double sx = 1, sy = 1, tx = 0, ty = 0;
    if (canvas.hasViewBox) {
        const double *vb = canvas.viewBox;
        sx = width / vb[2];
        sy = height / vb[3];
        std::string par = canvas.preserveAspectRatio;
        if (par.find("none") == std::string::npos) {
            const double k = par.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
            double ax = 0.5, ay = 0.5;
            if (par.find("xMin") != std::string::npos) ax = 0;
            if (par.find("xMax") != std::string::npos) ax = 1;
            if (par.find("YMin") != std::string::npos) ay = 0;
            if (par.find("YMax") != std::string::npos) ay = 1;
            tx = (width - vb[2] * k) * ax;
            ty = (height - vb[3] * k) * ay;
            sx = sy = k;
        }
        tx -= vb[0] * sx;
        ty -= vb[1] * sy;
    }
    return {x0 * sx + tx, y0 * sy + ty, x1 * sx + tx, y1 * sy + ty};
}

// Walks the input and the output side by side: each element is identical
// (name, attributes in order, text) unless the output holds an instance group
// in place of a converted element. Differences go to *problems.
class TreeComparison {
public:
    TreeComparison(std::set<std::string> converted) : converted_(std::move(converted)) {}

    void Compare(pugi::xml_node in, pugi::xml_node out, int depth, std::string *problems) {
        if (depth > kMaxSvgNesting) return;
        pugi::xml_node a = in.first_child(), b = out.first_child();
        for (; a && b; a = a.next_sibling(), b = b.next_sibling()) {
            if (b.type() == pugi::node_element && b.attribute("formix:effect")) {
                const std::string name = b.attribute("id").value();
                if (!converted_.count(name)) *problems += "an instance stands for \"" + name + "\", which was not chosen\n";
                ++instances_;
                continue;
            }
            if (a.type() != b.type() || std::string(a.name()) != b.name() || std::string(a.value()) != b.value()) {
                *problems += "<" + std::string(a.name()) + "> at line offset " + std::to_string(a.offset_debug()) +
                             " differs\n";
                return;
            }
            pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
            for (; x && y; x = x.next_attribute(), y = y.next_attribute())
                if (std::string(x.name()) != y.name() || std::string(x.value()) != y.value()) break;
            const bool rootDeclaration = depth == 0 && !x && y && std::string(y.name()) == "xmlns:formix" && !y.next_attribute();
            if ((x || y) && !rootDeclaration) {
                *problems += "<" + std::string(a.name()) + "> at offset " + std::to_string(a.offset_debug()) +
                             " has other attributes\n";
                return;
            }
            Compare(a, b, depth + 1, problems);
        }
        if (a || b) *problems += "<" + std::string(in.name()) + "> has another number of children\n";
    }
    int instances() const { return instances_; }

private:
    std::set<std::string> converted_;
    int instances_ = 0;
};

void CountIds(pugi::xml_node node, std::map<std::string, int> *ids) {
    for (pugi::xml_node n = node; n;) {
        if (const char *id = n.attribute("id").value(); *id) ++(*ids)[id];
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling()) n = n.parent();
        if (!n || n == node) break;
        n = n.next_sibling();
    }
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, EveryOtherShapeConvertsAndTheRestStaysAsItWas) {
    const std::string file = GetParam();
    if (file == "none") GTEST_SKIP() << "no corpus at " << kCorpus;
    if (auto known = kKnownFailures.find(file); known != kKnownFailures.end()) GTEST_SKIP() << known->second;
    const fs::path input = kCorpus / file;
    const std::string text = ReadFile(input);

    // The shapes of the drawing, every other one chosen; shapes that others
    // refer to (by #id) or that draw markers would change what lies outside their box.
    Document document;
    ImportedSvg svg;
    try {
        svg = ImportSvgText(text, input.string(), document);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    // The file's elements by the offset of their '<', from a parse of its own bytes.
    pugi::xml_document own;
    ASSERT_TRUE(own.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments));
    std::map<size_t, pugi::xml_node> byOffset;
    for (pugi::xpath_node found : own.select_nodes("//*")) byOffset[size_t(found.node().offset_debug()) - 1] = found.node();
    std::vector<std::string> chosen;
    std::vector<PixelBox> boxes;
    std::vector<std::pair<VxArtRef, std::string>> shapes;
    for (const auto &[name, art] : svg.byName) {
        const Art *object = document.FindArt(art);
        auto origin = svg.source->origins.find(art);
        if (!object || origin == svg.source->origins.end() || object->type == ArtType::Opaque) continue;
        if (object->type == ArtType::Group && !object->compound) continue;
        // Shapes inside something others refer to (a group drawn again by
        // <use>) change those places too; markers and filters draw beyond the box.
        auto referenced = [&](pugi::xml_node node) {
            for (; node; node = node.parent()) {
                const std::string id = node.attribute("id").value();
                if (!id.empty() && (text.find("#" + id + ")") != std::string::npos ||
                                    text.find("#" + id + "\"") != std::string::npos ||
                                    text.find("#" + id + "'") != std::string::npos))
                    return true;
            }
            return false;
        };
        auto element = byOffset.find(origin->second.begin);
        if (element == byOffset.end() || referenced(element->second)) continue;
        const VxArtStyleRef styleRef =
            object->type == ArtType::Path ? object->style : document.FindArt(object->children[0])->style;
        if (auto frame = svg.source->paintFrames.find(styleRef); frame != svg.source->paintFrames.end()) {
            const auto &extras = frame->second.extras;
            if (extras.count("filter") ||
                (frame->second.markers &&
                 (extras.count("marker-start") || extras.count("marker-mid") || extras.count("marker-end"))))
                continue;
        }
        shapes.emplace_back(art, name);
    }
    std::sort(shapes.begin(), shapes.end(), [&](const auto &a, const auto &b) {
        return svg.source->origins.at(a.first).begin < svg.source->origins.at(b.first).begin;
    });
    for (size_t i = 0; i < shapes.size(); i += 2) chosen.push_back(shapes[i].second);
    RecordProperty("converted", int(chosen.size()));

    const fs::path dir = fs::temp_directory_path() / ("formix_corpus_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path output = dir / "out.svg";
    const fs::path original = dir / "in.svg";
    std::ofstream(original, std::ios::binary) << text;
    if (chosen.empty()) {
        fs::remove_all(dir);
        SUCCEED() << "no shape to convert";
        return;
    }
    ConvertOptions options;
    options.module = FORMIX_MODULE_PATH;
    options.input = input.string();
    options.output = output.string();
    options.select = chosen;
    options.relative = std::pair<float, float>(0, 0);  // outlines hug their objects, so the boxes stay tight
    options.json = (dir / "out.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunConvert(options, out, err), 0) << err.str();

    const std::string result = ReadFile(output);
    pugi::xml_document in, converted;
    ASSERT_TRUE(in.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments));
    ASSERT_TRUE(converted.load_buffer(result.data(), result.size(), pugi::parse_default | pugi::parse_comments))
        << "the output does not parse";
    TreeComparison comparison(std::set<std::string>(chosen.begin(), chosen.end()));
    std::string problems;
    comparison.Compare(in, converted, 0, &problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(size_t(comparison.instances()), chosen.size());
    std::map<std::string, int> before, after;
    CountIds(in, &before);
    CountIds(converted, &after);
    for (const auto &[id, count] : after) EXPECT_LE(count, std::max(1, before[id])) << "the id \"" << id << "\"";

    Surface drawnBefore, drawnAfter;
    if (!Render(original, dir / "in.png", &drawnBefore)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "librsvg does not draw the input";
    }
    ASSERT_TRUE(Render(output, dir / "out.png", &drawnAfter)) << "librsvg does not draw the output";
    const int width = cairo_image_surface_get_width(drawnBefore.surface.get());
    const int height = cairo_image_surface_get_height(drawnBefore.surface.get());
    ASSERT_EQ(width, cairo_image_surface_get_width(drawnAfter.surface.get()));
    ASSERT_EQ(height, cairo_image_surface_get_height(drawnAfter.surface.get()));
    // The converted objects' boxes (the source's and the outline's), grown by
    // their strokes and two pixels of antialiasing.
    std::map<std::string, VxRect> resultBounds;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "out.json"));
    for (const auto &object : report["objects"]) {
        VxRect r{1, 0, -1, 0};
        std::vector<const nlohmann::json *> stack = {&object["result"]};
        while (!stack.empty()) {
            const nlohmann::json &j = *stack.back();
            stack.pop_back();
            if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
                const float x = j[0], y = j[1];
                if (r.left > r.right) r = {x, y, x, y};
                r = {std::min(r.left, x), std::max(r.top, y), std::max(r.right, x), std::min(r.bottom, y)};
            } else if (j.is_structured()) {
                for (const auto &child : j) stack.push_back(&child);
            }
        }
        resultBounds[object["id"]] = r;
    }
    for (const std::string &name : chosen) {
        VxArtRef art = svg.byName.at(name);
        VxRect bounds{};
        document.Bounds(art, &bounds);
        if (auto found = resultBounds.find(name); found != resultBounds.end() && found->second.left <= found->second.right) {
            const VxRect &r = found->second;
            bounds = {std::min(bounds.left, r.left), std::max(bounds.top, r.top), std::max(bounds.right, r.right),
                      std::min(bounds.bottom, r.bottom)};
        }
        float stroke = 0;
        document.Walk(art, [&](VxArtRef, const Art &a) {
            if (const ArtStyle *style = document.FindStyle(a.style); style && style->paint.strokeOn)
                stroke = std::max(stroke, style->paint.strokeWidth * std::max(1.0f, style->details.miterLimit));
        });
        PixelBox box = ToPixels(bounds, svg.canvas, width, height);
        const double grow = stroke / svg.canvas.pointsPerUserUnit * std::abs(ToPixels({0, 0, 1, -1}, svg.canvas, width, height).right -
                                                                             ToPixels({0, 0, 1, -1}, svg.canvas, width, height).left) +
                            2;
        boxes.push_back({std::min(box.left, box.right) - grow, std::min(box.top, box.bottom) - grow,
                         std::max(box.left, box.right) + grow, std::max(box.top, box.bottom) + grow});
    }
    cairo_surface_flush(drawnBefore.surface.get());
    cairo_surface_flush(drawnAfter.surface.get());
    const unsigned char *a = cairo_image_surface_get_data(drawnBefore.surface.get());
    const unsigned char *b = cairo_image_surface_get_data(drawnAfter.surface.get());
    const int stride = cairo_image_surface_get_stride(drawnBefore.surface.get());
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = false;
            for (const PixelBox &box : boxes)
                if (x + 1 >= box.left && x <= box.right && y + 1 >= box.top && y <= box.bottom) inside = true;
            if (inside) continue;
            const unsigned char *pa = a + y * stride + x * 4, *pb = b + y * stride + x * 4;
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(pa[c]) - int(pb[c])) > 8) {
                    ++differing;
                    break;
                }
        }
    EXPECT_EQ(differing, 0) << "pixels outside the converted boxes changed; see " << dir;
    if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(CorpusFiles()), [](const auto &info) {
    std::string name = info.param;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace vx::test
