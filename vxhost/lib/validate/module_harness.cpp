/*
 * Runs one module against a private host and answers questions about it from the host's own
 * records. A check opens the module, starts it through the session, and then works by comparison:
 * it takes a mark or a ledger before some calls and asks afterwards what the journal or the books
 * gained. Menu choices exist only once the module has registered them, and LearnParameters needs
 * such a choice to drive the module's dialog.
 */
#include "validate/module_harness.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/host_codes.h"
#include "dialog/dialog_manager.h"
#include "document/document.h"
#include "document/live_effect_instances.h"
#include "host/message.h"
#include "suites/suite_catalog.h"
#include "validate/host_operations.h"
#include "core/plugin_records.h"

namespace vx::validate {

int Ledger::SuiteCount() const {
    int total = 0;
    for (const auto &[name, count] : suites) total += count;
    return total;
}

std::string Ledger::Text() const {
    return std::to_string(blocks) + " blocks (" + std::to_string(bytes) + " bytes), " + std::to_string(SuiteCount()) +
           " suite acquisitions";
}

// Reports increases only, so an empty text does not mean the ledgers are equal: a suite released
// since a goes unmentioned. The differences are signed, so 3 blocks of 120 bytes becoming 4 of 100
// reads "1 more blocks (-20 bytes)" instead of a huge unsigned number.
std::string LedgerGrowth(const Ledger &a, const Ledger &b) {
    std::vector<std::string> parts;
    if (b.blocks > a.blocks || b.bytes > a.bytes)
        parts.push_back(std::to_string(long(b.blocks) - long(a.blocks)) + " more blocks (" +
                        std::to_string(long(b.bytes) - long(a.bytes)) + " bytes)");
    for (const auto &[name, count] : b.suites) {
        auto found = a.suites.find(name);
        const int before = found == a.suites.end() ? 0 : found->second;
        if (count > before)
            parts.push_back(name + " held " + std::to_string(count) + " times, was " + std::to_string(before));
    }
    std::string text;
    for (const std::string &part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

std::string EntriesText(const Entries &entries) {
    std::ostringstream out;
    out << "{";
    bool first = true;
    for (const auto &[key, value] : entries) {
        out << (first ? "" : ", ") << '"' << key << "\": ";
        first = false;
        if (auto *i = std::get_if<int32_t>(&value)) out << *i;
        else if (auto *f = std::get_if<float>(&value)) {
            char text[40];
            // Nine significant digits are enough to tell any two floats apart, so texts of
            // different values differ; 0.1f prints as 0.100000001f.
            std::snprintf(text, sizeof text, "%.9g", double(*f));
            out << text << "f";
        } else if (auto *b = std::get_if<bool>(&value)) out << (*b ? "true" : "false");
        else out << '"' << std::get<std::string>(value) << '"';
    }
    out << "}";
    return out.str();
}

// The members are initialised in the order the class declares them, so the host exists before the
// session takes a reference to it.
ModuleHarness::ModuleHarness() : host_(std::make_unique<Host>()), session_(std::make_unique<ModuleSession>(*host_)) {
    OfferAllSuites(*host_);
}

ModuleHarness::~ModuleHarness() { session_.reset(); }

bool ModuleHarness::Open(const std::string &path, std::string *error) { return session_->Open(path, error); }

// A mark is an index into the journal, so it has meaning only for this harness.
size_t ModuleHarness::Mark() const { return host_->journal().Entries().size(); }

std::string ModuleHarness::FirstWrongCall(size_t mark) const {
    const auto &entries = host_->journal().Entries();
    // One pass per kind of trouble, gravest first: misuse, then a deliberate failure, then a
    // nonzero result. A misuse at entry 9 is therefore reported ahead of a plain error at entry 5,
    // and order in time decides only within a kind.
    for (size_t pass = 0; pass < 3; ++pass)
        for (size_t i = mark; i < entries.size(); ++i) {
            const JournalEntry &e = entries[i];
            const bool wrong = pass == 0 ? !e.problem.empty() : pass == 1 ? e.injected : e.result != 0;
            // In the last pass a nonzero result counts only for operations that answer a code; for
            // one such as GetItemId it may be an ordinary value.
            if (!wrong || e.suite == kModuleCalls || (pass == 2 && !AnswersCode(e.operation))) continue;
            return FormatEntry(e) + (e.injected ? " (failed on purpose)" : "");
        }
    return {};
}

std::vector<std::string> ModuleHarness::MisuseSince(size_t mark) const {
    std::vector<std::string> lines;
    const auto &entries = host_->journal().Entries();
    for (size_t i = mark; i < entries.size(); ++i)
        if (!entries[i].problem.empty()) lines.push_back(FormatEntry(entries[i]));
    return lines;
}

size_t ModuleHarness::HostCallsSince(size_t mark) const {
    size_t calls = 0;
    const auto &entries = host_->journal().Entries();
    for (size_t i = mark; i < entries.size(); ++i) calls += entries[i].suite != kModuleCalls;
    return calls;
}

// References are collected first and removed afterwards, so no table changes while ForEach walks
// it. The menu order list is emptied together with its items, since MenuChoices walks that list.
// Blocks and suites the module holds are left alone, so a ledger still shows them.
void ModuleHarness::ForgetRegistrations() {
    PluginRecords &records = host_->Get<PluginRecords>();
    std::vector<VxRef> refs;
    records.liveEffects.ForEach([&](VxRef ref, const LiveEffectRecord &) { refs.push_back(ref); });
    for (VxRef ref : refs) records.liveEffects.Remove(ref);
    for (VxRef ref : records.menuItemOrder) records.menuItems.Remove(ref);
    records.menuItemOrder.clear();
    refs.clear();
    records.menuGroups.ForEach([&](VxRef ref, const MenuGroupRecord &) { refs.push_back(ref); });
    for (VxRef ref : refs) records.menuGroups.Remove(ref);
    refs.clear();
    records.notifiers.ForEach([&](VxRef ref, const NotifierRecord &) { refs.push_back(ref); });
    for (VxRef ref : refs) records.notifiers.Remove(ref);
    records.pluginNames.clear();
}

bool ModuleHarness::InjectedSince(size_t mark) const {
    const auto &entries = host_->journal().Entries();
    for (size_t i = mark; i < entries.size(); ++i)
        if (entries[i].injected) return true;
    return false;
}

Ledger ModuleHarness::TakeLedger() const {
    Ledger ledger;
    const BlockStats stats = host_->blocks().Stats();
    ledger.blocks = stats.liveBlocks;
    ledger.bytes = stats.liveBytes;
    // Name and version form the key together, so two versions of one suite are counted apart.
    for (const SuiteRegistry::Held &held : host_->suites().HeldSuites())
        ledger.suites[held.name + " " + std::to_string(held.version)] = held.count;
    return ledger;
}

std::vector<MenuChoice> ModuleHarness::MenuChoices() {
    std::vector<MenuChoice> choices;
    PluginRecords &records = host_->Get<PluginRecords>();
    for (VxRef ref : records.menuItemOrder) {
        const MenuItemRecord *item = records.menuItems.Get(ref);
        // Passes over items that are no longer live and items whose effect is not a registered
        // live effect.
        if (!item || !records.liveEffects.Get(item->effect)) continue;
        choices.push_back({ref, item->effect, item->itemName});
    }
    return choices;
}

Entries ModuleHarness::LearnParameters(const MenuChoice &choice, VxErr *code) {
    Document &document = host_->Get<Document>();
    std::vector<VxAnchor> corners;
    // The three points of each anchor coincide, which gives the path straight sides.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {100.f, 0.f}, {100.f, 50.f}, {0.f, 50.f}})
        corners.push_back(VxAnchor{{x, y}, {x, y}, {x, y}, 1});
    const VxArtRef art = document.AddPath(document.Root(), corners, true, document.NewStyle(Document::NoPaint()));
    LiveEffectInstances &instances = host_->Get<LiveEffectInstances>();
    uint32_t id = 0;
    // When attaching fails the module is not asked anything and *code keeps the value the caller
    // gave it.
    if (!instances.Attach(art, choice.effect, &id).ok()) return {};
    dialog::UserScript script;
    script.source = "a user who presses OK";
    script.actions.push_back(dialog::PlainAction(dialog::UserAction::Kind::Ok));
    // The script has to be in place before the edit call, because the dialog runs inside that
    // call.
    host_->Get<dialog::DialogManager>().SetScript(script);
    const VxParameterContext context = instances.NewParameterContext(*session_, id, choice.item);
    // The answer is kept rather than tested, so the context is disposed of and the entries are
    // read even when the module reports an error.
    const VxErr answer = session_->EditParameters(choice.effect, instances.Find(id)->parameters, context, false);
    instances.DisposeParameterContext(context);
    if (code) *code = answer;
    const Dictionary *parameters = host_->Get<DictionaryStore>().Find(instances.Find(id)->parameters);
    // Copied out before the instance is removed, so the result does not depend on the dictionary
    // living on.
    Entries learnt = parameters ? parameters->entries.ToMap() : Entries{};
    instances.Remove(id);
    return learnt;
}

VxRef ModuleHarness::NewDictionary(const Entries &entries, const std::string &owner) {
    DictionaryStore &store = host_->Get<DictionaryStore>();
    const VxRef dictionary = store.NewDictionary(owner);
    // Entries are keyed by name but the store by key, so each name is translated on the way in.
    for (const auto &[key, value] : entries) store.Write(dictionary, store.KeyForName(key), value);
    return dictionary;
}

Entries ModuleHarness::EntriesOf(VxRef dictionary) {
    const Dictionary *found = host_->Get<DictionaryStore>().Find(dictionary);
    return found ? found->entries.ToMap() : Entries{};
}

}  // namespace vx::validate
