// Art names of every length read back as they were set, in place or on the heap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/art_name.h"

namespace vx {
namespace {

class ArtNameLengths : public testing::TestWithParam<size_t> {};

TEST_P(ArtNameLengths, ReadsBackCopiesAndMovesWhatWasSet) {
    std::string text;
    for (size_t i = 0; i < GetParam(); ++i) text += char('a' + i % 26);
    ArtName name = text;
    EXPECT_EQ(name, text);
    EXPECT_EQ(name.size(), text.size());
    EXPECT_EQ(name.empty(), text.empty());
    EXPECT_EQ(std::strlen(name.c_str()), text.size()) << "the text ends in a 0";
    ArtName copy = name;
    ArtName moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty());
    ArtName other = "x";
    other = moved;
    EXPECT_EQ(other, text);
    other = std::move(moved);
    EXPECT_EQ(other, text);
    // A part of the name itself, set as its new name.
    other = std::string_view(other).substr(text.size() / 2);
    EXPECT_EQ(other, text.substr(text.size() / 2));
    EXPECT_EQ("id " + other, "id " + text.substr(text.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArtNameLengths, testing::Values(0, 1, 13, 14, 15, 16, 100, 5000));

}  // namespace
}  // namespace vx
