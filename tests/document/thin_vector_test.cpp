// ThinVector against std::vector: the same edits leave the same elements.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/thin_vector.h"

namespace vx {
namespace {

// The seed is fixed and mt19937 gives the same sequence on every standard library, so a failing
// step number can be replayed. Each step draws a value first, even when the chosen edit has no use
// for it.
TEST(ThinVector, RandomEditsMatchStdVector) {
    std::mt19937 random(12345);
    ThinVector<uint32_t> thin;
    std::vector<uint32_t> model;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t value = random();
        // Growth is slow against case 4, which cuts or stretches the length to 0..39, so the run
        // keeps passing through short and empty vectors.
        switch (random() % 9) {
            case 0:
            case 1:
                thin.push_back(value);
                model.push_back(value);
                break;
            case 2: {
                // The range is 0..size inclusive, so insertion at the end is covered too. An empty
                // model leaves position 0 as the one choice.
                const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
                EXPECT_EQ(*thin.insert(thin.begin() + at, value), value);
                model.insert(model.begin() + long(at), value);
                break;
            }
            case 3:
                if (!model.empty()) {
                    const size_t at = random() % model.size();
                    thin.erase(thin.begin() + at);
                    model.erase(model.begin() + long(at));
                }
                break;
            case 4: {
                const size_t n = random() % 40;
                thin.resize(n);
                model.resize(n);
                break;
            }
            case 5:
                // With {1, 2, 3}, from 2 and at 0, both sides must become {3, 1, 2, 3}, although
                // the shift moves the element being read.
                if (!model.empty()) {
                    // An element of the vector itself, inserted while the vector may move.
                    const size_t from = random() % model.size(), at = random() % (model.size() + 1);
                    thin.insert(thin.begin() + at, thin[from]);
                    model.insert(model.begin() + long(at), model[from]);
                }
                break;
            // The model is left alone because a copy, a move out and a move back must not change
            // the elements. The moved-from vector is read on purpose: it has to be empty.
            case 6: {
                ThinVector<uint32_t> copy = thin;
                ThinVector<uint32_t> moved(std::move(copy));
                EXPECT_TRUE(copy.empty());
                thin = std::move(moved);
                break;
            }
            case 7:
                if (random() % 50 == 0) {
                    thin.clear();
                    model.clear();
                }
                break;
            case 8:
                thin.reserve(model.size() + random() % 8);
                EXPECT_GE(thin.capacity(), model.size());
                break;
        }
        // ASSERT stops at the first difference, since later steps would be edits of two unlike
        // vectors.
        ASSERT_EQ(thin, model) << "after step " << step;
        ASSERT_EQ(thin.size(), model.size());
        ASSERT_EQ(thin.empty(), model.empty());
    }
}

TEST(ThinVector, CopiesAreDeepAndConversionsKeepTheElements) {
    ThinVector<uint32_t> a{1, 2, 3};
    ThinVector<uint32_t> b = a;
    // If the copy shared its storage, this write would show up in a.
    b[0] = 9;
    EXPECT_EQ(a, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(b, (std::vector<uint32_t>{9, 2, 3}));
    EXPECT_NE(a, b);
    ThinVector<uint32_t> c(std::vector<uint32_t>{4, 5});
    EXPECT_EQ(c.ToVector(), (std::vector<uint32_t>{4, 5}));
    c = std::vector<uint32_t>{};
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.data(), nullptr) << "an empty vector holds no room";
    EXPECT_THROW(c.at(0), std::out_of_range);
    a.resize(5);
    EXPECT_EQ(a, (std::vector<uint32_t>{1, 2, 3, 0, 0})) << "new elements are zeroed";
    // The end of the range is excluded: indexes 1 to 3 go, which hold 2, 3 and 0, leaving the
    // first and the last element.
    a.erase(a.begin() + 1, a.begin() + 4);
    EXPECT_EQ(a, (std::vector<uint32_t>{1, 0}));
}

}  // namespace
}  // namespace vx
