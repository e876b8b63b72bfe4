// The Shape Options dialog drawn from a known state, compared with a committed
// reference picture (a small per-pixel tolerance absorbs antialiasing drift).
// VXHOST_UPDATE_REFERENCE=1 rewrites the reference after a deliberate change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "dialog_host/dialog_host_fixture.h"
#include "dialog/control_sizes.h"
#include "dialog/text_metrics.h"
#include "render/dialog_png.h"

namespace dialog_host_test {
namespace {

// Runs a dialog through the host's suites under a script, renders the snapshot named "open" to a
// PNG and checks the outcome. One test compares the picture with the reference, one measures where
// the text ink falls in narrow fields, and two expect rendering to fail without leaving a file.
// The init procedures are plain callbacks that receive just the dialog reference, so they reach
// the suites through these file-level pointers. SetUp fills them from the fixture, which has to
// happen before RunModal calls an init procedure.
const KivaDialogSuite *gDlg;
const KivaItemSuite *gItem;
const KivaListSuite *gList;
const KivaEntrySuite *gEntry;

// Opens the dialog the way the module's Shape Options dialog would show a rounded rectangle.
VxErr VXAPI InitLikeShapeOptions(KivaDialogRef dialog) {
    KivaListRef list = gItem->GetItemList(gDlg->FindItem(dialog, 4));
    // The entries have to be loaded before one of them can be fetched and selected.
    gList->LoadEntriesFromMenu(list, 16000);
    gEntry->SelectEntry(gList->GetEntryByIndex(list, 1), 1);
    gItem->SetBoolean(gDlg->FindItem(dialog, 5), 1);
    // Pairs of item id and value.
    const std::pair<int32_t, float> values[] = {{7, 144}, {9, 72}, {13, 18}, {15, 18}, {18, 12.5f}};
    for (auto [id, value] : values) {
        KivaItemRef field = gDlg->FindItem(dialog, id);
        gItem->SetFieldUnits(field, kKivaUnitsDocumentLength);
        gItem->SetFieldPrecision(field, 4);
        gItem->SetFloat(field, value);
    }
    gItem->FocusItem(gDlg->FindItem(dialog, 7), 1);
    gItem->SetBoolean(gDlg->FindItem(dialog, 20), 1);
    return 0;
}

// The same dialog with values too long for nine digit widths; the second Height
// field holds the focus.
VxErr VXAPI InitWithLongValues(KivaDialogRef dialog) {
    // At four decimals 12.34567 shows as "12.3457 pt", ten characters, while 18 shows as "18 pt"
    // and fits. One picture thus covers a clipped field without focus, a clipped one with it and
    // one that fits.
    const std::pair<int32_t, float> values[] = {{7, 12.34567f}, {9, 12.34567f}, {13, 18}};
    for (auto [id, value] : values) {
        KivaItemRef field = gDlg->FindItem(dialog, id);
        gItem->SetFieldUnits(field, kKivaUnitsDocumentLength);
        gItem->SetFieldPrecision(field, 4);
        gItem->SetFloat(field, value);
    }
    gItem->FocusItem(gDlg->FindItem(dialog, 9), 1);
    return 0;
}

// Owns the cairo surface of one PNG file and is passed by reference. Cairo reports a failed load
// through a surface in an error state, not a null pointer, so Ok() must be checked before any
// pixel is read.
struct Picture {
    cairo_surface_t *surface = nullptr;
    explicit Picture(const std::string &path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface); }
    bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    // Returns the colour without the top byte, for 32-bit pixels; x and y must lie inside the
    // picture. The stride is in bytes and may exceed the row's pixels, so the row is found in
    // bytes first and then indexed by pixel: with a stride of 1600, pixel (10, 2) is at byte 3200
    // + 40.
    uint32_t At(int x, int y) const {
        cairo_surface_flush(surface);
        const unsigned char *row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t *>(row)[x] & 0xFFFFFF;
    }
};

// Pixels whose channels differ by more than 24 of 255.
int DifferentPixels(const Picture &a, const Picture &b) {
    int different = 0;
    // The bounds come from a alone, so the caller must first make sure that both pictures have the
    // same size.
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            uint32_t p = a.At(x, y), q = b.At(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                // The channels become int before the subtraction, since an unsigned difference
                // would wrap. 16 against 40 differs by 24 and passes; 16 against 41 counts. The
                // break then keeps a pixel from being counted once per channel.
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24) {
                    ++different;
                    break;
                }
            }
        }
    }
    return different;
}

class DialogRender : public DialogHostTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the pointers are copied from a finished fixture.
        DialogHostTest::SetUp();
        gDlg = dlg;
        gItem = item;
        gList = list;
        gEntry = entry;
    }
    // Runs the dialog with the given init procedure, renders its open state and returns the
    // picture's path; removing the file is left to the caller. The checks are EXPECT because
    // GoogleTest's ASSERT macros need a function returning void.
    std::string RenderShapeOptions(const char *name, KivaInitProc init = InitLikeShapeOptions) {
        Script(R"([{"action": "snapshot", "name": "open"}, {"action": "cancel"}])");
        // The script's cancel ends the dialog with item 2, so this result shows that the script
        // got past the snapshot.
        EXPECT_EQ(dlg->RunModal(plugin, "Shape Options", 16000, 0, init, nullptr, 0), 2);
        const vx::dialog::DialogSnapshot *open = manager().LastRun()->Find("open");
        EXPECT_NE(open, nullptr);
        // The process id keeps test processes running at the same time from writing to the same
        // file.
        std::string path = (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()))).string();
        std::string error;
        EXPECT_TRUE(vx::render::RenderDialogPng(manager(), *open, path, {}, &error)) << error;
        return path;
    }
};

TEST_F(DialogRender, TheShapeOptionsDialogLooksAsItsReference) {
    const std::string reference = std::string(FORMIX_SOURCE_DIR) + "/tests/render/shape_options_reference.png";
    std::string rendered = RenderShapeOptions("vxhost_shape_options_test.png");
    if (const char *update = std::getenv("VXHOST_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        std::filesystem::copy_file(rendered, reference, std::filesystem::copy_options::overwrite_existing);
        // The skip returns from the test, so the new reference is not compared with the picture it
        // was just copied from.
        GTEST_SKIP() << "reference rewritten: " << reference;
    }
    Picture expected(reference), actual(rendered);
    ASSERT_TRUE(expected.Ok()) << "cannot read " << reference;
    ASSERT_TRUE(actual.Ok()) << "cannot read " << rendered;
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    int different = DifferentPixels(actual, expected);
    // One pixel in 500 may differ: a 400 by 300 picture passes with up to 240 differing pixels.
    EXPECT_LE(different, actual.Width() * actual.Height() / 500) << different << " pixels differ; see " << rendered;
    std::remove(rendered.c_str());
}

// Columns of the picture holding text ink (dark in every channel, so neither the
// grey nor the blue border counts) inside a field's border, and the middle of
// the widest blank run between inked columns: the space before the unit.
struct InkColumns {
    // -1 stands for no ink found, and in widestGap for no blank run between inked columns.
    int first = -1, last = -1;
    double widestGap = -1;
};
// Scans the columns from left to right. The next inked column closes a blank run, so blanks before
// the first ink or after the last are not measured, and of equal runs the leftmost wins. With ink
// at 20, blanks from 21 to 25 and ink at 26, the run is 5 wide and its middle is (21 + 26) / 2 =
// 23.5. The field's rectangle is relative to the dialog's content; top moves it down to its place
// in the picture.
InkColumns InkInside(const Picture &picture, const vx::dialog::Rect &field, double top) {
    InkColumns ink;
    int gapStart = -1, widest = 0;
    for (int x = int(field.x) + 3; x < int(field.Right()) - 2; ++x) {
        bool inked = false;
        for (int y = int(top + field.y) + 3; y < int(top + field.Bottom()) - 2 && !inked; ++y) {
            uint32_t p = picture.At(x, y);
            inked = ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128;
        }
        if (!inked) {
            if (ink.first >= 0 && gapStart < 0) gapStart = x;
            continue;
        }
        if (ink.first < 0) ink.first = x;
        if (gapStart >= 0 && x - gapStart > widest) {
            widest = x - gapStart;
            ink.widestGap = (gapStart + x) / 2.0;
        }
        gapStart = -1;
        ink.last = x;
    }
    return ink;
}

TEST_F(DialogRender, AFieldTooNarrowForItsTextScrollsToTheCaretWhenFocusedAndShowsTheStartOtherwise) {
    std::string rendered = RenderShapeOptions("vxhost_long_values_test.png", InitWithLongValues);
    Picture picture(rendered);
    ASSERT_TRUE(picture.Ok()) << "cannot read " << rendered;
    const vx::dialog::DialogSnapshot &open = *manager().LastRun()->Find("open");
    vx::dialog::LaidOutView laid = manager().LayOut(open);
    auto metrics = vx::dialog::MakeDefaultTextMetrics();
    const struct {
        int32_t item;
        const char *shown, *number;
        bool focused;
    } cases[] = {
        {7, "12.3457 pt", "12.3457", false},  // too long, no focus: the start, cut at the text area
        {9, "12.3457 pt", "12.3457", true},   // too long, focused: the end, where the caret is
        {13, "18 pt", "18", false},           // fits: the start
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.item));
        const vx::dialog::ItemSnapshot &state = open.items.at(c.item);
        ASSERT_EQ(state.shown, c.shown);
        ASSERT_EQ(state.focused, c.focused);
        const vx::dialog::Rect &field = vx::dialog::FindLaidOutItem(laid, c.item)->frame;
        double areaLeft = field.x + vx::dialog::kFieldTextInset, areaRight = field.Right() - vx::dialog::kFieldTextInset;
        // How much wider the text is than its area, or 0 if it fits. A 70 wide text in a 55 wide
        // area overflows by 15: with focus it starts 15 left of the area so that its end meets the
        // right edge, otherwise it starts at the left edge and loses its end.
        double overflow = std::max(0.0, metrics->Width(c.shown) - (areaRight - areaLeft));
        double textLeft = areaLeft - (c.focused ? overflow : 0);
        InkColumns ink = InkInside(picture, field, vx::render::kDialogTitleBarHeight);
        ASSERT_GE(ink.first, 0) << "no text drawn";
        EXPECT_GE(ink.first, int(areaLeft)) << "text left of the text area";
        EXPECT_LT(ink.last, int(std::ceil(areaRight))) << "text right of the text area";
        // The space before the unit stands where the text's placement puts it.
        double space = textLeft + metrics->Width(c.number) + metrics->Width(" ") / 2;
        EXPECT_NEAR(ink.widestGap, space, 2.0) << "the text is not where a real field shows it";
        // Without focus the text may stop short of the right edge, as "18 pt" does, so this holds
        // for the focused field alone.
        if (c.focused) EXPECT_GE(ink.last, int(areaRight) - 3) << "the last glyph ends at the text area's right edge";
    }
    std::remove(rendered.c_str());
}

TEST_F(DialogRender, AFailedWriteLeavesNothingBehindAndSaysWhere) {
    Script(R"([{"action": "snapshot", "name": "open"}])");
    dlg->RunModal(plugin, "Shape Options", 16000, 0, InitLikeShapeOptions, nullptr, 0);
    const std::string path = "/nonexistent-folder/dialog.png";
    std::string error;
    EXPECT_FALSE(vx::render::RenderDialogPng(manager(), *manager().LastRun()->Find("open"), path, {}, &error));
    // rfind from position 0 matches at the very start or not at all, so the message must begin
    // with the path.
    EXPECT_EQ(error.rfind(path + ": cannot write the picture", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(DialogRender, AnEnormousDialogIsRefusedRatherThanDrawn) {
    // A single field a million units wide is enough to push the picture past the size limit.
    manager().SetLayout(920, "dialog(name: 'Huge') { edit_text(item_id: 7, width: 1000000); }");
    Script(R"([{"action": "snapshot", "name": "open"}])");
    dlg->RunModal(plugin, "huge", 920, 0, nullptr, nullptr, 0);
    const std::string path = (std::filesystem::temp_directory_path() / "vxhost_huge_dialog.png").string();
    std::string error;
    EXPECT_FALSE(vx::render::RenderDialogPng(manager(), *manager().LastRun()->Find("open"), path, {}, &error));
    EXPECT_NE(error.find("more than 8192 on a side; nothing written"), std::string::npos) << error;
    // This name carries no process id, so a file already lying there would fail the check.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace dialog_host_test
