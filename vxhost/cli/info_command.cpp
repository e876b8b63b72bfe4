// vxhost info MODULE: what the host learns about a module, from its file and from a start.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

#include "cli_options.h"
#include "core/fault_spec.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "core/retained_report.h"
#include "loader/module_resources.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string PropertyValue(const vx::Property &p) {
    if (p.key == vx::kPropertyEntryPoint || p.key == vx::kPropertyPluginName) {
        std::string text;
        for (uint8_t b : p.data) {
            if (!b) break;
            text.push_back(char(b));
        }
        return "\"" + text + "\"";
    }
    if (p.data.size() == 4) {
        const uint32_t v = uint32_t(p.data[0]) | uint32_t(p.data[1]) << 8 | uint32_t(p.data[2]) << 16 | uint32_t(p.data[3]) << 24;
        if (p.key == vx::kPropertyKind) return vx::FourCCText(v);
        return std::to_string(v);
    }
    return std::to_string(p.data.size()) + " bytes";
}

void PrintFile(const vx::ModuleSession &session, std::ostream &out) {
    const vx::PropertyList &list = session.Properties();
    out << "module " << session.File().path << " (" << vx::ModuleFormatName(session.File().format) << ")\n";
    out << "property list (PIPL 1): version " << list.version << ", " << list.properties.size() << " properties\n";
    for (const vx::Property &p : list.properties)
        out << "  " << vx::FourCCText(p.vendor) << " " << vx::FourCCText(p.key) << " id " << p.id << ", " << p.data.size()
            << " bytes at offset " << p.offset << ": " << PropertyValue(p) << "\n";
    out << "resources:\n";
    for (const vx::Resource &r : session.File().resources.All()) {
        char lang[8];
        std::snprintf(lang, sizeof lang, "0x%04X", r.language);
        out << "  " << vx::ResourceTypeText(r.type) << " " << r.name.Text() << " language " << lang << ", " << r.bytes.size()
            << " bytes\n";
    }
}

void PrintRegistrations(vx::Host &host, std::ostream &out) {
    vx::PluginRecords &records = host.Get<vx::PluginRecords>();
    for (const auto &name : records.pluginNames) out << "plug-in name: \"" << name.second << "\"\n";
    records.notifiers.ForEach([&](VxRef ref, const vx::NotifierRecord &n) {
        out << "notifier " << vx::DescribeRef(ref) << ": name \"" << n.name << "\", type \"" << n.type << "\"\n";
    });
    records.liveEffects.ForEach([&](VxRef ref, const vx::LiveEffectRecord &e) {
        out << "live effect " << vx::DescribeRef(ref) << ":\n"
            << "  plug-in          " << vx::DescribeRef(e.plugin) << "\n"
            << "  name             \"" << e.name << "\"\n"
            << "  title            \"" << e.title << "\"\n"
            << "  major version    " << e.majorVersion << "\n"
            << "  minor version    " << e.minorVersion << "\n"
            << "  preferred inputs " << Hex(e.preferredInputs) << "\n"
            << "  style flags      " << Hex(e.styleFilterFlags) << "\n";
    });
    for (VxRef ref : records.menuItemOrder) {
        const vx::MenuItemRecord *item = records.menuItems.Get(ref);
        if (!item) continue;
        out << "menu item " << vx::DescribeRef(ref) << ":\n"
            << "  effect      " << vx::DescribeRef(item->effect) << "\n"
            << "  item name   \"" << item->itemName << "\"\n"
            << "  group title \"" << item->groupTitle << "\"\n"
            << "  item text   \"" << item->itemText << "\"\n"
            << "  options     " << Hex(item->options) << "\n";
        if (const vx::MenuGroupRecord *group = records.menuGroups.Get(item->group))
            out << "  group       " << vx::DescribeRef(item->group) << " \"" << group->title << "\", options "
                << Hex(group->options) << "\n";
        else
            out << "  group       none\n";
    }
    for (const vx::AlertRecord &alert : records.alerts) out << "alert: \"" << alert.text << "\"\n";
}

}  // namespace

void AddInfoCommand(CLI::App &app) {
    auto path = std::make_shared<std::string>();
    CLI::App *cmd = app.add_subcommand(
        "info", "show a module's property list and resources, start it, show what it registers, shut it down");
    cmd->add_option("module", *path, "the module file (.vxp)")->required()->transform(vxcli::ModuleFile());
    vxcli::AddFaultOption(*cmd);
    cmd->footer("\nThe module is started and shut down once; what it still holds at shutdown\n"
                "(suites it never released, blocks it never freed) is listed as retained.\n"
                "Exit status: 0, or 1 when the module cannot be opened or its startup fails.");
    cmd->callback([path] {
        std::ostream &out = std::cout;
        vx::Host host;
        if (vxcli::Global().trace) host.journal().SetEcho(&out);
        const std::vector<vx::FaultRule> faults = vxcli::FaultRules();
        for (const vx::FaultRule &rule : faults) host.faults().AddRule(rule);
        vx::OfferAllSuites(host);
        vx::ModuleSession session(host);
        std::string error;
        if (!session.Open(*path, &error)) {
            std::cerr << "error: " << error << "\n";
            throw CLI::RuntimeError(1);
        }
        PrintFile(session, out);
        out << "code mapped at " << vx::AddressText(session.Range().base) << " (" << session.Range().size << " bytes)\n";
        const VxErr started = session.Startup();
        out << "startup: " << vx::CodeText(started) << "\n";
        PrintRegistrations(host, out);
        if (started != 0) throw CLI::RuntimeError(1);
        const VxErr stopped = session.Shutdown();
        out << "shutdown: " << vx::CodeText(stopped) << "\n";
        if (!faults.empty())
            for (const std::string &line : vx::UnfiredFaults(host.faults())) std::cerr << "note: " << line << "\n";
        const vx::RetainedReport retained = host.RetainedAtShutdown();
        if (retained.Empty()) out << "nothing retained by the module at shutdown\n";
        for (const std::string &line : retained.Lines()) out << line << "\n";
        if (stopped != 0) throw CLI::RuntimeError(1);
    });
}
