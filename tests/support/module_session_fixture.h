// The built module loaded through ModuleSession, the way the application loads
// it, with helpers that read the host's journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/host.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

namespace vx {

// The suites the module acquires at startup, in the order it asks for them.
inline const std::vector<std::pair<std::string, int32_t>> &ModuleSuiteTable() {
    static const std::vector<std::pair<std::string, int32_t>> table = {
        {"Orb Access Suite", 3},   {"Orb Plug-ins Suite", 4},  {"VX Notifier Suite", 2},  {"VX Context Suite", 4},
        {"Kiva Basic Suite", 10},  {"Kiva Dialog Suite", 10},  {"Kiva Entry Suite", 2},   {"Kiva Item Suite", 7},
        {"Kiva List Suite", 1},    {"Kiva Notifier Suite", 1}, {"Kiva Tracker Suite", 2}, {"VX Art Suite", 14},
        {"VX Art Style Suite", 5}, {"VX Dictionary Suite", 6}, {"VX Live Effect Suite", 4}, {"VX Menu Suite", 9},
        {"VX Path Suite", 8},      {"VX Preference Suite", 4}, {"VX Runtime Suite", 10}};
    return table;
}

// A message with room behind the header, for pairs whose fields the module does not read.
struct PaddedMessage {
    VxMessageHeader d{};
    unsigned char rest[64] = {};
};

class ModuleSessionTest : public testing::Test {
protected:
    void SetUp() override {
        OfferAllSuites(host);
        std::string error;
        ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
    }

    // Journal entries of suite.operation, formatted without their sequence numbers.
    std::vector<std::string> Calls(const std::string &suite, const std::string &operation = "") const {
        std::vector<std::string> calls;
        for (const JournalEntry &entry : host.journal().Entries())
            if (entry.suite == suite && (operation.empty() || entry.operation == operation)) {
                std::string line = FormatEntry(entry);
                calls.push_back(line.substr(line.find(' ') + 1));
            }
        return calls;
    }
    // Suite name/version pairs of the module's AcquireHostSuite or ReleaseHostSuite calls.
    std::vector<std::pair<std::string, int32_t>> SuiteCalls(const char *operation, bool succeededOnly) const {
        std::vector<std::pair<std::string, int32_t>> calls;
        for (const JournalEntry &entry : host.journal().Entries()) {
            if (entry.suite != "Basic Suite" || entry.operation != operation) continue;
            if (succeededOnly && entry.result != 0) continue;
            // arguments: name="..." version=N
            size_t open = entry.arguments.find('"');
            size_t close = entry.arguments.find('"', open + 1);
            size_t version = entry.arguments.find("version=");
            calls.push_back({entry.arguments.substr(open + 1, close - open - 1),
                             std::stoi(entry.arguments.substr(version + 8))});
        }
        return calls;
    }
    std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        for (const JournalEntry &entry : host.journal().Problems()) problems.push_back(FormatEntry(entry));
        return problems;
    }
    // Host calls the module made since the journal was cleared, the session's own entries left out.
    size_t ModuleCalls() const {
        size_t count = 0;
        for (const JournalEntry &entry : host.journal().Entries())
            if (entry.suite != "Module") ++count;
        return count;
    }
    VxErr SendPadded(const char *caller, const char *selector) {
        PaddedMessage message;
        return session.Send(caller, selector, &message.d);
    }

    Host host;
    ModuleSession session{host};
    PluginRecords &records = host.Get<PluginRecords>();
};

}  // namespace vx
