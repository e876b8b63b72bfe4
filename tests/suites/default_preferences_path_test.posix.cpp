// Where vxhost keeps preferences when no --prefs file is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "suites/preference_store.h"

namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
public:
    // Copies the old value into a string because the pointer from getenv may become invalid once
    // the variable changes. A null value unsets the variable; an empty one sets it to nothing.
    ScopedEnv(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An unset variable leaves old_ empty, which differs from a variable that held an empty
        // string, so the destructor restores either state exactly.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive the object; string literals do.
    const char *name_;
    std::optional<std::string> old_;
};

TEST(DefaultPreferencesPath, FollowsTheConfigurationFolderOfTheUser) {
    struct Case {
        const char *xdg;
        const char *home;
        const char *expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/vxhost/preferences.json"},
        {"relative/cfg", "/home/u", "/home/u/.config/vxhost/preferences.json"},  // relative values are ignored
        {"", "/home/u", "/home/u/.config/vxhost/preferences.json"},
        {nullptr, "/home/u", "/home/u/.config/vxhost/preferences.json"},
        {nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        // Both objects end with the loop pass, so each case starts from the original environment.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(vx::DefaultPreferencesPath(), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
