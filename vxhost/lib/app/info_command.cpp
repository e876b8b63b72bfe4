/*
 * Opens a module and prints what its file holds, then starts it and prints what it registered with
 * the host. The property list and resources are read before Startup is called; the registrations
 * come from the host's PluginRecords once Startup has returned. A failed open or Startup ends the
 * command early. Otherwise the module is shut down and whatever the host finds retained is listed.
 */
#include "app/info_command.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/command_host.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "core/retained_report.h"
#include "loader/module_resources.h"
#include "loader/plugin_session.h"

namespace vx {
namespace {

std::string Hex(uint32_t value) {
    // Leading zeros keep flag words the same width: 10 prints as 0x0000000A. Those ten characters
    // and the terminator fit the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Chooses the form by key first and by size second. The two text keys are quoted, a four-byte
// value becomes a number or a four-character code, and the rest show just their length, so data of
// an unexpected size still prints.
std::string PropertyValue(const Property &p) {
    if (p.key == kPropertyEntryPoint || p.key == kPropertyPluginName) {
        std::string text;
        for (uint8_t b : p.data) {
            // The text ends at the first zero byte, so padding after it is not printed; data
            // without a zero byte is taken whole.
            if (!b) break;
            text.push_back(char(b));
        }
        return "\"" + text + "\"";
    }
    if (p.data.size() == 4) {
        // Assembled little-endian whatever the machine: bytes 01 02 00 00 give 1 + 2 * 256 = 513.
        // The casts come before the shifts because a plain byte would be promoted to signed int,
        // which a shift by 24 can overflow.
        const uint32_t v = uint32_t(p.data[0]) | uint32_t(p.data[1]) << 8 | uint32_t(p.data[2]) << 16 | uint32_t(p.data[3]) << 24;
        if (p.key == kPropertyKind) return FourCCText(v);
        return std::to_string(v);
    }
    return std::to_string(p.data.size()) + " bytes";
}

void PrintFile(const ModuleSession &session, std::ostream &out) {
    const PropertyList &list = session.Properties();
    out << "module " << session.File().path << " (" << ModuleFormatName(session.File().format) << ")\n";
    out << "property list (PIPL 1): version " << list.version << ", " << list.properties.size() << " properties\n";
    for (const Property &p : list.properties)
        out << "  " << FourCCText(p.vendor) << " " << FourCCText(p.key) << " id " << p.id << ", " << p.data.size()
            << " bytes at offset " << p.offset << ": " << PropertyValue(p) << "\n";
    out << "resources:\n";
    for (const Resource &r : session.File().resources.All()) {
        char lang[8];
        std::snprintf(lang, sizeof lang, "0x%04X", r.language);
        out << "  " << ResourceTypeText(r.type) << " " << r.name.Text() << " language " << lang << ", " << r.bytes.size()
            << " bytes\n";
    }
}

// Reads the host's records and does not call the module, so it can also run after a failed
// Startup.
void PrintRegistrations(Host &host, std::ostream &out) {
    PluginRecords &records = host.Get<PluginRecords>();
    for (const auto &name : records.pluginNames) out << "plug-in name: \"" << name.second << "\"\n";
    records.notifiers.ForEach([&](VxRef ref, const NotifierRecord &n) {
        out << "notifier " << DescribeRef(ref) << ": name \"" << n.name << "\", type \"" << n.type << "\"\n";
    });
    records.liveEffects.ForEach([&](VxRef ref, const LiveEffectRecord &e) {
        out << "live effect " << DescribeRef(ref) << ":\n"
            << "  plug-in          " << DescribeRef(e.plugin) << "\n"
            << "  name             \"" << e.name << "\"\n"
            << "  title            \"" << e.title << "\"\n"
            << "  major version    " << e.majorVersion << "\n"
            << "  minor version    " << e.minorVersion << "\n"
            << "  preferred inputs " << Hex(e.preferredInputs) << "\n"
            << "  style flags      " << Hex(e.styleFilterFlags) << "\n";
    });
    for (VxRef ref : records.menuItemOrder) {
        // The order list holds references, not records, so a reference without a record is skipped
        // here.
        const MenuItemRecord *item = records.menuItems.Get(ref);
        if (!item) continue;
        out << "menu item " << DescribeRef(ref) << ":\n"
            << "  effect      " << DescribeRef(item->effect) << "\n"
            << "  item name   \"" << item->itemName << "\"\n"
            << "  group title \"" << item->groupTitle << "\"\n"
            << "  item text   \"" << item->itemText << "\"\n"
            << "  options     " << Hex(item->options) << "\n";
        // The group is found through the reference stored in the item; when there is no such
        // record the item is shown without a group.
        if (const MenuGroupRecord *group = records.menuGroups.Get(item->group))
            out << "  group       " << DescribeRef(item->group) << " \"" << group->title << "\", options "
                << Hex(group->options) << "\n";
        else
            out << "  group       none\n";
    }
    for (const AlertRecord &alert : records.alerts) out << "alert: \"" << alert.text << "\"\n";
}

}  // namespace

int RunInfo(const InfoOptions &options, std::ostream &out, std::ostream &err) {
    CommandSetup setup;
    setup.command = "info";
    setup.trace = options.trace;
    setup.faults = options.faults;
    CommandHost app(setup, err);
    std::string error;
    if (!app.Open(options.module, &error)) return app.Fail(error);
    PrintFile(app.session, out);
    out << "code mapped at " << AddressText(app.session.Range().base) << " (" << app.session.Range().size << " bytes)\n";
    const VxErr started = app.session.Startup();
    out << "startup: " << CodeText(started) << "\n";
    PrintRegistrations(app.host, out);
    // Tested after the registrations are printed, so a failed start still shows how far the module
    // got. Shutdown is not called on this path.
    if (started != 0) return 1;
    const VxErr stopped = app.session.Shutdown();
    out << "shutdown: " << CodeText(stopped) << "\n";
    // Asked for after Shutdown, so that what the module releases there is not counted.
    const RetainedReport retained = app.host.RetainedAtShutdown();
    if (retained.Empty()) out << "nothing retained by the module at shutdown\n";
    for (const std::string &line : retained.Lines()) out << line << "\n";
    // Retained items are listed but leave the exit status alone; a nonzero Shutdown code makes it
    // 1.
    return stopped != 0 ? 1 : 0;
}

}  // namespace vx
