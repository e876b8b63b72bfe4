// The --shape words of the commands: one row per kind of outline, with the
// "Shape" value convert writes and the menu item the dialog command chooses.
// A new kind is one row here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct ShapeWord {
    const char *word;          // as typed: "rounded"
    int shape;                 // the "Shape" parameter: 0, 1, 2
    const char *menuItemName;  // the item the module adds for it (not localised): "Rounded Rectangle"
    bool listed;               // false for an older spelling that still works
};

// Every word, listed ones first in the order help shows them.
const std::vector<ShapeWord> &ShapeWords();
// The row of word, or null.
const ShapeWord *FindShapeWord(std::string_view word);
// The listed row of a "Shape" value, or null.
const ShapeWord *FindShape(int shape);
// The listed words, with the older spellings too when asked (the dialog command has always taken them).
std::vector<std::string> ShapeWordList(bool olderSpellings);
// The listed words as help writes them: "rectangle, rounded or ellipse".
std::string ListedShapeWords();

}  // namespace vx
