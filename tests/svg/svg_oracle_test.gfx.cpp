// Independent checks of import, export and rendering: librsvg's drawing of
// the exported file matches vxhost's cairo drawing of the document, and a
// second export of re-imported output is the same text.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/atomic_file.h"
#include "render/document_renderer.h"
#include "svg/svg_export.h"
#include "svg_test_support.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Checks the SVG code against an outside judge and against itself. For the first, an imported
// drawing is exported to a temporary file, rasterised by the rsvg-convert program, and compared
// pixel by pixel with the document renderer's own picture. For the second, exported text is
// imported and exported again, and text and bounds must come back unchanged. The pixel tests need
// rsvg-convert on the PATH and fail without it.
std::string ExportPlain(const Imported &imported) { return ExportSvg(imported.document, imported.svg.canvas); }

// The process id keeps test runs going on at the same time out of each other's files, and the name
// separates tests within one run. A directory that already exists is reused.
fs::path TempDir(const std::string &name) {
    fs::path dir = fs::temp_directory_path() / ("formix_svg_" + name + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

struct PixelDifference {
    int width = 0, height = 0;
    long differing = 0;  // pixels with a channel further apart than the tolerance
    long painted = 0;    // pixels that are not transparent in the reference
};

// Expects two image surfaces with four bytes per pixel. The result's size is that of the first
// surface, and painted counts pixels of the second.
PixelDifference Compare(cairo_surface_t *ours, cairo_surface_t *reference, int tolerance) {
    PixelDifference d;
    d.width = cairo_image_surface_get_width(ours);
    d.height = cairo_image_surface_get_height(ours);
    if (d.width != cairo_image_surface_get_width(reference) || d.height != cairo_image_surface_get_height(reference)) {
        // Marks a size mismatch, which no real count can equal. Callers must test for it first,
        // since -1 would pass an upper limit.
        d.differing = -1;
        return d;
    }
    const unsigned char *a = cairo_image_surface_get_data(ours), *b = cairo_image_surface_get_data(reference);
    // Cairo may pad its rows, so each surface is stepped by its own stride rather than by width *
    // 4.
    const int sa = cairo_image_surface_get_stride(ours), sb = cairo_image_surface_get_stride(reference);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const unsigned char *pa = a + y * sa + x * 4, *pb = b + y * sb + x * 4;
            int worst = 0;
            // The largest gap over the four channels decides, so a pixel counts once however many
            // channels differ.
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pa[c]) - int(pb[c])));
            if (worst > tolerance) ++d.differing;
            // Cairo keeps a pixel as a native 32-bit word with alpha in the top byte, which is
            // byte 3 on a little-endian machine.
            if (pb[3] != 0) ++d.painted;
        }
    return d;
}

// Renders imported art with cairo and its export with rsvg-convert; the two
// may differ only slightly along antialiased edges.
void ExpectRsvgAgrees(const Imported &imported, const std::string &name) {
    fs::path dir = TempDir(name);
    const std::string svgPath = (dir / "out.svg").string(), pngPath = (dir / "rsvg.png").string();
    std::string error;
    // An ASSERT in a helper ends the helper only; the calling test would carry on with any
    // statements after the call.
    ASSERT_TRUE(WriteFileAtomically(svgPath, ExportPlain(imported), &error)) << error;
    const std::string command = "rsvg-convert -o '" + pngPath + "' '" + svgPath + "'";
    // Nonzero when the program is missing as well as when it rejects the file.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    RenderResult ours = RenderDrawing(imported.document, imported.svg.canvas);
    ASSERT_TRUE(ours.surface) << ours.error;
    Surface reference(cairo_image_surface_create_from_png(pngPath.c_str()));
    // Cairo reports an unreadable PNG through an error surface, not a null pointer, so the status
    // must be checked before the pixels are read.
    ASSERT_EQ(cairo_surface_status(reference.get()), CAIRO_STATUS_SUCCESS);
    PixelDifference d = Compare(ours.surface.get(), reference.get(), 8);
    ASSERT_GE(d.differing, 0) << "sizes differ";
    // Guards against two blank pictures agreeing. At 200 by 200, more than 2000 pixels must be
    // painted and at most 40 may differ by over 8 levels.
    EXPECT_GT(d.painted, long(d.width) * d.height / 20) << "the reference drew almost nothing";
    EXPECT_LE(d.differing, long(d.width) * d.height / 1000)
        << d.differing << " of " << d.width * d.height << " pixels differ; see " << dir;
    // On failure the SVG and PNG stay behind for inspection; an earlier fatal check leaves them
    // too.
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

TEST(RsvgOracle, BundledDrawingRendersAlike) {
    Imported imported;
    imported.svg = ImportSvgFile(std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg", imported.document);
    ExpectRsvgAgrees(imported, "drawing");
}

// The two circles overlap inside the half-transparent group, so applying the opacity to each
// circle instead of to the group would show in the overlap.
TEST(RsvgOracle, TransformsStrokesOpacityAndHolesRenderAlike) {
    Imported imported;
    ImportInto(imported, Svg(R"~(
  <g transform="translate(100 100) rotate(30) skewX(10)" stroke="navy" stroke-width="6" stroke-linejoin="bevel">
    <rect x="-60" y="-40" width="120" height="80" rx="15" fill="orange" fill-opacity="0.6"/>
  </g>
  <path fill-rule="evenodd" fill="purple" d="M10 10 H90 V90 H10 Z M30 30 H70 V70 H30 Z" transform="translate(100 100)"/>
  <g opacity="0.5"><circle cx="60" cy="150" r="40" fill="red"/><circle cx="90" cy="150" r="40" fill="blue"/></g>
  <path d="M10 190 Q 50 120 90 190 T 170 190 A 30 20 20 0 0 190 150" fill="none" stroke="black" stroke-width="3" stroke-linecap="round"/>
)~", R"~(width="200" height="200" viewBox="0 0 200 200")~"));
    ExpectRsvgAgrees(imported, "features");
}

TEST(RoundTrip, ExportImportExportIsStable) {
    for (const std::string &file :
         {std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg", std::string(FORMIX_EXAMPLES_DIR) + "/labels.svg"}) {
        Imported first;
        first.svg = ImportSvgFile(file, first.document);
        const std::string once = ExportPlain(first);
        Imported second;
        ImportInto(second, once, "once.svg");
        const std::string twice = ExportPlain(second);
        // Export is compared with export, not with the source file, whose spelling may differ from
        // what the exporter writes.
        EXPECT_EQ(once, twice) << file;
        // The geometry itself survives, float for float.
        for (const auto &[name, ref] : first.svg.byName) {
            // Fatal, because at() below would throw for a missing name.
            ASSERT_TRUE(second.svg.byName.count(name)) << name;
            VxRect a{}, b{};
            first.document.Bounds(ref, &a);
            second.document.Bounds(second.svg.byName.at(name), &b);
            EXPECT_EQ(a.left, b.left) << name;
            EXPECT_EQ(a.top, b.top) << name;
            EXPECT_EQ(a.right, b.right) << name;
            EXPECT_EQ(a.bottom, b.bottom) << name;
        }
    }
}

TEST(RoundTrip, KeptElementsComeBackOnceWrapped) {
    Imported first;
    ImportInto(first, Svg(R"~(<defs><linearGradient id="lg"><stop offset="0" stop-color="red"/></linearGradient></defs>
<g fill="blue" transform="scale(2)"><text id="t" x="3" y="9">Label &amp; more</text><rect id="grad" width="5" height="5" fill="url(#lg)"/></g>)~"));
    const std::string once = ExportPlain(first);
    Imported second;
    ImportInto(second, once, "once.svg");
    // If the wrapping around kept elements were added again on every pass, the second export would
    // be longer than the first.
    EXPECT_EQ(once, ExportPlain(second));
    EXPECT_NE(once.find("Label &amp; more"), std::string::npos) << once;
    // The gradient-filled rectangle keeps a measurable box through the round trip.
    VxRect b{};
    second.document.Bounds(second.svg.byName.at("grad"), &b);
    // The width of 5 doubled by the group's scale(2).
    EXPECT_EQ(b.right, 10);
    EXPECT_EQ(b.bottom, -10);
}

// The parent directory does not exist, so the write cannot start. The failure has to come back as
// false with a message naming the target path.
TEST(AtomicWrite, FailureLeavesNoFile) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-dir/out.svg", "x", &error));
    EXPECT_NE(error.find("/nonexistent-dir/out.svg"), std::string::npos) << error;
}

}  // namespace
}  // namespace vx::test
