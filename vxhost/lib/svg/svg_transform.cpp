/*
 * Converts between the text of a transform list and a single 2geom matrix. Parsing goes function
 * by function: the name and the bracketed arguments are cut out of the text, the arguments go
 * through the shared number-list parser, and the resulting matrix is multiplied into the one built
 * so far. Errors leave as SvgValueError with the function's name in the sentence where one was
 * read.
 */
#include "svg/svg_transform.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include <2geom/transforms.h>

#include "svg/svg_error.h"
#include "svg/svg_values.h"

namespace vx {

namespace {

Geom::Affine OneTransform(const std::string &name, const std::vector<double> &a) {
    // Has to run before any a[i] is read, since a may be empty. The message lists the choices, as
    // in "translate() takes 1 or 2 numbers, not 3".
    auto arity = [&](std::initializer_list<size_t> allowed) {
        for (size_t n : allowed)
            if (a.size() == n) return;
        std::string counts;
        for (size_t n : allowed) counts += (counts.empty() ? "" : " or ") + std::to_string(n);
        throw SvgValueError(name + "() takes " + counts + " numbers, not " + std::to_string(a.size()));
    };
    auto radians = [](double degrees) { return degrees * M_PI / 180.0; };
    if (name == "matrix") {
        arity({6});
        return Geom::Affine(a[0], a[1], a[2], a[3], a[4], a[5]);
    }
    if (name == "translate") {
        arity({1, 2});
        return Geom::Translate(a[0], a.size() == 2 ? a[1] : 0.0);
    }
    if (name == "scale") {
        arity({1, 2});
        // A single factor scales both axes, unlike translate, where a missing second number means
        // 0.
        return Geom::Scale(a[0], a.size() == 2 ? a[1] : a[0]);
    }
    if (name == "rotate") {
        arity({1, 3});
        Geom::Affine rotation = Geom::Rotate(radians(a[0]));
        if (a.size() == 1) return rotation;
        // rotate(a, cx, cy): about (cx, cy) rather than the origin.
        return Geom::Translate(-a[1], -a[2]) * rotation * Geom::Translate(a[1], a[2]);
    }
    if (name == "skewX") {
        arity({1});
        // The tangent sits in the third place, so x becomes x + tan(angle) * y and y stays.
        return Geom::Affine(1, 0, std::tan(radians(a[0])), 1, 0, 0);
    }
    if (name == "skewY") {
        arity({1});
        return Geom::Affine(1, std::tan(radians(a[0])), 0, 1, 0, 0);
    }
    throw SvgValueError("has the unknown transform function \"" + name + "\"");
}

}  // namespace

Geom::Affine ParseTransform(std::string_view text) {
    // 2geom composes left to right (p * A * B applies A first); SVG's list
    // "A B" applies B first, so each new function goes on the left.
    Geom::Affine result = Geom::identity();
    size_t i = 0;
    auto skipSeparators = [&] {
        while (i < text.size() && (std::isspace((unsigned char)text[i]) || text[i] == ',')) ++i;
    };
    skipSeparators();
    while (i < text.size()) {
        size_t nameStart = i;
        while (i < text.size() && std::isalpha((unsigned char)text[i])) ++i;
        std::string name(text.substr(nameStart, i - nameStart));
        if (name.empty()) throw SvgValueError("has \"" + std::string(text.substr(i, 12)) + "\" where a transform function belongs");
        while (i < text.size() && std::isspace((unsigned char)text[i])) ++i;
        if (i >= text.size() || text[i] != '(') throw SvgValueError(name + " has no opening parenthesis");
        size_t close = text.find(')', i);
        if (close == std::string_view::npos) throw SvgValueError(name + "( has no closing parenthesis");
        std::vector<double> arguments;
        try {
            arguments = ParseNumberList(text.substr(i + 1, close - i - 1));
        } catch (const SvgValueError &e) {
            // Rethrown so that the list parser's sentence, which starts with its verb, gains a
            // subject and the function's name.
            throw SvgValueError(name + "(): its argument list " + e.what());
        }
        // For "translate(10) scale(2)" the product is Scale * Translate, so x = 1 is doubled to 2
        // and then moved to 12.
        result = OneTransform(name, arguments) * result;
        i = close + 1;
        skipSeparators();
    }
    return result;
}

std::string FormatMatrix(const Geom::Affine &m) {
    // Room enough: a double in %.17g takes at most 24 characters, so six of them with the commas
    // and "matrix()" need 157.
    char text[200];
    std::snprintf(text, sizeof text, "matrix(%.17g,%.17g,%.17g,%.17g,%.17g,%.17g)", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

}  // namespace vx
