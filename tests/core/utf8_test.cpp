// Where the first byte that is not UTF-8 stands, wherever it falls among the ASCII read in blocks.
#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace vx {
namespace {

// Runs FirstInvalidUtf8 on texts whose leading ASCII grows from 0 to 19 bytes, so that the bytes
// after it begin at each of those offsets. It must return the offset where the bad sequence
// starts, or npos for well-formed text.
TEST(Utf8, FindsTheFirstBadSequenceAtEveryPlaceAroundTheAsciiBlocks) {
    struct Bad {
        const char *bytes;
        const char *what;
    } bads[] = {{"\xFF", "a byte no sequence starts with"}, {"\xC3", "a sequence cut short"},
                {"\xE0\x80\x80", "an overlong form"},     {"\xED\xA0\x80", "a surrogate"},
                {"\xF4\x90\x80\x80", "past U+10FFFF"},     {"\x80", "a continuation byte alone"}};
    for (const Bad &bad : bads)
        for (size_t at = 0; at < 20; ++at) {
            // The lone 0xC3 gets no tail, so the text ends inside its sequence.
            const std::string text = std::string(at, 'a') + bad.bytes + (bad.bytes[0] == '\xC3' ? "" : "tail of ascii");
            EXPECT_EQ(FirstInvalidUtf8(text), at) << bad.what << " after " << at << " ASCII bytes";
        }
}

TEST(Utf8, AcceptsAsciiAndWellFormedSequencesOfEveryLength) {
    for (size_t length = 0; length < 20; ++length) {
        EXPECT_EQ(FirstInvalidUtf8(std::string(length, 'x')), std::string::npos) << length;
        // The middle holds sequences of two, three and four bytes.
        const std::string mixed = std::string(length, 'x') + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" + std::string(length, 'y');
        EXPECT_EQ(FirstInvalidUtf8(mixed), std::string::npos) << length;
    }
}

}  // namespace
}  // namespace vx
