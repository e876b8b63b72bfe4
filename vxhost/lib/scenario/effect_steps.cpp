// Steps that build artwork and parameter dictionaries, send the live-effect
// requests (Go Live, Interpolate and Scale Parameters) and compare what the
// module made with expected values, floats bit for bit.
//
// Numbers in the file are read as doubles and rounded to 32-bit floats; nine
// significant digits name any float exactly.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/float_range.h"
#include "core/host_codes.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "host/message.h"
#include "scenario/scenario_step.h"

namespace vx {
namespace {

// Copies the bytes with memcpy because reading a float through an integer pointer is undefined
// behaviour. Comparing bits is stricter than ==: 0.0 and -0.0 differ (0x00000000 against
// 0x80000000), while a NaN equals a NaN with the same bits.
uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Text for verdicts. Two floats that differ in value also differ here: 0.1f reads 0.100000001, and
// a negative zero keeps its sign as -0.
std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Every number that ends up in a float goes through here, so built and expected values are rounded
// the same way. A number too large for a float, such as 1e39, is an error in the scenario file
// rather than an infinity. The code relies on FieldError not returning: *real would otherwise read
// an empty optional.
float FloatOf(const StepContext &c, const char *field, const nlohmann::json &value) {
    if (!value.is_number()) c.FieldError(field, "holds " + value.dump() + ", not a number");
    const std::optional<float> real = ToFloat(value.get<double>());
    if (!real) c.FieldError(field, "holds " + value.dump() + ", " + kBeyondFloatRange);
    return *real;
}

// The size is checked before the elements are read, since indexing a const JSON array past its end
// is undefined.
VxPoint PointOf(const StepContext &c, const char *field, const nlohmann::json &value) {
    if (!value.is_array() || value.size() != 2)
        c.FieldError(field, "holds " + value.dump() + ", not a point [x, y]");
    return {FloatOf(c, field, value[0]), FloatOf(c, field, value[1])};
}

// An anchor: [x, y] for a corner, or {"p": [x, y], "in": [..], "out": [..], "corner": bool}.
VxAnchor AnchorOf(const StepContext &c, const char *field, const nlohmann::json &value) {
    if (value.is_array()) {
        const VxPoint p = PointOf(c, field, value);
        // In the short form both handles lie on the point itself.
        return {p, p, p, 1};
    }
    // The test for "p" must come first: operator[] on a const JSON object requires the key to
    // exist.
    if (!value.is_object() || !value.contains("p"))
        c.FieldError(field, "holds " + value.dump() + ", not an anchor ([x, y] or {\"p\": ..., \"in\": ..., \"out\": ...})");
    VxAnchor anchor{};
    anchor.p = PointOf(c, field, value["p"]);
    // A handle left out falls on the point. {"p": [0, 0], "out": [5, 0]} gives in (0, 0) and out
    // (5, 0), and the anchor is smooth because "corner" defaults to false, unlike in the short
    // form.
    anchor.in = value.contains("in") ? PointOf(c, field, value["in"]) : anchor.p;
    anchor.out = value.contains("out") ? PointOf(c, field, value["out"]) : anchor.p;
    anchor.corner = value.value("corner", false) ? 1 : 0;
    return anchor;
}

// Used both to build a path and to state the expected one, so the same JSON list gives the same
// bits on both sides. An empty list is accepted and gives no anchors.
std::vector<VxAnchor> AnchorsOf(const StepContext &c, const char *field) {
    const nlohmann::json &list = c.Field(field);
    if (!list.is_array()) c.FieldError(field, "is not a list of anchors");
    std::vector<VxAnchor> anchors;
    for (const nlohmann::json &value : list) anchors.push_back(AnchorOf(c, field, value));
    return anchors;
}

// Looks up a reference that an earlier step stored with Remember. Dictionaries and art share one
// map and the kind is not checked here, so a caller that needs a certain kind has to check it, as
// the "parent" tests below do.
VxRef Named(const StepContext &c, const char *field) {
    const std::string name = c.String(field);
    auto found = c.names.find(name);
    if (found == c.names.end()) c.FieldError(field, "names \"" + name + "\", which no earlier step made");
    return found->second;
}

// Only a missing field gives 0, meaning none; a name that is given but unknown is still an error.
VxRef NamedOrNone(const StepContext &c, const char *field) { return c.Has(field) ? Named(c, field) : 0; }

// Using a name again silently rebinds it, so later steps see the newest reference.
void Remember(StepContext &c, VxRef ref) {
    if (c.Has("as")) c.names[c.String("as")] = ref;
}

// Writes the three typed groups in turn and stops at the first write the store refuses; entries
// written before that stay in the dictionary. A value of the wrong JSON type is a scenario file
// error instead, raised by the group's converter before that entry reaches the store.
Status WriteEntries(StepContext &c, VxRef dictionary) {
    DictionaryStore &store = c.host.Get<DictionaryStore>();
    auto write = [&](const char *group, auto convert) -> Status {
        if (!c.Has(group)) return Status::Ok();
        const nlohmann::json &entries = c.Field(group);
        if (!entries.is_object()) c.FieldError(group, "is not an object of key: value");
        // nlohmann::json keeps object keys sorted, so entries are written in key order, not in the
        // order of the file.
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            Status status = store.Write(dictionary, store.KeyForName(it.key()), convert(it.value()));
            if (!status.ok()) return status;
        }
        return Status::Ok();
    };
    Status status = write("integers", [&](const nlohmann::json &v) -> DictionaryValue {
        if (!v.is_number_integer()) c.FieldError("integers", "holds " + v.dump() + ", not an integer");
        // The parser holds non-negative integers as unsigned and negative ones as signed, so each
        // is compared in its own type. Read as long long, 18446744073709551615 would turn into -1
        // and pass the range test. 2147483647 is accepted and 2147483648 is not.
        if (v.is_number_unsigned() ? v.get<unsigned long long>() > INT32_MAX
                                   : v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
            c.FieldError("integers", "holds " + v.dump() + ", beyond a 32-bit integer");
        return static_cast<int32_t>(v.get<long long>());
    });
    if (status.ok())
        status = write("reals", [&](const nlohmann::json &v) -> DictionaryValue { return FloatOf(c, "reals", v); });
    if (status.ok())
        status = write("strings", [&](const nlohmann::json &v) -> DictionaryValue {
            if (!v.is_string()) c.FieldError("strings", "holds " + v.dump() + ", not a string");
            return v.get<std::string>();
        });
    return status;
}

// The name is remembered only after all entries are written, so a failed write leaves "as"
// unbound. The same field also labels the dictionary in the store, with "dictionary" as the
// fallback.
StepOutcome NewDictionaryStep(StepContext &c) {
    const VxRef dictionary = c.host.Get<DictionaryStore>().NewDictionary("scenario " + c.String("as", "dictionary"));
    const Status status = WriteEntries(c, dictionary);
    if (!status.ok()) return StepOutcome::Fail(status.problem);
    Remember(c, dictionary);
    return StepOutcome::Pass("dictionary " + DescribeRef(dictionary));
}

// Returns 0, no style, when neither field is given. Otherwise it starts from NoPaint and switches
// on just the parts named, so with "fill" alone the stroke stays as NoPaint left it. Only the kind
// of paint comes from the scenario; a stroke is 1 wide.
VxArtStyleRef StyleOf(StepContext &c) {
    if (!c.Has("fill") && !c.Has("stroke")) return 0;
    VxPaint paint = Document::NoPaint();
    if (c.Has("fill")) {
        paint.fillOn = 1;
        paint.fill.kind = static_cast<int32_t>(c.Integer("fill"));
    }
    if (c.Has("stroke")) {
        paint.strokeOn = 1;
        paint.stroke.kind = static_cast<int32_t>(c.Integer("stroke"));
        paint.strokeWidth = 1.0f;
    }
    return c.host.Get<Document>().NewStyle(paint);
}

// "box" wins when both "box" and "anchors" are given. With neither, the path is made without
// anchors, which lets a scenario hand the module an empty path.
StepOutcome NewPathStep(StepContext &c) {
    std::vector<VxAnchor> anchors;
    if (c.Has("box")) {
        const nlohmann::json &box = c.Field("box");
        if (!box.is_array() || box.size() != 4) c.FieldError("box", "is not [left, bottom, right, top]");
        const float l = FloatOf(c, "box", box[0]), b = FloatOf(c, "box", box[1]);
        const float r = FloatOf(c, "box", box[2]), t = FloatOf(c, "box", box[3]);
        // The corners run left bottom, right bottom, right top, left top, with handles on the
        // points: [0, 0, 10, 5] gives (0, 0), (10, 0), (10, 5), (0, 5).
        anchors = {{{l, b}, {l, b}, {l, b}, 1}, {{r, b}, {r, b}, {r, b}, 1},
                   {{r, t}, {r, t}, {r, t}, 1}, {{l, t}, {l, t}, {l, t}, 1}};
    } else if (c.Has("anchors")) {
        anchors = AnchorsOf(c, "anchors");
    }
    Document &document = c.host.Get<Document>();
    const VxArtRef parent = NamedOrNone(c, "parent");
    // A name may stand for a dictionary, a path or art that is gone by now, so the parent is
    // tested before anything is added. 0 skips the test and is passed on as no parent.
    if (parent != 0 && (document.FindArt(parent) == nullptr || document.FindArt(parent)->type != ArtType::Group))
        c.FieldError("parent", "does not name a live group");
    // Closed by default as soon as there is an anchor; a path without anchors is open unless the
    // step says otherwise.
    const VxArtRef path = document.AddPath(parent, anchors, c.Boolean("closed", !anchors.empty()), StyleOf(c));
    Remember(c, path);
    return StepOutcome::Pass("path " + DescribeRef(path) + " with " + std::to_string(anchors.size()) + " anchors");
}

StepOutcome NewGroupStep(StepContext &c) {
    Document &document = c.host.Get<Document>();
    const VxArtRef parent = NamedOrNone(c, "parent");
    if (parent != 0 && (document.FindArt(parent) == nullptr || document.FindArt(parent)->type != ArtType::Group))
        c.FieldError("parent", "does not name a live group");
    const VxArtRef group = document.AddGroup(parent);
    // AddGroup takes no style, so it is set afterwards; without paint fields this passes 0.
    document.SetStyle(group, StyleOf(c));
    Remember(c, group);
    return StepOutcome::Pass("group " + DescribeRef(group));
}

// The art reference goes in and out of the call. It starts as the input, so if the call leaves it
// alone, "as" names the input art again. The result is remembered before the code is judged, and
// the input is kept apart so that the verdict can show both references.
StepOutcome GoLiveStep(StepContext &c) {
    const VxDictionaryRef parameters = Named(c, "parameters");
    const VxDictionaryRef instanceInfo = NamedOrNone(c, "instance_info");
    const VxArtRef input = Named(c, "art");
    VxArtRef art = input;
    const VxErr result = c.session.GoLive(0, parameters, instanceInfo, &art);
    Remember(c, art);
    return c.ExpectCode(result, "Go Live of " + DescribeRef(input) + " gave " + DescribeRef(art));
}

// Either source may be left out and is then sent as 0, but the output must be a dictionary made
// earlier; expect_entries can examine it afterwards. The fraction is not limited to 0 to 1, so a
// scenario can also ask for values outside that range.
StepOutcome InterpolateStep(StepContext &c) {
    const VxDictionaryRef first = NamedOrNone(c, "first");
    const VxDictionaryRef second = NamedOrNone(c, "second");
    const VxDictionaryRef output = Named(c, "output");
    const float fraction = FloatOf(c, "fraction", c.Field("fraction"));
    const VxErr result = c.session.InterpolateParameters(0, first, second, output, fraction);
    return c.ExpectCode(result, "Interpolate Parameters at " + FloatText(fraction));
}

StepOutcome ScaleStep(StepContext &c) {
    const VxDictionaryRef parameters = Named(c, "parameters");
    const float factor = FloatOf(c, "factor", c.Field("factor"));
    // Starts at a value that is neither 0 nor 1, so the verdict text can show that the call wrote
    // nothing.
    VxBool changed = -1;
    const VxErr result = c.session.ScaleParameters(0, parameters, factor, &changed);
    StepOutcome outcome = c.ExpectCode(result, "Scale Parameters by " + FloatText(factor) +
                                                   ", changed " + std::to_string(changed));
    // The flag is compared only once the result code is as expected, so a wrong code stays the
    // reported reason. Any nonzero flag counts as true.
    if (outcome.passed && c.Has("changed") && (changed != 0) != c.Boolean("changed", false))
        return StepOutcome::Fail(outcome.detail + ", expected changed " + (c.Boolean("changed", false) ? "1" : "0"));
    return outcome;
}

std::string AnchorText(const VxAnchor &a) {
    return "p (" + FloatText(a.p.x) + ", " + FloatText(a.p.y) + ") in (" + FloatText(a.in.x) + ", " +
           FloatText(a.in.y) + ") out (" + FloatText(a.out.x) + ", " + FloatText(a.out.y) + ")" +
           (a.corner ? " corner" : " smooth");
}

// Coordinates must agree in every bit, but the corner flags are compared as true or false, so 1
// and another nonzero value are the same.
bool SameAnchor(const VxAnchor &a, const VxAnchor &b) {
    const float av[6] = {a.p.x, a.p.y, a.in.x, a.in.y, a.out.x, a.out.y};
    const float bv[6] = {b.p.x, b.p.y, b.in.x, b.in.y, b.out.x, b.out.y};
    for (int i = 0; i < 6; ++i)
        if (FloatBits(av[i]) != FloatBits(bv[i])) return false;
    return (a.corner != 0) == (b.corner != 0);
}

// Checks the art's type ("path" or "group"), children count, closed flag and anchors, whichever are given.
StepOutcome ExpectArtStep(StepContext &c) {
    const VxArtRef ref = Named(c, "art");
    Status status;
    const Art *art = c.host.Get<Document>().FindArt(ref, &status);
    // A reference that no longer finds its art fails the step with the document's reason. That
    // differs from an unknown name, which Named treats as an error in the scenario file.
    if (art == nullptr) return StepOutcome::Fail(status.problem);
    const std::string name = DescribeRef(ref);
    if (c.Has("type")) {
        const std::string wanted = c.String("type");
        if (wanted != "path" && wanted != "group") c.FieldError("type", "\"" + wanted + "\" is not path or group");
        if ((art->type == ArtType::Path) != (wanted == "path"))
            return StepOutcome::Fail(name + " is a " + ArtTypeName(art->type) + ", expected a " + wanted);
    }
    if (c.Has("children") && static_cast<long long>(art->children.size()) != c.Integer("children"))
        return StepOutcome::Fail(name + " has " + std::to_string(art->children.size()) + " children, expected " +
                                 std::to_string(c.Integer("children")));
    // "type" and "children" apply to the named art itself; "child" redirects only the checks of
    // "closed" and "anchors" that follow. Their messages still carry the name of the outer art.
    const Art *path = art;
    if (c.Has("child")) {
        const long long index = c.Integer("child");
        // Children count from 0: with two children, 1 is the last and 2 fails the step.
        if (index < 0 || index >= static_cast<long long>(art->children.size()))
            return StepOutcome::Fail(name + " has no child " + std::to_string(index));
        path = c.host.Get<Document>().FindArt(art->children[size_t(index)]);
    }
    if (c.Has("closed") && path->closed != c.Boolean("closed", false))
        return StepOutcome::Fail(name + (path->closed ? " is closed" : " is open"));
    if (c.Has("anchors")) {
        const std::vector<VxAnchor> wanted = AnchorsOf(c, "anchors");
        // Equal sizes are required first, because the loop below indexes both lists with the same
        // i.
        if (wanted.size() != path->anchors.size())
            return StepOutcome::Fail(name + " has " + std::to_string(path->anchors.size()) + " anchors, expected " +
                                     std::to_string(wanted.size()));
        // Stops at the first difference and reports it counting from 1, so index 0 reads as anchor
        // 1.
        for (size_t i = 0; i < wanted.size(); ++i)
            if (!SameAnchor(wanted[i], path->anchors[i]))
                return StepOutcome::Fail(name + " anchor " + std::to_string(i + 1) + " is " +
                                         AnchorText(path->anchors[i]) + ", expected " + AnchorText(wanted[i]));
        return StepOutcome::Pass(name + ": " + std::to_string(wanted.size()) + " anchors, bit for bit");
    }
    return StepOutcome::Pass(name + " as expected");
}

// Checks typed entries bit for bit, and that the keys listed under "absent" have no entry.
StepOutcome ExpectEntriesStep(StepContext &c) {
    const VxRef ref = Named(c, "dictionary");
    DictionaryStore &store = c.host.Get<DictionaryStore>();
    Status status;
    const Dictionary *dictionary = store.Find(ref, &status);
    if (dictionary == nullptr) return StepOutcome::Fail(status.problem);
    size_t checked = 0;
    // Looks entries up by the plain key name, the same text that WriteEntries turns into a key
    // with KeyForName.
    auto entry = [&](const std::string &key) -> const DictionaryValue * {
        return dictionary->entries.Find(key);
    };
    const char *groups[] = {"integers", "reals", "strings"};
    for (const char *group : groups) {
        if (!c.Has(group)) continue;
        const nlohmann::json &wanted = c.Field(group);
        if (!wanted.is_object()) c.FieldError(group, "is not an object of key: value");
        for (auto it = wanted.begin(); it != wanted.end(); ++it, ++checked) {
            const DictionaryValue *value = entry(it.key());
            if (value == nullptr) return StepOutcome::Fail("\"" + it.key() + "\" has no entry");
            // Built before the comparison, and for whatever type is stored, so that a type
            // mismatch also shows what the entry really holds.
            const std::string got = std::holds_alternative<int32_t>(*value) ? std::to_string(std::get<int32_t>(*value))
                                    : std::holds_alternative<float>(*value) ? FloatText(std::get<float>(*value))
                                    : std::holds_alternative<std::string>(*value) ? "\"" + std::get<std::string>(*value) + "\""
                                                                                  : std::string("a boolean");
            bool same = false;
            // The stored type has to match the group as well as the value: an integer entry 1 does
            // not satisfy "reals" with 1.0. A wanted real is rounded by FloatOf first, so 0.1
            // matches an entry holding the float nearest to 0.1.
            if (std::string(group) == "integers")
                same = std::holds_alternative<int32_t>(*value) && it.value().is_number_integer() &&
                       std::get<int32_t>(*value) == it.value().get<long long>();
            else if (std::string(group) == "reals")
                same = std::holds_alternative<float>(*value) &&
                       FloatBits(std::get<float>(*value)) == FloatBits(FloatOf(c, group, it.value()));
            else
                same = std::holds_alternative<std::string>(*value) && it.value().is_string() &&
                       std::get<std::string>(*value) == it.value().get<std::string>();
            if (!same) return StepOutcome::Fail("\"" + it.key() + "\" is " + got + ", expected " + it.value().dump());
        }
    }
    if (c.Has("absent")) {
        const nlohmann::json &absent = c.Field("absent");
        if (!absent.is_array()) c.FieldError("absent", "is not a list of keys");
        for (const nlohmann::json &key : absent) {
            if (!key.is_string()) c.FieldError("absent", "holds " + key.dump() + ", not a key");
            if (entry(key.get<std::string>()) != nullptr)
                return StepOutcome::Fail("\"" + key.get<std::string>() + "\" has an entry, expected none");
            // An absent key counts as a check too: two reals and one absent key end as 3 entries.
            ++checked;
        }
    }
    return StepOutcome::Pass(std::to_string(checked) + " entries as expected");
}

}  // namespace

// The first argument is the name a scenario writes in its "step" field, and RunSteps finds the
// handler by it. The second describes the fields, with optional ones in brackets, and has to
// follow the handlers when they change.
void AddEffectSteps(StepRegistry &r) {
    r.Add("new_dictionary", "as, [integers], [reals], [strings]: a host dictionary with those typed entries",
          NewDictionaryStep);
    r.Add("new_path",
          "as, box [l, b, r, t] | anchors, [closed], [parent], [fill kind], [stroke kind]: a path in the drawing",
          NewPathStep);
    r.Add("new_group", "as, [parent], [fill kind], [stroke kind]: an empty group in the drawing", NewGroupStep);
    r.Add("go_live", "parameters, [instance_info], art, [expect], [as]: sends Go Live; as names the result art",
          GoLiveStep);
    r.Add("interpolate_parameters", "[first], [second], output, fraction, [expect]: sends Interpolate Parameters",
          InterpolateStep);
    r.Add("scale_parameters", "parameters, factor, [expect], [changed]: sends Scale Parameters", ScaleStep);
    r.Add("expect_art", "art, [type path|group], [children], [child i], [closed], [anchors]: anchors bit for bit",
          ExpectArtStep);
    r.Add("expect_entries", "dictionary, [integers], [reals], [strings], [absent]: entries bit for bit",
          ExpectEntriesStep);
}

}  // namespace vx
