// One module loaded into a fresh host for one check (or one run of a sweep):
// the host, the session, and what a check needs to learn about any module of
// this interface: its menu items and effects as it registered them, and the
// parameter dictionary its own dialog writes for each item when a user
// confirms it unchanged. Nothing here knows a particular module.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "document/dictionary_store.h"
#include "loader/plugin_session.h"

namespace vx::validate {

// The host's books at one moment: blocks, bytes and suite acquisitions the module holds.
struct Ledger {
    size_t blocks = 0;
    size_t bytes = 0;
    std::map<std::string, int> suites;  // "VX Art Suite 14" -> acquisitions held
    int SuiteCount() const;
    bool operator==(const Ledger &other) const { return blocks == other.blocks && bytes == other.bytes && suites == other.suites; }
    std::string Text() const;  // "3 blocks (120 bytes), 19 suite acquisitions"
};
// What b holds beyond a ("1 more block (32 bytes); VX Art Suite 14 held 2 times, was 1"), empty when nothing.
std::string LedgerGrowth(const Ledger &a, const Ledger &b);

// A menu item the module added, with the effect it belongs to.
struct MenuChoice {
    VxRef item = 0;
    VxRef effect = 0;
    std::string name;  // the item's name as registered
};

using Entries = std::map<std::string, DictionaryValue>;
std::string EntriesText(const Entries &entries);  // {"Shape": 1, "Width": 36.0, ...}, floats exactly

// The journal's name for the host's own calls of the module's entry point.
constexpr const char kModuleCalls[] = "Module";

class ModuleHarness {
public:
    ModuleHarness();
    ~ModuleHarness();  // the session goes before its host
    ModuleHarness(const ModuleHarness &) = delete;
    ModuleHarness &operator=(const ModuleHarness &) = delete;

    bool Open(const std::string &path, std::string *error);
    Host &host() { return *host_; }
    ModuleSession &session() { return *session_; }

    // The journal's length now; entries from a mark on belong to what followed it.
    size_t Mark() const;
    // The first call from mark on that misused the host, was failed on purpose, or answered
    // nonzero, as the journal shows it; empty when none did.
    std::string FirstWrongCall(size_t mark) const;
    // Each call from mark on that misused the host: "#12 VX Art Suite.GetArtType(...) -> 'STAL': stale reference".
    std::vector<std::string> MisuseSince(size_t mark) const;
    // Calls of host suites from mark on (the journal also records the host's calls of the module).
    size_t HostCallsSince(size_t mark) const;
    // The host forgets what the plug-in registered, as an application does when it shuts a
    // plug-in down to start it again.
    void ForgetRegistrations();
    // Whether a call from mark on was failed on purpose.
    bool InjectedSince(size_t mark) const;

    Ledger TakeLedger() const;
    // Every menu item the module added for a live effect, in the order it added them.
    std::vector<MenuChoice> MenuChoices();
    // Attaches the effect of choice to a 100 x 50 pt rectangle and asks the module to edit it
    // with a user who presses OK at once; the dictionary it wrote. Empty when it wrote nothing.
    Entries LearnParameters(const MenuChoice &choice, VxErr *code = nullptr);
    // A new host dictionary holding entries.
    VxRef NewDictionary(const Entries &entries, const std::string &owner);
    // The entries of a dictionary now (empty when it is not live).
    Entries EntriesOf(VxRef dictionary);

private:
    std::unique_ptr<Host> host_;
    std::unique_ptr<ModuleSession> session_;
};

}  // namespace vx::validate
