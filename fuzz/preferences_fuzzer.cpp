// The preferences file: any bytes are read or reported (never an exception),
// and what was read survives a save and a reread bit for bit.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/host.h"
#include "fuzz_support.h"
#include "suites/preference_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path &Folder() {
    static const fs::path folder = [] {
        fs::path made = vx::fuzz::ScratchRoot() / ("formix_fuzz_preferences_" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fs::path file = Folder() / "preferences.json";
    fs::remove(fs::path(file.string() + ".corrupt"));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    vx::PreferenceStore store;
    store.SetReporter(nullptr);
    store.UseFile(file.string());
    if (!store.Problems().empty()) return 0;
    // Put of a new name saves every value held; the reread must find them all unchanged.
    if (store.Put("fuzz", "saved", vx::PreferenceValue::Boolean(true)) != 0)
        vx::fuzz::Broken("a file that was read can be saved", store.Problems().empty() ? "" : store.Problems().back());
    vx::PreferenceStore reread;
    reread.SetReporter(nullptr);
    reread.UseFile(file.string());
    if (!reread.Problems().empty()) vx::fuzz::Broken("a saved file reads without problems", reread.Problems()[0]);
    if (reread.Values() != store.Values()) vx::fuzz::Broken("a saved file holds exactly what was saved");
    return 0;
}
