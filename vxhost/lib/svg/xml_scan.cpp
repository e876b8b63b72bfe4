/*
 * Finds its way through XML by looking at bytes alone, building no tree and leaving the input
 * untouched. ElementEnd and AppendRenamingAttribute hop from one '<' to the next and step over
 * comments, CDATA, processing instructions and declarations with SkipSpecial, so that markup
 * inside those is not taken for tags. Offsets count from the start of the view passed in, and
 * kNoOffset reports a construct that does not end.
 */
#include "svg/xml_scan.h"

#include <cstring>

namespace vx {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsName(char c) { return IsSpace(c) || c == '=' || c == '>' || c == '/'; }

// Offset just past the end of the construct starting at text[at] ("<!--",
// "<![CDATA[", "<?" or "<!"), or kNoOffset.
size_t SkipSpecial(std::string_view text, size_t at) {
    auto past = [&](const char *terminator) {
        size_t found = text.find(terminator, at);
        return found == std::string_view::npos ? kNoOffset : found + std::strlen(terminator);
    };
    if (text.compare(at, 4, "<!--") == 0) return past("-->");
    if (text.compare(at, 9, "<![CDATA[") == 0) return past("]]>");
    if (text.compare(at, 2, "<?") == 0) return past("?>");
    return past(">");
}

}  // namespace

// begin must be the offset of a '<'. Quoted values are jumped over whole, because a '>' is legal
// inside them: in <a t="x>y"> the last character is the one found.
size_t StartTagClose(std::string_view text, size_t begin) {
    size_t i = begin + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos) return kNoOffset;
            i = close + 1;
            continue;
        }
        if (c == '>') return i;
        ++i;
    }
    return kNoOffset;
}

size_t ElementEnd(std::string_view text, size_t begin) {
    size_t close = StartTagClose(text, begin);
    if (close == kNoOffset) return kNoOffset;
    // A self-closing element has no end tag to look for.
    if (text[close - 1] == '/') return close + 1;
    // Counts open elements without comparing names, relying on well-formed nesting. In
    // <g><a/><b></b></g> the depth stays 1 at <a/>, goes to 2 at <b>, back to 1 at </b> and to 0
    // at </g>, whose end is returned.
    int depth = 1;
    size_t i = close + 1;
    while (true) {
        i = text.find('<', i);
        if (i == std::string_view::npos) return kNoOffset;
        if (text.compare(i, 2, "<!") == 0 || text.compare(i, 2, "<?") == 0) {
            i = SkipSpecial(text, i);
            if (i == kNoOffset) return kNoOffset;
            continue;
        }
        if (text.compare(i, 2, "</") == 0) {
            size_t end = text.find('>', i);
            if (end == std::string_view::npos) return kNoOffset;
            i = end + 1;
            if (--depth == 0) return i;
            continue;
        }
        size_t tagClose = StartTagClose(text, i);
        if (tagClose == kNoOffset) return kNoOffset;
        if (text[tagClose - 1] != '/') ++depth;
        i = tagClose + 1;
    }
}

// The name keeps any namespace prefix, as a colon does not end it.
std::string ElementName(std::string_view text, size_t begin) {
    size_t end = begin + 1;
    while (end < text.size() && !EndsName(text[end])) ++end;
    return "<" + std::string(text.substr(begin + 1, end - begin - 1)) + ">";
}

void AppendRenamingAttribute(std::string &out, std::string_view element, std::string_view from, std::string_view to) {
    // Everything before copied is already in out or replaced. Text is appended only when a name is
    // swapped and once at the end, so without a match the element goes over in one piece.
    size_t copied = 0, i = 0;
    while ((i = element.find('<', i)) != std::string_view::npos) {
        if (element.compare(i, 2, "<!") == 0 || element.compare(i, 2, "<?") == 0) {
            i = SkipSpecial(element, i);
            if (i == kNoOffset) break;
            continue;
        }
        if (element.compare(i, 2, "</") == 0) {
            ++i;
            continue;
        }
        // One pass over the start tag: attribute names follow white space, outside quoted values.
        size_t j = i + 1;
        bool closed = false;
        while (j < element.size()) {
            const char c = element[j];
            if (c == '"' || c == '\'') {
                const size_t quote = element.find(c, j + 1);
                if (quote == std::string_view::npos) break;
                j = quote + 1;
                continue;
            }
            if (c == '>') {
                closed = true;
                break;
            }
            if (IsSpace(c) && j + 1 < element.size() && !IsSpace(element[j + 1]) && element[j + 1] != '>') {
                const size_t name = j + 1;
                size_t nameEnd = name;
                while (nameEnd < element.size() && !EndsName(element[nameEnd])) ++nameEnd;
                // Whole names are compared, so looking for "d" leaves "id" alone.
                if (element.substr(name, nameEnd - name) == from) {
                    out.append(element.substr(copied, name - copied));
                    out.append(to);
                    // Resumes after the old name, so the '=' and the value follow with the next
                    // append.
                    copied = nameEnd;
                }
                j = nameEnd;
                continue;
            }
            ++j;
        }
        if (!closed) break;  // a tag that does not close: the rest goes as it is
        i = j + 1;
    }
    out.append(element.substr(copied));
}

}  // namespace vx
