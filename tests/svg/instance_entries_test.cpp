// The typed entries an instance carries in vxhost's SVG: every value the
// splice writes reads back as the same value, and an entry that is not one
// is refused naming its attribute.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>

#include "svg/instance_entries.h"
#include "svg/svg_error.h"
#include "svg_test_support.h"

namespace vx::test {
namespace {

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(InstanceEntries, EveryValueReadsBackAsWritten) {
    struct Case {
        DictionaryValue value;
        const char *text;     // what is written; null where only the round trip matters
        DictionaryValue back;  // what is read
    };
    const Case cases[] = {
        {int32_t(INT32_MIN), "-2147483648", int32_t(INT32_MIN)},
        {int32_t(INT32_MAX), "2147483647", int32_t(INT32_MAX)},
        {0.1f, "0.1", 0.1f},  // the shortest text of the float, not of a double near it
        {-0.0f, "0", 0.0f},
        {FLT_MAX, nullptr, FLT_MAX},
        {FLT_TRUE_MIN, nullptr, FLT_TRUE_MIN},
        {-123456.789f, nullptr, -123456.789f},
        {true, "true", true},
        {false, "false", false},
        {std::string("a \"quoted\" <text> & more"), "a \"quoted\" <text> & more",
         std::string("a \"quoted\" <text> & more")},
    };
    for (const Case &c : cases) {
        const std::string text = EntryValueText(c.value);
        SCOPED_TRACE(text);
        if (c.text) EXPECT_EQ(text, c.text);
        const std::optional<DictionaryValue> read = ParseEntryValue(EntryTypeName(TypeOf(c.value)), text.c_str());
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->index(), c.back.index());
        if (auto *f = std::get_if<float>(&*read))
            EXPECT_EQ(BitsOf(*f), BitsOf(std::get<float>(c.back)));
        else
            EXPECT_EQ(*read, c.back);
    }
}

// Read through the import, as a file holds them: the element stays as written, with a problem
// naming the entry's attribute.
TEST(InstanceEntries, AnEntryThatIsNotOneIsRefusedNamingItsAttribute) {
    struct Case {
        const char *type, *value;
        const char *attribute;
        const char *says;
    };
    const Case cases[] = {
        {"integer", "1.5", "value", "32-bit integer"},
        {"integer", "2147483648", "value", "32-bit integer"},
        {"integer", "seven", "value", ""},
        {"real", "1e39", "value", "32-bit float"},
        {"boolean", "yes", "value", "true or false"},
        {"float", "1", "type", "integer, real, boolean, string"},
        {"", "1", "type", "integer, real, boolean, string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        Imported imported;
        ImportInto(imported,
                   Svg(std::string(R"(<g id="i" formix:effect="Norvale Formix"><formix:parameters><formix:entry key="Shape" type=")") +
                           c.type + "\" value=\"" + c.value +
                           R"("/></formix:parameters><g formix:role="source"><rect width="1" height="1"/></g></g>)",
                       "xmlns:formix=\"urn:formix:vxhost:2\" width=\"200\" height=\"200\""),
                   "in.svg");
        const SvgProblem *problem = nullptr;
        for (const KeptElement &kept : imported.svg.kept)
            if (kept.problem) problem = &*kept.problem;
        ASSERT_NE(problem, nullptr) << "the entry was taken";
        EXPECT_EQ(problem->element, "<formix:entry>");
        EXPECT_EQ(problem->attribute, c.attribute);
        EXPECT_NE(problem->message.find(c.says), std::string::npos) << problem->Text();
    }
}

}  // namespace
}  // namespace vx::test
