// The .res parser on good images and on images broken in one place each.
#include <gtest/gtest.h>

#include "image_builders.h"
#include "loader/res_file.h"

using namespace loader_test;

namespace {

// Feeds ParseResFile small .res images built in memory and checks the ResourceSet it fills.
// TwoResources supplies the shared image: one test reads it whole, and the parameterized cases
// damage a fresh copy before parsing it. Their damage functions write at fixed byte offsets, so
// the order of these entries and the lengths of their names must stay in step with those offsets.
Bytes TwoResources() {
    return BuildRes({{Id("PIPL"), Id(1), 0x409, Bytes{1, 2, 3, 4, 5}},  // odd size: the next entry is padded
                     {Id(4), Id(16000), 0x409, Bytes{0, 0, 0, 0}},
                     {Id("EXVW"), Id("LAYOUT"), 0x407, Bytes{'a', '\r', '\n'}}});
}

TEST(ResFile, ReadsTypesNamesLanguagesAndData) {
    const Bytes res = TwoResources();
    vx::ResourceSet set;
    std::string error;
    ASSERT_TRUE(vx::ParseResFile(res.data(), res.size(), "t.res", &set, &error)) << error;
    ASSERT_EQ(set.All().size(), 3u);
    const vx::Resource *pipl = set.Find("pipl", uint16_t(1));  // string types match regardless of case
    ASSERT_NE(pipl, nullptr);
    EXPECT_EQ(pipl->language, 0x409);
    // The length stays 5: the padding that aligns the next entry is not part of the data.
    EXPECT_EQ(pipl->bytes, (Bytes{1, 2, 3, 4, 5}));
    const vx::Resource *menu = set.Find(uint16_t(4), uint16_t(16000));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->bytes.size(), 4u);
    const vx::Resource *layout = set.Find("EXVW", "layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->language, 0x407);
    EXPECT_EQ(layout->bytes, (Bytes{'a', '\r', '\n'}));
    EXPECT_EQ(set.Find(uint16_t(4), uint16_t(16001)), nullptr);
}

TEST(ResFile, OnlyTheLeadingEntryIsEmpty) {
    const Bytes res = BuildRes({});
    vx::ResourceSet set;
    std::string error;
    ASSERT_TRUE(vx::ParseResFile(res.data(), res.size(), "t.res", &set, &error)) << error;
    EXPECT_TRUE(set.Empty());
}

struct BrokenRes {
    const char *what;
    // Edits the image in place and may also shorten it.
    void (*breakIt)(Bytes &);
    const char *expected;  // part of the error
};

class ResFileBroken : public ::testing::TestWithParam<BrokenRes> {};

TEST_P(ResFileBroken, FailsNamingOffsetAndCauseAndAddsNothing) {
    Bytes res = TwoResources();
    GetParam().breakIt(res);
    vx::ResourceSet set;
    std::string error;
    EXPECT_FALSE(vx::ParseResFile(res.data(), res.size(), "broken.res", &set, &error));
    EXPECT_NE(error.find("broken.res"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // The truncated image still holds whole entries ahead of the cut, so an empty set also shows
    // that entries read before the failure are not handed over.
    EXPECT_TRUE(set.Empty());
}

// An entry starts with its data size and header size, 32 bits each, so entry 1 has them at 32 and
// 36 and its type at 40. Its header takes 8 bytes for the sizes, 10 for "PIPL" with its zero, 4
// for the numeric name, 2 of padding and 16 of fixed fields: 40 in all, hence the end of the
// letter fill at 32 + 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResFileBroken,
    ::testing::Values(
        BrokenRes{"short", [](Bytes &b) { b.resize(20); }, "shorter than the 32-byte leading entry"},
        BrokenRes{"not res", [](Bytes &b) { SetU32(b, 4, 40); }, "offset 0x0: not a .res file"},
        // First entry starts at 32: its data size claims more than the file holds.
        BrokenRes{"data past end", [](Bytes &b) { SetU32(b, 32, 4096); }, "offset 0x20: entry 1 (PIPL 1): data of 4096 bytes"},
        BrokenRes{"header too small", [](Bytes &b) { SetU32(b, 36, 8); }, "offset 0x20: entry 1: header size 8 is too small"},
        BrokenRes{"header past end", [](Bytes &b) { SetU32(b, 36, 1u << 20); }, "runs past the end of the file"},
        BrokenRes{"truncated header", [](Bytes &b) { b.resize(b.size() - 1); b.resize(b.size() - 6); }, "runs past the end"},
        BrokenRes{"unterminated name",
                  [](Bytes &b) {
                      // Entry 1's type "PIPL" then name: fill the whole header with letters, no zero.
                      for (size_t i = 40; i < 32 + 40; i += 2) SetU16(b, i, 'X');
                  },
                  "no terminating zero"}),
    [](const ::testing::TestParamInfo<BrokenRes> &info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "data past end"
        // becomes "data_past_end"; names must stay distinct after the replacement.
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
