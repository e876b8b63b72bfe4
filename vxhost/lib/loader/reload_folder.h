// Where reload copies of modules live: one folder per vxhost process,
// <temporary folder>/vxhost-<pid>. A copy is deleted as soon as its code is
// unmapped; the folder goes with the last copy. A process that was killed
// leaves its folder behind, so the first module opened by a later process
// removes the folders whose process no longer runs.
#pragma once

#include <string>

namespace vx {

// The folder of this process, made (private to the user) when missing; empty with error on failure.
std::string ReloadFolder(std::string *error);

// Removes the reload folders under temporaryFolder whose process has ended and that belong to
// this user; folders of running processes, of other users and anything else are left alone.
// Returns how many were removed. Runs once per process through RemoveStaleReloadFoldersOnce.
int RemoveStaleReloadFolders(const std::string &temporaryFolder);
void RemoveStaleReloadFoldersOnce();

// Removes the folder of this process when it holds nothing more.
void RemoveReloadFolderIfEmpty();

// Platform parts (reload_folder.posix.cpp / .win32.cpp).
int CurrentProcessId();
bool ProcessRunning(long pid);
// A real folder (not a link) that this user owns and may remove.
bool OwnFolder(const std::string &path);
// Makes path as a folder only this user can enter; true when it exists as one of ours afterwards.
bool MakePrivateFolder(const std::string &path, std::string *error);

}  // namespace vx
