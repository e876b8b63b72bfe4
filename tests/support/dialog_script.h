// A user script for the next modal run of a test's dialog manager.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dialog/dialog_manager.h"
#include "dialog/user_script.h"

// The next modal run plays these actions (a JSON array, as in a script file).
inline void ScriptNextModal(vx::dialog::DialogManager &dialogs, const std::string &actions) {
    vx::dialog::UserScript script;
    std::string error;
    ASSERT_TRUE(vx::dialog::ParseUserScript(actions, "test script", &script, &error)) << error;
    dialogs.SetScript(std::move(script));
}
