/*
 * Parses CSS text into rules and finds the declarations that apply to an XML element, weakest
 * first. Add removes comments, splits the sheet into selectors and bodies, and stores one rule per
 * selector it can read; at-rules and unreadable selectors are counted in skipped_. ParseSelector
 * turns a selector into compounds of conditions joined by combinators, with a packed weight. Match
 * tests each rule from its rightmost compound outward through the tree, then sorts the hits. The
 * results point into the sheet's own rules, so the sheet must outlive them.
 */
#include "svg/css_style_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "svg/svg_values.h"

namespace vx {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
// Bytes from 0x80 up belong to UTF-8 sequences and count as name characters, so a non-ASCII name
// stays whole. The cast is needed because isalnum is undefined for negative values.
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

std::string WithoutComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            // A comment that is never closed swallows the rest of the sheet.
            if (end == std::string_view::npos) break;
            i = end + 1;
            out.push_back(' ');
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// The offset of the next c outside quotes and parentheses, or npos.
size_t FindOutside(std::string_view text, size_t from, char c) {
    // Searching "url(a;b);c" for ';' gives 8, not 5, so a semicolon inside a data URL does not end
    // its declaration. An unclosed quote or parenthesis hides everything after it, and the result
    // is npos.
    int parentheses = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char d = text[i];
        if (d == '"' || d == '\'') {
            size_t close = text.find(d, i + 1);
            if (close == std::string_view::npos) return std::string_view::npos;
            i = close;
        } else if (d == '(') {
            ++parentheses;
        } else if (d == ')' && parentheses > 0) {
            --parentheses;
        } else if (d == c && parentheses == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The end of the block whose '{' is at open: one past its matching '}'.
size_t BlockEnd(std::string_view text, size_t open) {
    // Nested blocks are counted, so for "{a{}}x" with open at 0 the result is 5. Braces inside
    // quotes do not count, and a block that is never closed ends with the text.
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\'') {
            size_t close = text.find(text[i], i + 1);
            if (close == std::string_view::npos) return text.size();
            i = close;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// Compares whole words, as class lists need: "big red" holds "red" but not "re". An empty word is
// never found.
bool HasWord(std::string_view list, std::string_view word) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsSpace(list[i])) ++i;
        size_t start = i;
        while (i < list.size() && !IsSpace(list[i])) ++i;
        if (i > start && list.substr(start, i - start) == word) return true;
    }
    return false;
}

// The element's name without a namespace prefix: "svg:rect" is a rect.
std::string_view LocalName(pugi::xml_node element) {
    std::string_view name = element.name();
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node PreviousElement(pugi::xml_node node) {
    // Text and comments between elements are passed over. The result is a null node when no
    // element comes before, which is also how FirstChild is tested.
    for (node = node.previous_sibling(); node; node = node.previous_sibling())
        if (node.type() == pugi::node_element) return node;
    return {};
}

}  // namespace

// "fill: RED !Important; ; stroke:" gives one declaration: property fill, value RED, important
// set. The blank part has no colon and stroke has no value, so both are dropped.
std::vector<CssDeclaration> ParseDeclarations(std::string_view text) {
    std::vector<CssDeclaration> declarations;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = FindOutside(text, start, ';');
        // The last declaration needs no semicolon.
        if (end == std::string_view::npos) end = text.size();
        std::string_view declaration = TrimSpace(text.substr(start, end - start));
        start = end + 1;
        // Only the first colon separates; the value may hold more of them, as a data URL does.
        size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;  // CSS drops a declaration it cannot read
        CssDeclaration d;
        d.property = std::string(TrimSpace(declaration.substr(0, colon)));
        std::string_view value = TrimSpace(declaration.substr(colon + 1));
        // The last '!' is cut off only when the word after it is "important" in any case;
        // otherwise it stays part of the value.
        size_t bang = value.rfind('!');
        if (bang != std::string_view::npos) {
            std::string flag(TrimSpace(value.substr(bang + 1)));
            std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (flag == "important") {
                d.important = true;
                value = TrimSpace(value.substr(0, bang));
            }
        }
        d.value = std::string(value);
        // Property names are lowered so that they compare equal however they were written. The
        // value keeps its case, since ids and font names in it depend on it.
        std::transform(d.property.begin(), d.property.end(), d.property.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (!d.property.empty() && !d.value.empty()) declarations.push_back(std::move(d));
    }
    return declarations;
}

namespace {

size_t IdentEnd(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && IsIdentChar(text[end])) ++end;
    return end;
}

bool IsCombinatorOrSpace(char c) { return IsSpace(c) || c == '>' || c == '+' || c == '~'; }

}  // namespace

bool CssStyleSheet::ParseAttribute(std::string_view inside, Condition *condition) {
    *condition = Condition{Condition::Kind::Attribute, {}, {}, 0};
    // Without '=' the condition only asks whether the attribute exists: op stays 0, which
    // MatchesCompound accepts once the attribute is found.
    size_t eq = inside.find('=');
    if (eq == std::string_view::npos) {
        condition->name = std::string(inside);
    } else {
        size_t nameEnd = eq;
        // For lang|="en" the '=' is at 5 and the character before it is '|', so op becomes '|' and
        // the name ends at 4, giving "lang".
        if (eq > 0 && std::strchr("~|^$*", inside[eq - 1])) {
            condition->op = inside[eq - 1];
            nameEnd = eq - 1;
        } else {
            condition->op = '=';
        }
        condition->name = std::string(TrimSpace(inside.substr(0, nameEnd)));
        std::string_view value = TrimSpace(inside.substr(eq + 1));
        // The size test keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        condition->value = std::string(value);
    }
    return !condition->name.empty();
}

size_t CssStyleSheet::ParseSimple(std::string_view text, size_t at, Compound *compound, Specificity *specificity) {
    // Reads one simple selector at at, adds its condition to compound and its count to
    // specificity, and returns the offset just after it. kNotRead makes ParseSelector refuse the
    // whole selector.
    constexpr size_t kNotRead = std::string_view::npos;
    const char c = text[at];
    if (c == '*') {
        // The universal selector matches any element and adds nothing to the specificity.
        compound->conditions.push_back({Condition::Kind::Type, "*", {}, 0});
        return at + 1;
    }
    if (IsIdentChar(c)) {
        size_t end = IdentEnd(text, at);
        compound->conditions.push_back({Condition::Kind::Type, std::string(text.substr(at, end - at)), {}, 0});
        ++specificity->types;
        return end;
    }
    if (c == '#' || c == '.') {
        size_t end = IdentEnd(text, at + 1);
        // A '#' or '.' with no name after it cannot be read.
        if (end == at + 1) return kNotRead;
        compound->conditions.push_back(
            {c == '#' ? Condition::Kind::Id : Condition::Kind::Class, std::string(text.substr(at + 1, end - at - 1)), {}, 0});
        ++(c == '#' ? specificity->ids : specificity->classes);
        return end;
    }
    if (c == '[') {
        size_t close = text.find(']', at);
        if (close == std::string_view::npos) return kNotRead;
        Condition condition;
        if (!ParseAttribute(TrimSpace(text.substr(at + 1, close - at - 1)), &condition)) return kNotRead;
        compound->conditions.push_back(std::move(condition));
        ++specificity->classes;
        return close + 1;
    }
    if (c == ':') {
        size_t end = IdentEnd(text, at + 1);
        // Other pseudo-classes are refused, not ignored: without its condition, "rect:hover" would
        // style each rect all the time.
        if (text.substr(at + 1, end - at - 1) != "first-child") return kNotRead;
        compound->conditions.push_back({Condition::Kind::FirstChild, {}, {}, 0});
        ++specificity->classes;
        return end;
    }
    return kNotRead;
}

bool CssStyleSheet::ParseSelector(std::string_view text, Selector *selector) const {
    text = TrimSpace(text);
    if (text.empty()) return false;
    // "g > .a rect" becomes g with combinator 0, .a with '>' and rect with ' '. Each combinator
    // tells how its compound relates to the one on its left, which is the direction MatchesFrom
    // walks.
    Compound current;
    Specificity specificity;
    char pending = 0;  // the combinator read since the last compound
    auto finishCompound = [&]() -> bool {
        if (current.conditions.empty()) return false;
        current.combinator = selector->compounds.empty() ? 0 : (pending ? pending : ' ');
        selector->compounds.push_back(std::move(current));
        current = Compound{};
        pending = 0;
        return true;
    };
    bool inCompound = false;
    size_t i = 0;
    while (i < text.size()) {
        if (IsCombinatorOrSpace(text[i])) {
            if (inCompound && !finishCompound()) return false;
            inCompound = false;
            // Takes the whole run of spaces and combinators at once, so the spaces in "g > rect"
            // do not count as descendant combinators.
            for (; i < text.size() && IsCombinatorOrSpace(text[i]); ++i) {
                if (IsSpace(text[i])) continue;
                // Refuses a second combinator, as in "g > + rect", and one with nothing on its
                // left, as in "> rect".
                if (pending || selector->compounds.empty()) return false;
                pending = text[i];
            }
            continue;
        }
        inCompound = true;
        i = ParseSimple(text, i, &current, &specificity);
        if (i == std::string_view::npos) return false;
    }
    if (inCompound && !finishCompound()) return false;
    // A combinator still pending here has no compound on its right, as in "g >".
    if (pending || selector->compounds.empty()) return false;
    // Ids, classes and types take 8 bits each, so one integer comparison ranks them in that order;
    // "g > .a rect" has one class and two types and weighs 258. The caps stop a carry: 256 classes
    // uncapped would weigh as much as one id.
    selector->weight = std::min(specificity.ids, 255u) << 16 | std::min(specificity.classes, 255u) << 8 |
                       std::min(specificity.types, 255u);
    return true;
}

// May be called for several sheets in turn. Rules are appended and order goes on counting, so at
// equal weight a later sheet wins over an earlier one.
void CssStyleSheet::Add(std::string_view sheet) {
    const std::string text = WithoutComments(sheet);
    std::string_view view = text;
    size_t i = 0;
    while (i < view.size()) {
        while (i < view.size() && IsSpace(view[i])) ++i;
        if (i >= view.size()) break;
        // Style text is sometimes wrapped in these markers; only the markers are skipped, and what
        // lies between them is read.
        if (view.compare(i, 4, "<!--") == 0 || view.compare(i, 3, "-->") == 0) {
            i += view[i] == '<' ? 4 : 3;
            continue;
        }
        size_t open = FindOutside(view, i, '{');
        size_t semicolon = FindOutside(view, i, ';');
        if (view[i] == '@') {
            // @import and @charset end at a semicolon; @media and others hold a block.
            ++skipped_;
            // Whichever comes first decides where the at-rule ends. With neither a semicolon nor a
            // block, the rest of the sheet is skipped.
            if (semicolon != std::string_view::npos && (open == std::string_view::npos || semicolon < open)) {
                i = semicolon + 1;
            } else {
                i = open == std::string_view::npos ? view.size() : BlockEnd(view, open);
            }
            continue;
        }
        if (open == std::string_view::npos) break;
        const size_t end = BlockEnd(view, open);
        // Leaves out the closing brace if there is one. A last block that was never closed is
        // still read, up to the end of the text.
        const size_t bodyEnd = end > open + 1 && view[end - 1] == '}' ? end - 1 : end;
        const std::string_view body = view.substr(open + 1, bodyEnd - open - 1);
        std::vector<CssDeclaration> declarations = ParseDeclarations(body);
        std::string_view selectors = view.substr(i, open - i);
        size_t start = 0;
        // The <= gives an empty part a turn too, so the missing selector in "g, {" is counted as
        // skipped. After the last part, start is one past the size and the loop ends.
        while (start <= selectors.size()) {
            size_t comma = FindOutside(selectors, start, ',');
            if (comma == std::string_view::npos) comma = selectors.size();
            Rule rule;
            // An unreadable selector drops only itself; the others in the list each get a rule
            // with a copy of the declarations.
            if (ParseSelector(selectors.substr(start, comma - start), &rule.selector)) {
                rule.declarations = declarations;
                rule.order = uint32_t(rules_.size());
                rules_.push_back(std::move(rule));
            } else {
                ++skipped_;
            }
            start = comma + 1;
        }
        i = end;
    }
}

bool CssStyleSheet::MatchesCompound(const Compound &compound, pugi::xml_node element) {
    // All conditions must hold, so the first that fails settles it.
    for (const Condition &c : compound.conditions) {
        switch (c.kind) {
            case Condition::Kind::Type:
                if (c.name != "*" && LocalName(element) != c.name) return false;
                break;
            case Condition::Kind::Id:
                // A missing id reads as an empty string, which cannot match because ParseSimple
                // refuses an empty name.
                if (c.name != element.attribute("id").value()) return false;
                break;
            case Condition::Kind::Class:
                if (!HasWord(element.attribute("class").value(), c.name)) return false;
                break;
            case Condition::Kind::FirstChild:
                if (PreviousElement(element)) return false;
                break;
            case Condition::Kind::Attribute: {
                pugi::xml_attribute a = element.attribute(c.name.c_str());
                if (!a) return false;
                std::string_view v = a.value();
                const std::string &w = c.value;
                switch (c.op) {
                    case '=': if (v != w) return false; break;
                    case '~': if (!HasWord(v, w)) return false; break;
                    // "en" matches "en" and "en-GB" but not "english", because the hyphen has to
                    // follow.
                    case '|': if (v != w && v.substr(0, w.size() + 1) != w + "-") return false; break;
                    // An empty value must match nothing here and in the two cases below; as a
                    // plain prefix, suffix or substring it would match any text.
                    case '^': if (w.empty() || v.substr(0, w.size()) != w) return false; break;
                    case '$': if (w.empty() || v.size() < w.size() || v.substr(v.size() - w.size()) != w) return false; break;
                    case '*': if (w.empty() || v.find(w) == std::string_view::npos) return false; break;
                    default: break;
                }
                break;
            }
        }
    }
    return true;
}

// Whether compounds [0, index] match with compounds[index] on element.
// Depth is bounded by the importer's nesting limit.
bool CssStyleSheet::MatchesFrom(const Selector &selector, size_t index, pugi::xml_node element) {
    const Compound &compound = selector.compounds[index];
    if (!MatchesCompound(compound, element)) return false;
    if (index == 0) return true;
    switch (compound.combinator) {
        case '>': {
            pugi::xml_node parent = element.parent();
            // The root element's parent is the document node, so the type test ends the climb
            // there.
            return parent.type() == pugi::node_element && MatchesFrom(selector, index - 1, parent);
        }
        case '+': {
            pugi::xml_node previous = PreviousElement(element);
            return previous && MatchesFrom(selector, index - 1, previous);
        }
        case '~':
            // Each earlier sibling is tried, not just the nearest that fits, since the compounds
            // further left may match only from one further back.
            for (pugi::xml_node previous = PreviousElement(element); previous; previous = PreviousElement(previous))
                if (MatchesFrom(selector, index - 1, previous)) return true;
            return false;
        default:
            // For "svg > g rect" with two nested g elements, the inner g fits but its parent is
            // not svg; going on to the outer g finds the match.
            for (pugi::xml_node up = element.parent(); up.type() == pugi::node_element; up = up.parent())
                if (MatchesFrom(selector, index - 1, up)) return true;
            return false;
    }
}

std::vector<MatchedDeclaration> CssStyleSheet::Match(pugi::xml_node element) const {
    std::vector<MatchedDeclaration> matched;
    for (const Rule &rule : rules_) {
        // The subtraction cannot wrap, because ParseSelector refuses a selector without compounds.
        if (!MatchesFrom(rule.selector, rule.selector.compounds.size() - 1, element)) continue;
        for (const CssDeclaration &d : rule.declarations) matched.push_back({&d, rule.selector.weight, rule.order});
    }
    // Ascending order puts the strongest declaration last: weight 256 from the first rule follows
    // weight 1 from the sixth. The stable sort keeps the declarations of one rule as written,
    // since they tie on both keys. The important flag plays no part here and stays in the
    // declaration for the caller to weigh.
    std::stable_sort(matched.begin(), matched.end(), [](const MatchedDeclaration &a, const MatchedDeclaration &b) {
        return a.weight != b.weight ? a.weight < b.weight : a.order < b.order;
    });
    return matched;
}

}  // namespace vx
