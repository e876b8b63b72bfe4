// Validation of the plug-in property list: the module's own list passes, and
// every broken list fails with the property and its byte offset named.
#include <gtest/gtest.h>

#include "image_builders.h"
#include "loader/property_list.h"

using namespace loader_test;

namespace {

TEST(PropertyList, AcceptsTheModulesList) {
    const Bytes list = BuildPropertyList(GoodProperties());
    vx::PropertyList parsed;
    std::string error;
    ASSERT_TRUE(vx::ParsePropertyList(list.data(), list.size(), "m PIPL 1", &parsed, &error)) << error;
    EXPECT_EQ(parsed.kind, vx::kPluginKindOrb);
    EXPECT_EQ(parsed.interfaceVersion, 2);
    ASSERT_TRUE(parsed.acceptMask.has_value());
    EXPECT_EQ(*parsed.acceptMask, 4u);
    EXPECT_EQ(parsed.entryPoint, "main");
    EXPECT_EQ(parsed.pluginName, "Formix v2");
    ASSERT_EQ(parsed.properties.size(), 5u);
    // After the 10-byte header, the first three properties take 20 bytes each, a 16-byte head and
    // 4 bytes of data, which puts the fourth at 70.
    EXPECT_EQ(parsed.properties[3].offset, 10u + 3 * 20u);
    // Four-character codes are 32-bit numbers: their bytes lie in reverse order.
    EXPECT_EQ(list[10], 'L');
    // The vendor 'NRVL' fills bytes 10 to 13 as LVRN; the key 'kind' follows at 14 as dnik.
    EXPECT_EQ(list[14], 'd');
}

struct BrokenList {
    const char *what;
    Bytes (*make)();
    const char *expected;
};

class PropertyListBroken : public ::testing::TestWithParam<BrokenList> {};

TEST_P(PropertyListBroken, FailsNamingPropertyAndOffset) {
    const Bytes list = GetParam().make();
    vx::PropertyList parsed;
    // A marker value: it must survive, which shows that a failed parse leaves the caller's result
    // alone.
    parsed.entryPoint = "untouched";
    std::string error;
    EXPECT_FALSE(vx::ParsePropertyList(list.data(), list.size(), "m.vxp PIPL 1", &parsed, &error));
    // rfind with position 0 matches at the start only, so the label passed in has to lead the
    // message.
    EXPECT_EQ(error.rfind("m.vxp PIPL 1: property list: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(parsed.entryPoint, "untouched");
}

// index counts from 0 while the messages count from 1: With(1, p) replaces what the errors call
// property 2. Offsets of earlier properties stay put; a replacement of another size moves the
// later ones.
std::vector<TestProperty> With(size_t index, TestProperty p) {
    auto props = GoodProperties();
    props[index] = p;
    return props;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyListBroken,
    ::testing::Values(
        BrokenList{"empty", [] { return Bytes{}; }, "is empty"},
        BrokenList{"short header", [] { return Bytes{1, 0, 0, 0, 0, 0}; }, "shorter than its 10-byte header"},
        BrokenList{"version", [] {
                       Bytes b = BuildPropertyList(GoodProperties());
                       SetU16(b, 0, 2);
                       return b;
                   }, "version 2 at offset 0"},
        BrokenList{"count too large", [] { return BuildPropertyList(GoodProperties(), 900); }, "declares 900 properties"},
        BrokenList{"cut short", [] {
                       Bytes b = BuildPropertyList(GoodProperties());
                       // The full list is 122 bytes, and the last property needs 94 to 122: 16 of
                       // head and 12 for "Formix v2" with its zero, padded. At 118 bytes its data
                       // runs past the end.
                       b.resize(b.size() - 4);
                       return b;
                   }, "property 5 'pinm' at offset 94 is cut short"},
        BrokenList{"wrong vendor", [] {
                       auto p = CodeProperty("ivrs", 2);
                       p.vendor = Code("ACME");
                       return BuildPropertyList(With(1, p));
                   }, "property 2 'ivrs' at offset 30 has vendor 'ACME', expected 'NRVL'"},
        BrokenList{"length not multiple of 4", [] {
                       auto p = TextProperty("wx86", "main");
                       // Length and data shrink together to 7, and the text keeps its zero, so the
                       // multiple-of-4 rule is the one that fails.
                       p.length = 7;
                       p.data.resize(7);
                       return BuildPropertyList(With(3, p));
                   }, "property 4 'wx86' at offset 70 has data length 7, not a multiple of 4"},
        BrokenList{"missing entry point", [] {
                       auto props = GoodProperties();
                       // Index 3 is the entry point. The remaining properties are still well
                       // formed, so the failure comes from the check for required keys.
                       props.erase(props.begin() + 3);
                       return BuildPropertyList(props);
                   }, "has no 'wx86' property"},
        BrokenList{"missing kind", [] {
                       auto props = GoodProperties();
                       props.erase(props.begin());
                       return BuildPropertyList(props);
                   }, "has no 'kind' property"},
        BrokenList{"wrong kind", [] { return BuildPropertyList(With(0, CodeProperty("kind", Code("FILT")))); },
                   "property 'kind' at offset 10 is 'FILT', expected 'ORBK'"},
        BrokenList{"kind without data", [] {
                       auto p = CodeProperty("kind", 0);
                       p.data.clear();
                       // Zero is a multiple of 4, so the general length rule passes and the check
                       // on 'kind' itself has to fail.
                       p.length = 0;
                       return BuildPropertyList(With(0, p));
                   }, "property 'kind' at offset 10 holds 0 bytes"},
        BrokenList{"other interface version", [] { return BuildPropertyList(With(1, CodeProperty("ivrs", 3))); },
                   "property 'ivrs' at offset 30 asks for interface version 3"},
        BrokenList{"entry point without zero", [] {
                       auto p = TextProperty("wx86", "main");
                       // Exactly four characters fill the data with no room for a zero, and the
                       // length 4 still passes the multiple-of-4 rule.
                       p.data = Bytes{'m', 'a', 'i', 'n'};
                       p.length = 4;
                       return BuildPropertyList(With(3, p));
                   }, "property 'wx86' at offset 70 has no terminating zero"},
        BrokenList{"empty name", [] { return BuildPropertyList(With(4, TextProperty("pinm", ""))); },
                   "property 'pinm' at offset 94 is an empty name"},
        BrokenList{"two entry points", [] {
                       auto props = GoodProperties();
                       // Appended after the name, whose 28 bytes from 94 end at 122, the second
                       // offset in the message.
                       props.push_back(TextProperty("wx86", "other"));
                       return BuildPropertyList(props);
                   }, "property 'wx86' appears twice (offsets 70 and 122)"}),
    [](const ::testing::TestParamInfo<BrokenList> &info) {
        // Spaces are not allowed in test names: "cut short" turns into "cut_short".
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
