// The file's ids: every id gathered is found, before and after the first question, and names
// made after it (objects without ids) are found too, however many there are.
#include <gtest/gtest.h>

#include <string>

#include "svg/id_set.h"

namespace vx::test {
namespace {

TEST(IdSet, FindsEveryIdGatheredBeforeAndAfterTheFirstQuestion) {
    IdSet ids;
    for (int i = 0; i < 5000; ++i) ids.insert("o" + std::to_string(i));
    ids.insert("o7");  // an id the file holds twice
    EXPECT_EQ(ids.count("o0"), 1u);
    EXPECT_EQ(ids.count("o7"), 1u);
    EXPECT_EQ(ids.count("o4999"), 1u);
    EXPECT_EQ(ids.count("o5000"), 0u);
    EXPECT_EQ(ids.count(""), 0u);
    // Made names after the index exists: enough of them that the storage grows many times.
    for (int i = 0; i < 20000; ++i) ids.insert("rect-" + std::to_string(i));
    for (int i = 0; i < 20000; i += 997) EXPECT_EQ(ids.count("rect-" + std::to_string(i)), 1u) << i;
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(ids.count("o" + std::to_string(i)), 1u) << i;
    EXPECT_EQ(ids.count("rect-20000"), 0u);
}

TEST(IdSet, AMovedSetKeepsWhatItHeld) {
    IdSet ids;
    ids.insert("a");
    EXPECT_EQ(ids.count("a"), 1u);
    ids.insert("b");
    IdSet moved = std::move(ids);
    EXPECT_EQ(moved.count("a"), 1u);
    EXPECT_EQ(moved.count("b"), 1u);
    EXPECT_EQ(moved.count("c"), 0u);
}

}  // namespace
}  // namespace vx::test
