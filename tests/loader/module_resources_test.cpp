// Decoding of string tables and MENU templates, and what ModuleResources serves.
#include <gtest/gtest.h>

#include "image_builders.h"
#include "loader/module_resources.h"

using namespace loader_test;

namespace {

// A block of 16 counted strings; index i of the block holds texts[i] (empty: absent).
Bytes StringBlock(const std::vector<std::string> &texts) {
    Bytes b;
    // The loop runs 16 times even for a shorter list, because string i is found by stepping over
    // the i counts and texts before it. A missing index becomes a zero count.
    for (size_t i = 0; i < 16; ++i) {
        const std::string text = i < texts.size() ? texts[i] : std::string();
        PutU16(b, uint16_t(text.size()));
        PutUtf16(b, text, false);
    }
    return b;
}

// The module's menu shape: one popup marked last, three items, the third marked last.
Bytes ShapeMenu() {
    Bytes b;
    // These two zero words are the 4-byte header; the entries start at offset 4.
    PutU16(b, 0);
    PutU16(b, 0);
    // 0x10 makes the entry a popup and 0x80 closes the top level. A popup has no id, so its text
    // follows the flags directly, while each item below puts an id between the two.
    PutU16(b, 0x10 | 0x80);
    PutUtf16(b, "Shape:");
    PutU16(b, 0);
    PutU16(b, 1);
    PutUtf16(b, "$$$/Formix/Mnu/Shape/1=Rectangle");
    PutU16(b, 0x01);  // grayed, to see flags kept
    PutU16(b, 2);
    PutUtf16(b, "$$$/Formix/Mnu/Shape/2=Rounded Rectangle");
    // This 0x80 ends the popup's own item list, separately from the one that ended the top level.
    PutU16(b, 0x80);
    PutU16(b, 3);
    PutUtf16(b, "$$$/Formix/Mnu/Shape/3=Ellipse");
    return b;
}

vx::ResourceSet ModuleLike() {
    vx::ResourceSet set;
    // Block 1001 holds ids 16000..16015.
    set.Add({uint16_t(vx::kResourceTypeString), uint16_t(1001), 0x409,
             StringBlock({"", "$$$/Formix/Str/16001=Con&vert to Shape", "", "Ellipse \xe9"})});
    // Same block number in a second language, added after the 0x409 copy, so a loader that let the
    // later block win would return "Deutsch" for 16001.
    set.Add({uint16_t(vx::kResourceTypeString), uint16_t(1001), 0x407, StringBlock({"", "Deutsch"})});
    set.Add({uint16_t(vx::kResourceTypeMenu), uint16_t(16000), 0x409, ShapeMenu()});
    set.Add({"EXVW", uint16_t(16000), 0x409, Bytes{'a', ' ', '=', ' ', '1', ';', '\r', '\n'}});
    return set;
}

TEST(ModuleResources, ServesStringsMenusAndLayouts) {
    vx::ModuleResources resources;
    std::string error;
    ASSERT_TRUE(resources.Load(ModuleLike(), "m.vxp", &error)) << error;
    ASSERT_NE(resources.String(16001), nullptr);
    EXPECT_EQ(*resources.String(16001), "$$$/Formix/Str/16001=Con&vert to Shape");  // English, not the 0x407 copy
    EXPECT_EQ(*resources.String(16003), "Ellipse \xe9");  // 8-bit text
    EXPECT_EQ(resources.String(16000), nullptr);            // zero length: absent
    EXPECT_EQ(resources.String(16002), nullptr);
    resources.SetString(16002, "set by a test");
    EXPECT_EQ(*resources.String(16002), "set by a test");

    const auto menu = resources.Menu(16000);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->entries.size(), 1u);
    EXPECT_TRUE(menu->entries[0].IsPopup());
    EXPECT_TRUE(menu->entries[0].IsLast());
    EXPECT_EQ(menu->entries[0].text, "Shape:");
    const auto &items = menu->Items();
    ASSERT_EQ(items.size(), 3u);
    // The flags stay raw: the end mark 0x80 is still in the third item's value.
    const uint16_t expectedFlags[] = {0, 0x01, 0x80};
    const char *expectedTexts[] = {"$$$/Formix/Mnu/Shape/1=Rectangle", "$$$/Formix/Mnu/Shape/2=Rounded Rectangle",
                                   "$$$/Formix/Mnu/Shape/3=Ellipse"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].id, i + 1);
        EXPECT_EQ(items[i].flags, expectedFlags[i]);
        EXPECT_EQ(items[i].text, expectedTexts[i]);
    }
    EXPECT_FALSE(resources.Menu(16001).has_value());

    const auto layout = resources.Layout(16000);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(*layout, "a = 1;\r\n");  // CRLF kept
    EXPECT_FALSE(resources.Layout(1).has_value());
}

struct BrokenMenu {
    const char *what;
    size_t keepBytes;  // of ShapeMenu()
    const char *expected;
};

class MenuBroken : public ::testing::TestWithParam<BrokenMenu> {};

TEST_P(MenuBroken, FailsAndLoadsNothing) {
    Bytes menu = ShapeMenu();
    menu.resize(GetParam().keepBytes);
    vx::ResourceSet set = ModuleLike();
    set.Add({uint16_t(vx::kResourceTypeMenu), uint16_t(200), 0x409, menu});
    vx::ModuleResources resources;
    std::string error;
    EXPECT_FALSE(resources.Load(set, "m.vxp", &error));
    EXPECT_NE(error.find("m.vxp MENU 200 at offset"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // 16001 is valid in the set, so null here shows that one broken menu keeps the good strings
    // out too.
    EXPECT_EQ(resources.String(16001), nullptr);
}

// The cuts follow the layout of ShapeMenu. 2 stops halfway through the header. 10 is header 4,
// flags 2 and the first two characters of "Shape:". 20 is header, flags and all seven units of
// that text with its zero, so the popup entry is complete but no item follows.
INSTANTIATE_TEST_SUITE_P(Cases, MenuBroken,
                         ::testing::Values(BrokenMenu{"header", 2, "shorter than its 4-byte header"},
                                           BrokenMenu{"popup text", 10, "no terminating zero"},
                                           BrokenMenu{"before the last item", 4 + 2 + 14, "ends before an entry marked last"}),
                         [](const ::testing::TestParamInfo<BrokenMenu> &info) {
                             // Test names may hold only letters, digits and underscores, so "popup
                             // text" becomes "popup_text".
                             std::string name = info.param.what;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(ModuleResources, RejectsAStringLongerThanItsBlock) {
    Bytes block = StringBlock({"abc"});
    // Overwrites the count of the first string, 3, with 500. The whole block is 38 bytes: 16
    // counts of 2 bytes and three characters of 2.
    SetU16(block, 0, 500);
    vx::ResourceSet set;
    set.Add({uint16_t(vx::kResourceTypeString), uint16_t(3), 0x409, block});
    vx::ModuleResources resources;
    std::string error;
    EXPECT_FALSE(resources.Load(set, "m.vxp", &error));
    // Ids start at (block - 1) * 16, so the first string of block 3 is 32.
    EXPECT_EQ(error, "m.vxp STRINGTABLE block 3: string 32 at offset 0x0 declares 500 characters, more than the block holds");
}

}  // namespace
