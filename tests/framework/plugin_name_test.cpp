// Names: the base default, FormixPlugin's, and GetName's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effect/formix_plugin.h"

namespace {

// Constructs plugins without a host and checks the defaults their constructors leave, then what
// GetName writes and returns. GetName's result is always the length of the stored name, while its
// length argument limits only the copy. No test here calls StartupPlugin, so no suites are needed.
TEST(PluginName, BaseIsPluginZeroFilled) {
    Plugin plugin(1);
    EXPECT_STREQ(plugin.name, "Plugin");
    for (size_t i = std::strlen("Plugin"); i < sizeof plugin.name; ++i) ASSERT_EQ(plugin.name[i], '\0') << i;
    EXPECT_EQ(plugin.errorRepeatSeconds, 5);
    EXPECT_EQ(plugin.wantsStartedNotifier, 1u);
    EXPECT_EQ(plugin.suppressRepeatedErrors, 1u);
    EXPECT_EQ(plugin.suites, nullptr);
}

TEST(PluginName, FormixPluginMatchesThePropertyListName) {
    FormixPlugin plugin(1);
    EXPECT_STREQ(plugin.name, "Formix v2");
    EXPECT_EQ(plugin.liveEffect, 0u);
    EXPECT_EQ(plugin.defaultParams, nullptr) << "no host memory without a basic suite";
}

struct GetNameCase {
    int32_t length;
    const char *written;  // what the buffer holds afterwards
};

TEST(PluginName, GetNameCopiesAtMostLengthAndTerminates) {
    const GetNameCase cases[] = {
        {0, ""}, {1, "F"}, {4, "Form"}, {8, "Formix v"}, {9, "Formix v2"}, {20, "Formix v2"},
    };
    FormixPlugin plugin(1);
    for (const GetNameCase &c : cases) {
        char buffer[32];
        // The fill makes every byte GetName writes visible, including one too many after the
        // terminator.
        std::memset(buffer, 'x', sizeof buffer);
        // The length does not count the terminator: 4 writes "Form" and a fifth byte, yet 9 is
        // returned, which tells a caller that the name was cut.
        EXPECT_EQ(plugin.GetName(buffer, c.length), 9) << c.length;
        EXPECT_STREQ(buffer, c.written) << c.length;
        // Nothing past the terminator is written.
        const size_t end = std::strlen(c.written) + 1;
        for (size_t i = end; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << c.length << " at " << i;
    }
}

TEST(PluginName, GetNameOfAFullNameFieldStopsAtTheField) {
    Plugin plugin(1);
    std::memset(plugin.name, 'n', sizeof plugin.name);  // no terminator anywhere
    char buffer[300];
    // The field's 256 bytes end the copy, although the buffer would take 299 characters and a
    // terminator.
    EXPECT_EQ(plugin.GetName(buffer, 299), 256);
    EXPECT_EQ(std::string(buffer), std::string(256, 'n'));
}

TEST(PluginName, GetNameWithoutABufferOnlyMeasures) {
    FormixPlugin plugin(1);
    EXPECT_EQ(plugin.GetName(nullptr, 10), 9);
    char untouched = 'x';
    // A negative length writes nothing at all, unlike 0, which still writes the terminator.
    EXPECT_EQ(plugin.GetName(&untouched, -1), 9);
    EXPECT_EQ(untouched, 'x');
}

}  // namespace
