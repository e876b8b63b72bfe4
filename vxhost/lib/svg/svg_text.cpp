/*
 * Turns the bytes of an SVG file into text for parsing, and packs text back into gzip. ReadSvgText
 * inflates compressed input, collects the entities declared in the DOCTYPE and writes a second
 * text with their references replaced, noting where each replacement happened. SvgText::ToOriginal
 * uses those notes to lead an offset in the expanded text back to the file's own text. Both texts
 * are kept, as edits need the original and parsing needs the expansion; expanded stays empty when
 * nothing was replaced.
 */
#include "svg/svg_text.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "svg/svg_error.h"
#include "svg/xml_scan.h"

namespace vx {

namespace {

// Expanded text past this is refused: entities that multiply (each one
// referring to several others) would otherwise exhaust memory.
constexpr size_t kMaxExpandedBytes = size_t(256) << 20;
// Checked after each chunk of output, so a small file that inflates enormously is stopped early.
constexpr size_t kMaxInflatedBytes = size_t(1) << 30;

// Always throws. A caller holding a zlib stream must end it first, because z_stream has no
// destructor to do so.
[[noreturn]] void Refuse(const std::string &file, const std::string &message) {
    throw SvgError({file, 0, {}, {}, {}, message});
}

std::string Inflate(const std::string &bytes, const std::string &file) {
    z_stream stream{};
    // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) Refuse(file, "cannot be inflated: zlib did not start");
    std::string out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    char chunk[1 << 16];
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END) {
            inflateEnd(&stream);
            Refuse(file, std::string("is compressed data that is damaged: ") + (stream.msg ? stream.msg : "zlib error"));
        }
        out.append(chunk, sizeof chunk - stream.avail_out);
        if (out.size() > kMaxInflatedBytes) {
            inflateEnd(&stream);
            Refuse(file, "inflates to more than 1 GiB; this is not a drawing");
        }
        // Input used up with room left in the chunk means zlib has nothing more to give, so the
        // end of the stream is missing. A full chunk proves nothing yet, as more output may be
        // pending, and the loop goes round again.
        if (code != Z_STREAM_END && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            Refuse(file, "is compressed data that ends too early");
        }
    }
    inflateEnd(&stream);
    return out;
}

// Every byte from 0x80 up counts as a name character, so names in UTF-8 pass without being
// decoded.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// General entities declared in the internal subset: <!ENTITY name "value">.
// Parameter entities and external ones are left alone (not expanded).
std::map<std::string, std::string> InternalEntities(const std::string &text, size_t *subsetEnd) {
    // Values are stored as written; references inside them are resolved by Expander when they are
    // used.
    std::map<std::string, std::string> entities;
    *subsetEnd = 0;
    size_t doctype = text.find("<!DOCTYPE");
    size_t firstElement = 0;
    // Steps over processing instructions and declarations to the first real element, because a
    // DOCTYPE counts only ahead of it.
    while ((firstElement = text.find('<', firstElement)) != std::string::npos &&
           (text.compare(firstElement, 2, "<?") == 0 || text.compare(firstElement, 2, "<!") == 0))
        ++firstElement;
    if (doctype == std::string::npos || (firstElement != std::string::npos && doctype > firstElement)) return entities;
    // A '>' before any '[' closes a DOCTYPE that has no internal subset, so there is nothing to
    // collect.
    size_t open = text.find_first_of("[>", doctype);
    if (open == std::string::npos || text[open] != '[') return entities;
    size_t i = open + 1;
    while (i < text.size() && text[i] != ']') {
        // Quoted text in other declarations is skipped whole, since a ']' inside it does not end
        // the subset.
        if (text[i] == '"' || text[i] == '\'') {
            size_t close = text.find(text[i], i + 1);
            if (close == std::string::npos) return entities;
            i = close + 1;
            continue;
        }
        // Comments are skipped before their text is looked at, so an apostrophe or a commented-out
        // ENTITY in one has no effect.
        if (text.compare(i, 4, "<!--") == 0) {
            size_t close = text.find("-->", i);
            if (close == std::string::npos) return entities;
            i = close + 3;
            continue;
        }
        if (text.compare(i, 8, "<!ENTITY") != 0) {
            ++i;
            continue;
        }
        size_t j = i + 8;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        // At '%' the name loop stops at once and leaves the name empty. An external entity has
        // SYSTEM or PUBLIC where the quote would be. Neither is stored.
        const bool parameter = j < text.size() && text[j] == '%';
        size_t nameStart = j;
        while (j < text.size() && IsNameChar(text[j])) ++j;
        std::string name = text.substr(nameStart, j - nameStart);
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
            size_t close = text.find(text[j], j + 1);
            if (close == std::string::npos) return entities;
            if (!parameter && !name.empty() && !entities.count(name))
                entities[name] = text.substr(j + 1, close - j - 1);  // the first declaration binds
            j = close + 1;
        }
        // The search starts after the closing quote of a stored value, so a '>' inside the value
        // does not end the declaration.
        size_t end = text.find('>', j);
        if (end == std::string::npos) return entities;
        i = end + 1;
    }
    *subsetEnd = i;
    return entities;
}

// Keeps references to the map and the file name, so both must outlive it.
class Expander {
public:
    Expander(const std::map<std::string, std::string> &entities, const std::string &file)
        : entities_(entities), file_(file) {}

    // Appends text with references to known entities replaced, recursively.
    void Expand(std::string_view text, std::string &out, int depth) {
        // Also what stops an entity that refers to itself: ReadSvgText starts at 1, so the
        // seventeenth nested call is refused.
        if (depth > 16) Refuse(file_, "has entities that refer to each other more than 16 deep");
        size_t copied = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '&') continue;
            size_t semicolon = text.find(';', i);
            // With no semicolon after this point, no later '&' can form a reference either.
            if (semicolon == std::string_view::npos) break;
            auto found = entities_.find(std::string(text.substr(i + 1, semicolon - i - 1)));
            // Unknown names, normally including amp and lt, stay in the text as written for the
            // parser to handle.
            if (found == entities_.end()) continue;
            out.append(text.substr(copied, i - copied));
            Expand(found->second, out, depth + 1);
            if (out.size() > kMaxExpandedBytes) Refuse(file_, "has entities that expand to more than 256 MiB");
            // Moves past the reference, and the decrement below cancels the loop's increment. In
            // "a&b;c" with b as "xy", i is 1 and the semicolon 3, so copying resumes at 4 and
            // gives "axyc".
            copied = i = semicolon + 1;
            --i;
        }
        out.append(text.substr(copied));
    }

private:
    const std::map<std::string, std::string> &entities_;
    const std::string &file_;
};

}  // namespace

size_t SvgText::ToOriginal(size_t parsedOffset) const {
    if (expansions.empty()) return parsedOffset;
    // Finds the last expansion starting at or before the offset. The list is sorted because
    // ReadSvgText adds to it from front to back.
    auto after = std::upper_bound(expansions.begin(), expansions.end(), parsedOffset,
                                  [](size_t offset, const EntityExpansion &e) { return offset < e.expandedAt; });
    if (after == expansions.begin()) return parsedOffset;
    const EntityExpansion &e = *(after - 1);
    // Text that came out of an entity has no single place in the file.
    if (parsedOffset < e.expandedAt + e.expandedLength) return kNoOffset;
    // Just the nearest expansion is needed, as its two positions already include the shifts of
    // those before it. For "a&x;b" with x as "12345", offset 6 becomes 6 - (1 + 5) + 1 + 3 = 4,
    // which is the b.
    return parsedOffset - (e.expandedAt + e.expandedLength) + e.originalAt + e.originalLength;
}

SvgText ReadSvgText(std::string bytes, const std::string &fileName) {
    SvgText text;
    // The two bytes that open every gzip stream. The content decides here, not the file name.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f && static_cast<unsigned char>(bytes[1]) == 0x8b) {
        text.original = Inflate(bytes, fileName);
        text.compressed = true;
    } else {
        text.original = std::move(bytes);
    }
    size_t subsetEnd = 0;
    const std::map<std::string, std::string> entities = InternalEntities(text.original, &subsetEnd);
    if (entities.empty()) return text;
    // References in the markup after the DOCTYPE; comments, CDATA and PIs hold none.
    const std::string &in = text.original;
    Expander expander(entities, fileName);
    std::string &out = text.expanded;
    out.reserve(in.size());
    // The DOCTYPE is copied unexpanded, so offsets in front of the markup are the same in both
    // texts.
    out.append(in, 0, subsetEnd);
    size_t i = subsetEnd;
    while (i < in.size()) {
        if (in.compare(i, 4, "<!--") == 0 || in.compare(i, 9, "<![CDATA[") == 0 || in.compare(i, 2, "<?") == 0) {
            // The third character tells a comment from CDATA. When the terminator is missing, the
            // rest of the file is copied as it stands.
            const char *terminator = in[i + 1] == '?' ? "?>" : in[i + 2] == '-' ? "-->" : "]]>";
            size_t end = in.find(terminator, i);
            end = end == std::string::npos ? in.size() : end + std::strlen(terminator);
            out.append(in, i, end - i);
            i = end;
            continue;
        }
        if (in[i] == '&') {
            size_t semicolon = in.find(';', i);
            if (semicolon != std::string::npos) {
                auto found = entities.find(in.substr(i + 1, semicolon - i - 1));
                if (found != entities.end()) {
                    EntityExpansion e;
                    e.originalAt = i;
                    e.originalLength = semicolon + 1 - i;
                    // Taken before Expand appends, so that the difference afterwards is the length
                    // of the replacement.
                    e.expandedAt = out.size();
                    expander.Expand(found->second, out, 1);
                    e.expandedLength = out.size() - e.expandedAt;
                    text.expansions.push_back(e);
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        out.push_back(in[i]);
        ++i;
    }
    // Entities were declared but not used, so the copy equals the original and is dropped.
    if (text.expansions.empty()) text.expanded.clear();
    return text;
}

std::string GzipCompress(const std::string &text) {
    z_stream stream{};
    // Adding 16 to the window bits asks for a gzip header and trailer instead of zlib's.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    // deflateBound gives the worst-case size, so that a single call with Z_FINISH can write the
    // whole stream. The string is cut to the real length afterwards.
    out.resize(deflateBound(&stream, uLong(text.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Case-sensitive, and a bare ".svgz" with no name in front is not accepted.
bool IsGzipPath(const std::string &path) {
    return path.size() > 5 && path.compare(path.size() - 5, 5, ".svgz") == 0;
}

}  // namespace vx
