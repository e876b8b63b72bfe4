// The rules of a drawing's <style> sheets, matched against its elements:
// type, universal, class, id and attribute selectors ([a], [a=v], [a~=v],
// [a|=v], [a^=v], [a$=v], [a*=v]), :first-child, and the descendant, child,
// next-sibling and later-sibling combinators. Rules with other selectors or
// inside at-rules (@media, ...) are skipped and counted, never guessed at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace vx {

struct CssDeclaration {
    std::string property;
    std::string value;  // without "!important"
    bool important = false;
};

// A declaration that applies to an element, with what orders it in the cascade.
struct MatchedDeclaration {
    const CssDeclaration *declaration = nullptr;
    uint32_t weight = 0;  // ids << 16 | classes, attributes and pseudo-classes << 8 | types
    uint32_t order = 0;        // of the rule in the sheets
};

// Declarations of a style attribute or rule body ("fill: red; stroke: blue !important").
std::vector<CssDeclaration> ParseDeclarations(std::string_view text);

class CssStyleSheet {
public:
    // Adds the rules of one style sheet's text, after those already held.
    void Add(std::string_view text);
    bool Empty() const { return rules_.empty(); }
    // Rules skipped because their selector or at-rule is not supported.
    int Skipped() const { return skipped_; }

    // The matching declarations in cascade order for normal declarations:
    // lighter selectors first, then earlier rules first.
    std::vector<MatchedDeclaration> Match(pugi::xml_node element) const;

private:
    struct Condition {
        enum class Kind { Type, Id, Class, Attribute, FirstChild } kind;
        std::string name, value;
        char op = 0;  // attribute: 0 (present), '=', '~', '|', '^', '$', '*'
    };
    struct Compound {
        std::vector<Condition> conditions;
        char combinator = 0;  // with the compound to its left: ' ', '>', '+', '~'; 0 for the leftmost
    };
    struct Selector {
        std::vector<Compound> compounds;  // left to right
        uint32_t weight = 0;
    };
    struct Rule {
        Selector selector;
        std::vector<CssDeclaration> declarations;
        uint32_t order = 0;
    };

    // How many id, class-like and type conditions a selector holds, for its weight.
    struct Specificity {
        uint32_t ids = 0, classes = 0, types = 0;
    };

    bool ParseSelector(std::string_view text, Selector *selector) const;
    // One simple selector at text[at] into compound; the offset past it, or npos when it is not one we read.
    static size_t ParseSimple(std::string_view text, size_t at, Compound *compound, Specificity *specificity);
    // The inside of "[...]": a name, or a name, an operator and a value.
    static bool ParseAttribute(std::string_view inside, Condition *condition);
    static bool MatchesCompound(const Compound &compound, pugi::xml_node element);
    static bool MatchesFrom(const Selector &selector, size_t index, pugi::xml_node element);

    std::vector<Rule> rules_;
    int skipped_ = 0;
};

}  // namespace vx
