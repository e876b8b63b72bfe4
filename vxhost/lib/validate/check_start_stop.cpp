// Check "start_stop": two starts and stops in one process. Each start must
// register well-formed records, the second the same as the first; after each
// stop the host's books hold no more than what the first stop left behind.
#include <cstdio>

#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "validate/check.h"
#include "validate/module_harness.h"

namespace vx::validate {
namespace {

// Eight digits with leading zeros, so 0x1A prints as 0x0000001A. With the prefix and the
// terminator that takes 11 of the 16 characters.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The registrations made since the counts in *seen, one line each and field by field, without
// the host's references (they differ between starts); problems with them into *problems.
std::vector<std::string> NewRegistrations(ModuleHarness &h, size_t *effectsSeen, size_t *itemsSeen, size_t *notifiersSeen,
                                          std::vector<std::string> *problems) {
    // The counts act as positions: records before them were reported by an earlier call and are
    // skipped. This holds only while older records come first in the walk. On return each count is
    // moved up to the number of records walked, ready for the next call.
    PluginRecords &records = h.host().Get<PluginRecords>();
    const VxPluginRef plugin = h.session().PluginRef();
    std::vector<std::string> lines;
    size_t index = 0;
    records.liveEffects.ForEach([&](VxRef, const LiveEffectRecord &e) {
        // The index grows for skipped records too. With 2 seen and 3 present, indexes 0 and 1
        // return early and only index 2 gives a line.
        if (index++ < *effectsSeen) return;
        lines.push_back("live effect name \"" + e.name + "\" title \"" + e.title + "\" version " +
                        std::to_string(e.majorVersion) + "." + std::to_string(e.minorVersion) + " inputs " +
                        Hex(e.preferredInputs) + " style flags " + Hex(e.styleFilterFlags));
        if (e.name.empty()) problems->push_back("a live effect was registered with an empty name");
        if (e.title.empty()) problems->push_back("live effect \"" + e.name + "\" has an empty title");
        if (e.plugin != plugin) problems->push_back("live effect \"" + e.name + "\" was registered for another plug-in");
    });
    *effectsSeen = index;
    size_t items = 0;
    for (VxRef ref : records.menuItemOrder) {
        // Counted before the lookup below, so a reference whose item is gone still takes up a
        // position and the count stays in step with menuItemOrder.
        if (items++ < *itemsSeen) continue;
        const MenuItemRecord *item = records.menuItems.Get(ref);
        if (!item) continue;
        // The effect's name stands in for its reference, which keeps the line comparable between
        // starts. The lookup can give null, hence the "?" in the line and the problem reported
        // after it.
        const LiveEffectRecord *effect = records.liveEffects.Get(item->effect);
        lines.push_back("menu item name \"" + item->itemName + "\" of effect \"" + (effect ? effect->name : "?") +
                        "\" group \"" + item->groupTitle + "\" text \"" + item->itemText + "\" options " +
                        Hex(item->options));
        if (!effect) problems->push_back("menu item \"" + item->itemName + "\" belongs to no registered live effect");
        if (item->itemName.empty()) problems->push_back("a menu item was added with an empty name");
        if (item->itemText.empty()) problems->push_back("menu item \"" + item->itemName + "\" shows no text");
    }
    *itemsSeen = items;
    size_t notifiers = 0;
    records.notifiers.ForEach([&](VxRef, const NotifierRecord &n) {
        if (notifiers++ < *notifiersSeen) return;
        lines.push_back("notifier name \"" + n.name + "\" type \"" + n.type + "\"");
        if (n.type.empty()) problems->push_back("a notifier was registered with an empty type");
        if (n.plugin != plugin) problems->push_back("notifier \"" + n.name + "\" was registered for another plug-in");
    });
    *notifiersSeen = notifiers;
    return lines;
}

}  // namespace

// The module is opened once and both rounds run through the same harness, so the second start
// meets whatever state the first start and stop left in the module and the host.
void RunStartStopCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::string error;
    if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
    size_t effects = 0, items = 0, notifiers = 0;
    std::vector<std::string> first;
    Ledger retained;
    for (int round = 1; round <= 2; ++round) {
        const std::string which = round == 1 ? "first " : "second ";
        // Taken just before the call, so that misuse and the first wrong call are searched for
        // only in what this Startup did. It is taken anew before Shutdown.
        size_t mark = h.Mark();
        const VxErr started = h.session().Startup();
        // A start that fails ends the check: there would be no complete set of registrations to
        // compare and no running module to stop.
        if (started != 0)
            return log.Report({which + "Startup", "", "answered " + CodeText(started), h.FirstWrongCall(mark)});
        for (const std::string &misuse : h.MisuseSince(mark)) log.Report({which + "Startup", "", "misused the host: " + misuse, ""});
        std::vector<std::string> problems;
        const std::vector<std::string> lines = NewRegistrations(h, &effects, &items, &notifiers, &problems);
        for (const std::string &p : problems) log.Report({which + "Startup", "", p, ""});
        if (round == 1) {
            for (const std::string &line : lines) log.Note("registered: " + line);
            if (lines.empty()) log.Note("the module registered nothing");
            // Kept as the reference for round two. The comparison covers whole lines in their
            // order, so the same records registered in another order also count as a difference.
            first = lines;
        } else if (lines != first) {
            // Equal counts, such as 5 and 5, would not explain the finding, so the text then adds
            // that the fields differ.
            log.Report({"second Startup", "", "registered " + std::to_string(lines.size()) + " records where the first start registered " +
                                                  std::to_string(first.size()) + (lines.size() == first.size() ? ", with other fields" : ""), ""});
        }
        mark = h.Mark();
        const VxErr stopped = h.session().Shutdown();
        if (stopped != 0) log.Report({which + "Shutdown", "", "answered " + CodeText(stopped), h.FirstWrongCall(mark)});
        for (const std::string &misuse : h.MisuseSince(mark)) log.Report({which + "Shutdown", "", "misused the host: " + misuse, ""});
        // Read before the registrations are forgotten, so the books are seen as the module's stop
        // left them.
        const Ledger after = h.TakeLedger();
        h.ForgetRegistrations();
        // The counts must restart along with the registrations. Left at 3, they would make the
        // second round skip its first three records and differ from the first.
        effects = items = notifiers = 0;
        if (round == 1) {
            retained = after;
            log.Note("retained at the first shutdown: " + after.Text());
            for (const std::string &line : h.host().RetainedAtShutdown().Lines()) log.Note(line);
        } else {
            // A module may leave the same with the host at every stop (what the first stop
            // showed); the second stop may not leave more than that again, nor hold more suites.
            Ledger allowed = retained;
            // The second ledger still contains what the first stop left. If that was 3 blocks, 6
            // are accepted now and a seventh is growth. Only blocks and bytes are doubled; the
            // ledger's other figures keep the first stop's values as their limit.
            allowed.blocks *= 2;
            allowed.bytes *= 2;
            const std::string growth = LedgerGrowth(allowed, after);
            // The doubled allowance decides whether this is a finding, while the text measures
            // from the first stop and so includes the accepted share. A difference within the
            // allowance is only noted.
            if (!growth.empty())
                log.Report({"second Shutdown", "", "the second start and stop left more with the host than the first: " +
                                                       LedgerGrowth(retained, after), ""});
            else if (!(after == retained))
                log.Note("each start and stop leaves with the host: " + LedgerGrowth(retained, after));
        }
    }
}

}  // namespace vx::validate
