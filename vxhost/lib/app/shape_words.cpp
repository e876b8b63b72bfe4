/*
 * Keeps one static table tying each typed word to a shape number and menu item name, and answers
 * lookups by scanning it in row order. The listed flag separates current words from older
 * spellings.
 */
#include "app/shape_words.h"

namespace vx {

const std::vector<ShapeWord> &ShapeWords() {
    static const std::vector<ShapeWord> words = {
        {"rectangle", 0, "Rectangle", true},
        {"rounded", 1, "Rounded Rectangle", true},
        {"ellipse", 2, "Ellipse", true},
        {"rounded-rectangle", 1, "Rounded Rectangle", false},
    };
    return words;
}

const ShapeWord *FindShapeWord(std::string_view word) {
    for (const ShapeWord &row : ShapeWords())
        if (word == row.word) return &row;
    return nullptr;
}

const ShapeWord *FindShape(int shape) {
    for (const ShapeWord &row : ShapeWords())
        if (row.listed && row.shape == shape) return &row;
    return nullptr;
}

std::vector<std::string> ShapeWordList(bool olderSpellings) {
    std::vector<std::string> words;
    for (const ShapeWord &row : ShapeWords())
        if (row.listed || olderSpellings) words.push_back(row.word);
    return words;
}

std::string ListedShapeWords() {
    const std::vector<std::string> listed = ShapeWordList(false);
    std::string text;
    // With three words, index 0 gets no separator, index 1 gets ", " and index 2, the last, gets "
    // or ".
    for (size_t i = 0; i < listed.size(); ++i)
        text += (i == 0 ? "" : i + 1 == listed.size() ? " or " : ", ") + listed[i];
    return text;
}

}  // namespace vx
