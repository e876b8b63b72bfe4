// Error reporting: which codes reach the user, with which text, and how
// often. Alerts are read from vxhost's records.
#include <string>
#include <vector>

#include "framework/error_reporting.h"
#include "support/in_process_module.h"
#include "suites/host_strings.h"

namespace {

// Gives tests the two sources of alert text: the module's own error list and the host's strings by
// code. A test that sets neither gets no alert, because no text can be found.
class ErrorReportingTest : public ModuleHostTest {
protected:
    // Module error list 16050 as key/text pairs from index 1.
    void SetErrorList(const std::vector<std::pair<std::string, std::string>> &pairs) {
        uint32_t id = kModuleErrorStringList + 1;
        // Key and text take consecutive ids, so the order of the two calls matters: the first pair
        // goes to list + 1 and list + 2, the second to list + 3 and list + 4. The last pair's text
        // also serves as the generic one.
        for (const auto &[key, text] : pairs) {
            host.Get<vx::ModuleResources>().SetString(id++, key);
            host.Get<vx::ModuleResources>().SetString(id++, text);
        }
    }
    void SetHostText(VxErr code, const std::string &text) {
        host.Get<vx::HostStrings>().SetString(kVxHostErrorStringList, code, text);
    }
};

TEST_F(ErrorReportingTest, SilentCodesAreExactlyTheEighteen) {
    const VxErr silent[] = {VX_FOURCC('F', 'M', 'T', '?'), VX_FOURCC('R', 'F', 'S', 'E'), VX_FOURCC('A', 'F', 'T', 'R'),
                            VX_FOURCC('V', 'A', 'L', 'D'), VX_FOURCC('M', 'O', 'O', 'T'), VX_FOURCC('T', 'R', 'S', 'H'),
                            VX_FOURCC('C', 'H', 'E', 'K'), VX_FOURCC('C', 'H', 'I', 'T'), VX_FOURCC('T', 'L', 'T', 'K'),
                            VX_FOURCC('p', 'F', 'l', 's'), VX_FOURCC('S', '!', 'F', 'd'), VX_FOURCC('!', 'A', 'c', 'q'),
                            VX_FOURCC('B', 'c', 'h', 'n'), VX_FOURCC('d', 's', 'R', 'P'), VX_FOURCC('s', 'k', 'p', 'E'),
                            VX_FOURCC('D', 'O', 'N', 'E'), VX_FOURCC('S', 'T', 'O', 'P'), 361};
    SetErrorList({{"GENR", "Error %s."}});  // every code would have a text
    for (VxErr code : silent) {
        EXPECT_TRUE(IsSilentCode(code)) << code;
        ShowErrorAlert(pluginRef, code);
    }
    EXPECT_TRUE(Alerts().empty());
    // Near misses of silent codes: the neighbours of 361, its negative, and STOP in lower case.
    // Matching is exact, with no ranges and no folding of case.
    const VxErr loud[] = {0, 360, 362, kVxErrNoMemory, kVxErrNotHandled, VX_FOURCC('s', 't', 'o', 'p'), -361};
    for (VxErr code : loud) EXPECT_FALSE(IsSilentCode(code)) << code;
}

TEST_F(ErrorReportingTest, NoTextMeansNoAlertAndTheAlertSuiteIsGivenBack) {
    ShowErrorAlert(pluginRef, kVxErrNoMemory);  // no list 16050, outside 10..899
    ShowErrorAlert(pluginRef, 500);             // in range, but the host has no text for it
    EXPECT_TRUE(Alerts().empty());
    // Each of the two calls acquires the alert version of the suite for itself, even though no
    // text turns up in the end, and each has to release it again.
    EXPECT_EQ(AskedFor(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion), 2u);
    EXPECT_EQ(Held(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion), 0);
    EXPECT_EQ(Held(kVxHostInitSuite, kVxHostInitSuiteVersion), 0);
    // A suite acquired just for one alert must not stay behind in the global pointer, which would
    // dangle after the release.
    EXPECT_EQ(gKivaBasicSuite, nullptr);
}

TEST_F(ErrorReportingTest, WithoutTheAlertSuiteNothingIsShown) {
    host.faults().RefuseSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion, VX_FOURCC('G', 'O', 'N', 'E'));
    // A text is available for 108, so the missing alert can only come from the refused suite.
    SetHostText(108, "Out of memory.");
    ShowErrorAlert(pluginRef, 108);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(gKivaBasicSuite, nullptr);
}

TEST_F(ErrorReportingTest, HostTextForSmallNumericCodes) {
    // All four codes have a host text, but only 10 to 899 are looked up. 9 and 900 sit just
    // outside and stay quiet, as there is no module list to supply a generic text.
    SetHostText(9, "nine");
    SetHostText(10, "ten");
    SetHostText(899, "eight nine nine");
    SetHostText(900, "nine hundred");
    for (VxErr code : {9, 10, 899, 900}) ShowErrorAlert(pluginRef, code);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"ten", "eight nine nine"}));
    EXPECT_TRUE(host.suites().HeldSuites().empty());
}

TEST_F(ErrorReportingTest, AlertUsesTheHeldSuiteWhenThereIsOne) {
    SetHostText(108, "Out of memory.");
    const void *suite = nullptr;
    ASSERT_EQ(host.basicSuite()->AcquireHostSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion, &suite), 0);
    // Puts a suite into the global the way a running module would hold it. The alert must then go
    // through this one, without asking for the alert version and without releasing what it did not
    // acquire.
    gKivaBasicSuite = static_cast<const VxKivaBasicSuite *>(suite);
    ShowErrorAlert(pluginRef, 108);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Out of memory."});
    EXPECT_EQ(AskedFor(kVxKivaBasicSuite, kVxKivaBasicSuiteAlertVersion), 0u);
    EXPECT_EQ(gKivaBasicSuite, suite) << "a suite it did not acquire is not released";
    // The test acquired the suite, so the test gives it back.
    host.basicSuite()->ReleaseHostSuite(kVxKivaBasicSuite, kVxKivaBasicSuiteVersion);
}

struct ListCase {
    const char *name;
    VxErr code;
    const char *shown;  // null: no alert
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second testing::Test base.
class ErrorListTest : public ErrorReportingTest, public testing::WithParamInterface<ListCase> {};

// Two pairs: a decimal key and a four-character key whose text is also the generic one.
TEST_P(ErrorListTest, ShowsTheTextOfTheKeyOrTheGenericTextWithTheCode) {
    SetErrorList({{"-108", "Memory is short."}, {"WXYZ", "Formix failed (%s)."}});
    ShowErrorAlert(pluginRef, GetParam().code);
    if (GetParam().shown == nullptr) {
        EXPECT_TRUE(Alerts().empty());
    } else {
        EXPECT_EQ(Alerts(), std::vector<std::string>{GetParam().shown});
    }
}

// A key matches as a decimal number or as four characters, and its text is then shown as it
// stands, which is why WXYZ keeps its %s. Other codes get the same text as the generic one with
// the code filled in: 16384 is still written as a number, while FALT appears as characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorListTest,
    testing::Values(ListCase{"FirstKey", -108, "Memory is short."},
                    ListCase{"SecondKeyUnformatted", VX_FOURCC('W', 'X', 'Y', 'Z'), "Formix failed (%s)."},
                    ListCase{"NoKeySmallNumber", 42, "Formix failed (42)."},
                    ListCase{"NoKeyNegative", -5, "Formix failed (-5)."},
                    ListCase{"NoKeyJustBelowFourCharacters", 16384, "Formix failed (16384)."},
                    ListCase{"NoKeyFourCharacters", VX_FOURCC('F', 'A', 'L', 'T'), "Formix failed (FALT)."},
                    ListCase{"DecimalKeyMatchesOnlyItsNumber", 108 + 1000, "Formix failed (1108)."}),
    [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST_F(ErrorReportingTest, HostTextWinsOverTheGenericText) {
    SetErrorList({{"1", "One."}, {"2", "Generic %s."}});
    // 108 has no key in the list, so the host text is taken before the generic one. Code 1 has a
    // key and shows that text.
    SetHostText(108, "Out of memory.");
    ShowErrorAlert(pluginRef, 108);
    ShowErrorAlert(pluginRef, 1);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Out of memory.", "One."}));
}

TEST_F(ErrorReportingTest, LongGenericTextIsShownWithoutTheCode) {
    const std::string longText = "Something went wrong %s " + std::string(100, '.');
    ASSERT_GE(longText.size(), kGenericTextCodeLimit);
    // One character below the limit, the code is filled in again. The wording before the dots
    // takes 24 characters, so the 95 dots expected below make 119 and put the limit at 120.
    const std::string shortText = longText.substr(0, kGenericTextCodeLimit - 1);
    SetErrorList({{"1", "One."}, {"2", longText}});
    ShowErrorAlert(pluginRef, 77);
    SetErrorList({{"1", "One."}, {"2", shortText}});
    ShowErrorAlert(pluginRef, 77);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{longText, "Something went wrong 77 " + std::string(95, '.')}));
}

// The generic text is resource data: a conversion in it is copied, never interpreted.
TEST_F(ErrorReportingTest, GenericTextIsNeverAFormat) {
    // Only the first %s is replaced; other conversions, a second %s and a lone percent sign are
    // copied as they are.
    const std::pair<const char *, const char *> cases[] = {
        {"Failed %n here", "Failed %n here"},
        {"%s%s", "77%s"},
        {"%d and %s", "%d and 77"},
        {"100% sure: %s", "100% sure: 77"},
        {"no placeholder", "no placeholder"},
        {"trailing %", "trailing %"},
    };
    for (const auto &[text, shown] : cases) {
        // Cleared for each case, so the comparison sees just the alert of the current text.
        Records().alerts.clear();
        SetErrorList({{"1", "One."}, {"2", text}});
        ShowErrorAlert(pluginRef, 77);
        EXPECT_EQ(Alerts(), std::vector<std::string>{shown}) << text;
    }
}

TEST(FillGenericText, StaysWithinTheBuffer) {
    // The buffer is larger than the sizes passed in, so a write past the given size lands on an x
    // and can be checked without leaving the array.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Size 6 leaves room for five characters and the terminator: ab, then 123 of the code, and the
    // rest is dropped.
    FillGenericText("ab%scd", "123456789", buffer, 6);
    EXPECT_STREQ(buffer, "ab123");
    EXPECT_EQ(buffer[6], 'x');
    FillGenericText("abcdefghij", "1", buffer, 4);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(ErrorReportingTest, EmptyKeyEndsTheList) {
    SetErrorList({{"1", "One."}, {"", "Hidden."}, {"3", "Three."}});
    // Code 3 lies below the range of host texts, so only the module list can supply what is shown.
    ShowErrorAlert(pluginRef, 3);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"One."}) << "the list ends at the empty key; 'One.' is generic";
}

TEST_F(ErrorReportingTest, RepeatsWithinTheWindowAreHeldBack) {
    SetHostText(108, "Out of memory.");
    SetHostText(109, "Another.");
    // The steps share one plugin and build on each other, so their order and times cannot be
    // changed one by one.
    Plugin plugin(pluginRef);
    struct Step {
        int64_t at;
        VxErr code;
        bool shown;
    };
    // A repeat is measured against the last alert actually shown. At 1000007 that is 109, so 108
    // appears again although it was shown two seconds before. At 1000008 it is 108 from one second
    // earlier, so the repeat is held back.
    const Step steps[] = {
        {1000000, 108, true},
        {1000004, 108, false},  // within five seconds of the first alert
        {1000005, 108, true},   // five seconds after the first alert, not after the held-back one
        {1000006, 109, true},
        {1000007, 108, true},   // a different code came between
        {1000007, VX_FOURCC('S', 'T', 'O', 'P'), false},
        {1000008, 108, false},  // the silent code changed nothing
    };
    size_t expected = 0;
    for (const Step &step : steps) {
        Now() = step.at;
        plugin.ReportError(step.code, "VX Live Effect", "VX Live Effect Go Live", &header);
        if (step.shown) ++expected;
        // Checking the running total after each step points to the exact step that showed too much
        // or too little.
        EXPECT_EQ(Records().alerts.size(), expected) << "code " << step.code << " at " << step.at;
    }
}

TEST_F(ErrorReportingTest, DirectReportsAreNeverHeldBack) {
    SetHostText(108, "Out of memory.");
    // The time window belongs to ReportError; ShowErrorAlert called directly has none, so the same
    // code twice in a row gives two alerts.
    ShowErrorAlert(pluginRef, 108);
    ShowErrorAlert(pluginRef, 108);
    EXPECT_EQ(Records().alerts.size(), 2u);
}

TEST_F(ErrorReportingTest, FailedStartupsAreEachShown) {
    SetErrorList({{"1", "One."}, {"2", "Formix could not start (%s)."}});
    // Refusing a suite the module needs makes both startups fail with the host's own code, which
    // reaches the caller and the generic text alike.
    host.faults().RefuseSuite(kVxPathSuite, kVxPathSuiteVersion, VX_FOURCC('N', 'O', 'P', 'E'));
    EXPECT_EQ(Main("Orb Interface", "Startup"), VX_FOURCC('N', 'O', 'P', 'E'));
    EXPECT_EQ(Main("Orb Interface", "Startup"), VX_FOURCC('N', 'O', 'P', 'E'));
    EXPECT_EQ(Alerts(), (std::vector<std::string>(2, "Formix could not start (NOPE).")));
    // A failed start leaves neither an object in the globals nor a held suite, so the second
    // attempt starts from the same state as the first.
    EXPECT_EQ(header.globals, nullptr);
    EXPECT_TRUE(host.suites().HeldSuites().empty());
}

}  // namespace
