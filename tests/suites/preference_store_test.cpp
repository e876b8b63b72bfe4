// The host's preference store and the "VX Preference Suite" it serves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/host.h"
#include "core/host_codes.h"
#include "host/preference_suite.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unchanged, so the result can be compared exactly with what WriteAll
// wrote. A file that cannot be opened reads as empty text.
std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class PreferenceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // A parameterized test has slashes in both its names, as in
        // "Cases/CorruptPreferenceFileTest". Left in, they would turn the single folder name into
        // nested folders.
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        // The process id keeps test runs going on at the same time out of each other's folders.
        folder_ = fs::temp_directory_path() / ("formix_prefs_" + name + "_" + std::to_string(::getpid()));
        // A run that ended before TearDown may have left a folder under the same name. Its files
        // must not be loaded as stored preferences.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Only the path is set here. Tests that need a file there write it before calling Bind.
        file_ = folder_ / "preferences.json";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A store bound to file_, collecting its problems instead of printing them.
    vx::PreferenceStore &Bind(vx::Host &host) {
        vx::PreferenceStore &store = host.Get<vx::PreferenceStore>();
        // The reporter goes before UseFile, so that a complaint about the file is already
        // collected in Problems() and not reported elsewhere.
        store.SetReporter(nullptr);
        store.UseFile(file_.string());
        return store;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(PreferenceFileTest, ValuesOfEveryTypeComeBackExactlyInANewSession) {
    // Values that a careless text form would change: 0.1f has no exact binary form, 1e-38f lies
    // below the smallest normal float (about 1.18e-38), and negative zero has a sign to lose.
    const float tenth = 0.1f, tiny = 1e-38f, negativeZero = -0.0f;
    {
        // This host is destroyed at the end of the block, so the second one below can get the
        // values only from the file.
        vx::Host host;
        vx::PreferenceStore &store = Bind(host);
        EXPECT_EQ(store.Put("FormixOptions", "PreviewChanges", vx::PreferenceValue::Boolean(true)), 0);
        // The lowest 32-bit integer is written as a subtraction because the literal 2147483648
        // does not fit an int.
        EXPECT_EQ(store.Put("P", "int", vx::PreferenceValue::Integer(-2147483647 - 1)), 0);
        EXPECT_EQ(store.Put("P", "tenth", vx::PreferenceValue::Real(tenth)), 0);
        EXPECT_EQ(store.Put("P", "tiny", vx::PreferenceValue::Real(tiny)), 0);
        EXPECT_EQ(store.Put("P", "zero", vx::PreferenceValue::Real(negativeZero)), 0);
    }
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp")) << "the temporary file was left behind";
    // The search looks for ".part-" anywhere in the name, so a leftover is found whatever stands
    // before or after it.
    for (const auto &entry : fs::directory_iterator(file_.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << "left behind: " << entry.path();
    vx::Host host;
    vx::PreferenceStore &store = Bind(host);
    EXPECT_TRUE(store.Problems().empty());
    EXPECT_EQ(store.Find("FormixOptions", "PreviewChanges"), vx::PreferenceValue::Boolean(true));
    EXPECT_EQ(store.Find("P", "int"), vx::PreferenceValue::Integer(-2147483647 - 1));
    EXPECT_EQ(store.Find("P", "tenth"), vx::PreferenceValue::Real(tenth));
    EXPECT_EQ(store.Find("P", "tiny"), vx::PreferenceValue::Real(tiny));
    EXPECT_EQ(store.Find("P", "zero"), vx::PreferenceValue::Real(negativeZero));
    EXPECT_FALSE(store.Find("P", "other").has_value());
}

TEST_F(PreferenceFileTest, AMissingFileIsAnEmptyStoreWithoutComplaint) {
    vx::Host host;
    vx::PreferenceStore &store = Bind(host);
    EXPECT_TRUE(store.Problems().empty());
    EXPECT_FALSE(store.Find("FormixOptions", "PreviewChanges").has_value());
    EXPECT_FALSE(fs::exists(file_)) << "reading alone must not create the file";
}

// One broken file: what labels the case and becomes its test name, text is the exact file content,
// and problemMentions is a piece of text that the reported problem must contain.
struct CorruptCase {
    const char *what;
    const char *text;
    const char *problemMentions;
};

class CorruptPreferenceFileTest : public PreferenceFileTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPreferenceFileTest, IsReportedTreatedAsEmptyAndKeptAsideOnTheNextSave) {
    const CorruptCase &c = GetParam();
    WriteAll(file_, c.text);
    {
        vx::Host host;
        vx::PreferenceStore &store = Bind(host);
        // Exactly one problem is expected per file. ASSERT ends the test here on a mismatch,
        // before Problems()[0] is read from a list that may be empty.
        ASSERT_EQ(store.Problems().size(), 1u) << c.what;
        EXPECT_NE(store.Problems()[0].find(file_.string()), std::string::npos) << store.Problems()[0];
        EXPECT_NE(store.Problems()[0].find(c.problemMentions), std::string::npos) << store.Problems()[0];
        EXPECT_FALSE(store.Find("P", "n").has_value());

        // This first save moves the unreadable file to ".corrupt" and writes a new one in its
        // place, which the next host then reads without a problem.
        EXPECT_EQ(store.Put("FormixOptions", "PreviewChanges", vx::PreferenceValue::Boolean(false)), 0);
        EXPECT_EQ(ReadAll(file_.string() + ".corrupt"), c.text) << "the unreadable original must survive";
    }
    vx::Host next;
    vx::PreferenceStore &reread = Bind(next);
    EXPECT_TRUE(reread.Problems().empty());
    EXPECT_EQ(reread.Find("FormixOptions", "PreviewChanges"), vx::PreferenceValue::Boolean(false));
}

// The numeric cases sit just past different limits. 4294967296 is 2 to the 32nd and would become 0
// if cut to 32 bits; 1e300 fits a double but not a float (about 3.4e38); 1e400 exceeds even a
// double (about 1.8e308), and there the problem must quote the number itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptPreferenceFileTest,
    ::testing::Values(CorruptCase{"not JSON", "PreviewChanges=1\n", "not valid JSON"},
                      CorruptCase{"cut short", "{\"P\": {\"n\": {\"boolean\": tr", "not valid JSON"},
                      CorruptCase{"empty file", "", "not valid JSON"},
                      CorruptCase{"array at the top", "[1, 2]", "object of prefixes"},
                      CorruptCase{"prefix holds a number", "{\"P\": 3}", "\"P\""},
                      CorruptCase{"boolean written as a number", "{\"P\": {\"n\": {\"boolean\": 1}}}", "\"P\"/\"n\""},
                      CorruptCase{"integer beyond 32 bits", "{\"P\": {\"n\": {\"integer\": 4294967296}}}", "\"P\"/\"n\""},
                      CorruptCase{"real beyond float", "{\"P\": {\"n\": {\"real\": 1e300}}}", "\"P\"/\"n\""},
                      CorruptCase{"real beyond double", "{\"P\": {\"n\": {\"real\": 1e400}}}", "1e400"},
                      CorruptCase{"negative real beyond double", "{\"P\": {\"n\": {\"real\": -1e400}}}", "-1e400"},
                      CorruptCase{"two types at once", "{\"P\": {\"n\": {\"boolean\": true, \"integer\": 1}}}",
                                  "\"P\"/\"n\""},
                      CorruptCase{"unknown type", "{\"P\": {\"n\": {\"text\": \"x\"}}}", "\"P\"/\"n\""}),
    [](const ::testing::TestParamInfo<CorruptCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "integer
        // beyond 32 bits" becomes "integer_beyond_32_bits". The labels must stay distinct after
        // this replacement, as duplicate test names are rejected.
        std::string name;
        for (const char *p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(PreferenceFileTest, AFailedSaveKeepsTheValueForThisRunAndSaysWhy) {
    // A path below a regular file can never be created, for any user.
    WriteAll(folder_ / "blocker", "x");
    // file_ has to be redirected before Bind, which hands the path to the store.
    file_ = folder_ / "blocker" / "preferences.json";
    vx::Host host;
    vx::PreferenceStore &store = Bind(host);
    EXPECT_EQ(store.Put("FormixOptions", "PreviewChanges", vx::PreferenceValue::Boolean(true)),
              vx::kHostErrPreferencesNotSaved);
    EXPECT_EQ(store.Find("FormixOptions", "PreviewChanges"), vx::PreferenceValue::Boolean(true));
    ASSERT_FALSE(store.Problems().empty());
    // Only the last problem is checked, so one reported earlier, while binding, would not disturb
    // the test.
    EXPECT_NE(store.Problems().back().find("not saved"), std::string::npos) << store.Problems().back();
}

TEST_F(PreferenceFileTest, ADirectoryInPlaceOfTheFileIsReportedAndNotReplaced) {
    fs::create_directories(file_);
    vx::Host host;
    vx::PreferenceStore &store = Bind(host);
    ASSERT_EQ(store.Problems().size(), 1u);
    EXPECT_NE(store.Problems()[0].find("directory"), std::string::npos) << store.Problems()[0];
    // The refused save answers with the same code as any other failed save, and the directory is
    // still there afterwards.
    EXPECT_EQ(store.Put("P", "n", vx::PreferenceValue::Integer(1)), vx::kHostErrPreferencesNotSaved);
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(PreferenceFileTest, ASaveReplacesTheWholeFileAndKeepsOtherPreferences) {
    WriteAll(file_, "{\"Other\": {\"kept\": {\"integer\": 7}}}");
    {
        vx::Host host;
        // Put writes the whole store, so "Other"/"kept" survives only because Bind made the store
        // take in the existing file first.
        EXPECT_EQ(Bind(host).Put("FormixOptions", "PreviewChanges", vx::PreferenceValue::Boolean(true)), 0);
    }
    vx::Host next;
    vx::PreferenceStore &reread = Bind(next);
    EXPECT_EQ(reread.Find("Other", "kept"), vx::PreferenceValue::Integer(7));
    EXPECT_EQ(reread.Find("FormixOptions", "PreviewChanges"), vx::PreferenceValue::Boolean(true));
    // The old file was readable, so replacing it must not set a copy aside.
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt"));
}

// ---- the suite ----

class PreferenceSuiteTest : public ::testing::Test {
protected:
    // The suites must be offered before the table is looked up. No file is bound in this fixture,
    // and the puts below still answer 0. Each test first asserts that suite_ is not null, since it
    // calls through the table.
    PreferenceSuiteTest() {
        vx::OfferAllSuites(host_);
        suite_ = static_cast<const VxPreferenceSuite *>(host_.suites().Table(kVxPreferenceSuite, 4));
    }
    vx::Host host_;
    const VxPreferenceSuite *suite_ = nullptr;
};

TEST_F(PreferenceSuiteTest, ReadsAnswerWhatWasPutAndLeaveTheValueAloneOtherwise) {
    ASSERT_NE(suite_, nullptr);
    // 77 is neither 0 nor 1, so any write to flag by the failed read would show.
    VxBool flag = 77;
    EXPECT_EQ(suite_->GetBooleanPreference("FormixOptions", "PreviewChanges", &flag), vx::kHostErrNoSuchPreference);
    EXPECT_EQ(flag, 77);

    EXPECT_EQ(suite_->PutBooleanPreference("FormixOptions", "PreviewChanges", 5), 0);
    EXPECT_EQ(suite_->GetBooleanPreference("FormixOptions", "PreviewChanges", &flag), 0);
    EXPECT_EQ(flag, 1) << "a boolean reads back as 0 or 1";

    // The preference exists, but as a boolean. Asking for another type gives the wrong-type code,
    // not the missing one, and leaves the caller's variable as it was.
    int32_t number = 3;
    EXPECT_EQ(suite_->GetIntegerPreference("FormixOptions", "PreviewChanges", &number), vx::kHostErrWrongType);
    EXPECT_EQ(number, 3);
    float real = 2.5f;
    EXPECT_EQ(suite_->GetRealPreference("FormixOptions", "PreviewChanges", &real), vx::kHostErrWrongType);
    EXPECT_EQ(real, 2.5f);

    EXPECT_EQ(suite_->PutRealPreference("P", "r", 0.3f), 0);
    EXPECT_EQ(suite_->GetRealPreference("P", "r", &real), 0);
    EXPECT_EQ(real, 0.3f);
    EXPECT_EQ(suite_->PutIntegerPreference("P", "i", -9), 0);
    EXPECT_EQ(suite_->GetIntegerPreference("P", "i", &number), 0);
    EXPECT_EQ(number, -9);
}

TEST_F(PreferenceSuiteTest, MisuseIsAnsweredWithACodeAndAJournalProblem) {
    ASSERT_NE(suite_, nullptr);
    VxBool flag = 0;
    // The calls run while the array is being filled, in the order listed; the loop afterwards only
    // compares the codes they returned.
    struct Case {
        const char *what;
        VxErr code;
    } cases[] = {
        {"null prefix", suite_->GetBooleanPreference(nullptr, "n", &flag)},
        {"empty name", suite_->PutBooleanPreference("p", "", 1)},
        {"null value", suite_->GetBooleanPreference("p", "n", nullptr)},
        {"NaN", suite_->PutRealPreference("p", "n", std::nanf(""))},
        {"infinity", suite_->PutRealPreference("p", "n", INFINITY)},
    };
    for (const Case &c : cases) EXPECT_EQ(c.code, vx::kHostErrBadArgument) << c.what;
    // Each of the five refused calls must add one problem to the journal, no more and no less.
    EXPECT_EQ(host_.journal().Problems().size(), std::size(cases));
    // Both the NaN and the infinity were aimed at "p"/"n", so a missing preference there proves
    // that neither was kept.
    float real = 1.0f;
    EXPECT_EQ(suite_->GetRealPreference("p", "n", &real), vx::kHostErrNoSuchPreference)
        << "a refused value must not have been stored";
}

TEST_F(PreferenceSuiteTest, InjectedFaultsReachTheCaller) {
    ASSERT_NE(suite_, nullptr);
    // The rule names only the put, so the read below runs normally and shows that the failed put
    // stored nothing.
    vx::FaultRule rule;
    rule.suite = kVxPreferenceSuite;
    rule.operation = "PutBooleanPreference";
    host_.faults().AddRule(rule);
    EXPECT_EQ(suite_->PutBooleanPreference("FormixOptions", "PreviewChanges", 1), vx::kHostErrInjected);
    VxBool flag = 0;
    EXPECT_EQ(suite_->GetBooleanPreference("FormixOptions", "PreviewChanges", &flag), vx::kHostErrNoSuchPreference);
}

}  // namespace
