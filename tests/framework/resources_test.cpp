// The compiled resources: the property list byte for byte, the layout
// script's form, the menu and the string table, all in English (US).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader/module_resources.h"
#include "loader/res_file.h"

namespace {

// Reads the built .res file from the path the build supplies and compares what the loader makes of
// it with literal expectations. The fixture first parses the file's bytes into set_ and then
// decodes that set into resources_, so the second step depends on the first. Checks on raw bytes
// and languages go through set_, while the layout, menu and string checks use the decoded form.
// The fixture is built anew for each test, so no test sees another's state.
constexpr uint16_t kEnglishUS = 0x409;

class CompiledResources : public testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on both
    // members being filled.
    void SetUp() override {
        // Binary mode keeps CR LF pairs as they are; text mode on Windows would drop bytes and
        // shift every offset after them.
        std::ifstream in(FORMIX_RES_PATH, std::ios::binary);
        ASSERT_TRUE(in) << FORMIX_RES_PATH;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string error;
        ASSERT_TRUE(vx::ParseResFile(bytes.data(), bytes.size(), FORMIX_RES_PATH, &set_, &error)) << error;
        ASSERT_TRUE(resources_.Load(set_, FORMIX_RES_PATH, &error)) << error;
    }

    vx::ResourceSet set_;
    vx::ModuleResources resources_;
};

// Little-endian helpers for writing the expected list out readably.
void U16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}
// The padded argument is the whole field size and must not be below the text's length, or the
// subtraction wraps to a huge count. "Formix v2" has 9 characters, so a field of 12 gets 3 zero
// bytes.
void Text(std::vector<uint8_t> &out, const char *text, size_t padded) {
    const std::string s(text);
    out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), padded - s.size(), 0);
}

TEST_F(CompiledResources, PropertyListIsExact) {
    std::vector<uint8_t> expected;
    U16(expected, 1);
    U32(expected, 0);
    U32(expected, 5);
    const uint32_t vendor = uint32_t(VX_FOURCC('N', 'R', 'V', 'L'));
    // Writes just the 16-byte property header; the caller must append exactly length bytes of data
    // straight after it.
    auto property = [&](uint32_t key, uint32_t length) {
        U32(expected, vendor);
        U32(expected, key);
        U32(expected, 0);
        U32(expected, length);
    };
    property(uint32_t(VX_FOURCC('k', 'i', 'n', 'd')), 4);
    U32(expected, uint32_t(VX_FOURCC('O', 'R', 'B', 'K')));
    property(uint32_t(VX_FOURCC('i', 'v', 'r', 's')), 4);
    U32(expected, 2);
    property(uint32_t(VX_FOURCC('A', 'c', 'p', 'M')), 4);
    U32(expected, 4);
    property(uint32_t(VX_FOURCC('w', 'x', '8', '6')), 8);
    // The text fills four bytes by itself, so the terminator pushes the field to the next multiple
    // of four, 8.
    Text(expected, "main", 8);
    property(uint32_t(VX_FOURCC('p', 'i', 'n', 'm')), 12);
    Text(expected, "Formix v2", 12);

    const vx::Resource *list = set_.Find("PIPL", 1, kEnglishUS);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->language, kEnglishUS);
    // The comparison covers order and padding too: a 10-byte list header, five 16-byte property
    // headers and 32 bytes of data make 122 bytes.
    EXPECT_EQ(list->bytes, expected);
    // The vendor code reads backwards in the file.
    EXPECT_EQ(std::string(list->bytes.begin() + 10, list->bytes.begin() + 14), "LVRN");
}

TEST_F(CompiledResources, EveryResourceIsEnglishUS) {
    for (const vx::Resource &resource : set_.All()) {
        EXPECT_EQ(resource.language, kEnglishUS) << vx::ResourceTypeText(resource.type) << " " << resource.name.Text();
    }
}

TEST_F(CompiledResources, LayoutScriptIsAsciiWithCrlfLineEnds) {
    const std::optional<std::string> script = resources_.Layout(16000);
    ASSERT_TRUE(script.has_value());
    ASSERT_FALSE(script->empty());
    size_t lines = 0;
    for (size_t i = 0; i < script->size(); ++i) {
        // Plain char may be signed, in which case a byte such as 0xE9 would be negative and pass
        // the ASCII check below.
        const unsigned char c = static_cast<unsigned char>((*script)[i]);
        ASSERT_LT(c, 0x80) << "non-ASCII byte at " << i;
        if (c == '\n') {
            ASSERT_GT(i, 0u);
            ASSERT_EQ((*script)[i - 1], '\r') << "bare LF at " << i;
            ++lines;
        }
        if (c == '\r') {
            // A CR in last place is compared as if a zero byte followed, so it fails without an
            // index past the end.
            ASSERT_EQ(i + 1 < script->size() ? (*script)[i + 1] : '\0', '\n') << "bare CR at " << i;
        }
    }
    EXPECT_GT(lines, 10u);
    EXPECT_EQ(script->substr(script->size() - 2), "\r\n");
}

TEST_F(CompiledResources, ShapeMenuListsTheKindsInOrder) {
    const std::optional<vx::MenuResource> menu = resources_.Menu(16000);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->entries.size(), 1u);
    const vx::MenuEntry &popup = menu->entries[0];
    EXPECT_TRUE(popup.IsPopup());
    EXPECT_TRUE(popup.IsLast());
    EXPECT_EQ(popup.text, "Shape:");
    const struct {
        uint16_t id;
        const char *text;
        bool last;
    } items[] = {
        {1, "$$$/Formix/Mnu/Shape/1=Rectangle", false},
        {2, "$$$/Formix/Mnu/Shape/2=Rounded Rectangle", false},
        {3, "$$$/Formix/Mnu/Shape/3=Ellipse", true},
    };
    // Must stop the test on a mismatch, because the loop below indexes three children.
    ASSERT_EQ(popup.children.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(popup.children[i].id, items[i].id);
        EXPECT_EQ(popup.children[i].text, items[i].text);
        // Compares the whole flags value, so a stray flag on an entry fails as well as a misplaced
        // end mark.
        EXPECT_EQ(popup.children[i].flags, items[i].last ? vx::MenuEntry::kEnd : 0);
    }
}

TEST_F(CompiledResources, StringTableHoldsTheKeyedTexts) {
    const std::pair<uint32_t, const char *> strings[] = {
        {16001, "$$$/Formix/Str/16001=Con&vert to Shape"},
        {16002, "$$$/Formix/Str/16002=&Rectangle..."},
        {16003, "$$$/Formix/Str/16003=&Ellipse..."},
        {16004, "$$$/Formix/Str/16004=Roun&ded Rectangle..."},
        {16005, "$$$/Formix/Str/16005=Shape"},
        {16006, "$$$/Formix/Str/16006=Rectangle"},
        {16007, "$$$/Formix/Str/16007=Ellipse"},
        {16008, "$$$/Formix/Str/16008=Rounded Rectangle"},
        {16601, "$$$/Formix/Str/16601=Formix"},
    };
    for (const auto &[id, text] : strings) {
        const std::string *held = resources_.String(id);
        ASSERT_NE(held, nullptr) << id;
        EXPECT_EQ(*held, text) << id;
    }
    const std::string *credit = resources_.String(16602);
    ASSERT_NE(credit, nullptr);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check. The text after the key is left open, but it must not be empty.
    EXPECT_EQ(credit->rfind("$$$/Formix/Str/16602=", 0), 0u);
    EXPECT_GT(credit->size(), std::string("$$$/Formix/Str/16602=").size());
    // No error list of the module's own, and nothing beyond the table.
    EXPECT_EQ(resources_.String(16051), nullptr);
    // The nine strings listed above and the credit make ten.
    EXPECT_EQ(resources_.Strings().size(), 10u);
}

}  // namespace
