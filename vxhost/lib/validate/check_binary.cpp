// Check "binary": what the host can learn from the file before any code runs.
#include <map>
#include <regex>
#include <set>

#include "dialog/dialog_manager.h"
#include "dialog/dialog_template.h"
#include "dialog/layout_script.h"
#include "loader/module_file.h"
#include "loader/module_resources.h"
#include "loader/property_list.h"
#include "validate/check.h"
#include "validate/module_exports.h"
#include "validate/module_harness.h"

namespace vx::validate {
namespace {

// These findings concern the file rather than a request to the module, so the fault and the first
// wrong call stay empty and the case number keeps its -1.
void Problem(CheckLog &log, const std::string &what, const std::string &problem) { log.Report({what, "", problem, ""}); }

// "$$$/" + segments separated by "/" + "=" + the English text.
std::string KeyedTextProblem(const std::string &text) {
    // An empty result means no complaint, and that includes plain text without the prefix; callers
    // that need a key must test for the prefix themselves.
    if (text.rfind("$$$/", 0) != 0) return {};
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return "has no '=' and no English text";
    // The first '=' ends the key, so the English text may hold others. For "$$$/A/B=Open" equals
    // is 7 and the key is "A/B".
    const std::string path = text.substr(4, equals - 4);
    if (path.empty()) return "has an empty key";
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        return "has an empty segment in its key \"" + path + "\"";
    if (equals + 1 == text.size()) return "has no English text after '='";
    return {};
}

// Appends to texts, going down into submenus depth first. Entries at all levels share the
// resource's name in where, so it is the id that tells them apart.
void CollectMenuTexts(const std::vector<MenuEntry> &entries, const std::string &where,
                      std::vector<std::pair<std::string, std::string>> *texts) {
    for (const MenuEntry &entry : entries) {
        texts->push_back({where + " entry " + std::to_string(entry.id), entry.text});
        CollectMenuTexts(entry.children, where, texts);
    }
}

using Texts = std::vector<std::pair<std::string, std::string>>;  // where, text

// The property list: present, readable, each property once and of our vendor, a plug-in name.
PropertyList CheckPropertyList(const ModuleFile &file, const std::string &path, CheckLog &log) {
    // A missing or unreadable list is reported but does not stop the check: the properties are
    // returned regardless, and the caller carries on with the exports and the other resources.
    const Resource *pipl = file.resources.Find(ResourceId("PIPL"), ResourceId(uint16_t(1)));
    PropertyList properties;
    std::string error;
    if (!pipl) {
        Problem(log, "property list", "the module carries no property list (resource PIPL 1)");
    } else if (!ParsePropertyList(pipl->bytes.data(), pipl->bytes.size(), path + " PIPL 1", &properties, &error)) {
        Problem(log, "property list", error);
    } else {
        std::set<uint32_t> keys;
        for (const Property &p : properties.properties) {
            // insert refuses a key it already holds, so each repeat after the first gives a
            // finding of its own. Keys are compared without regard to the vendor.
            if (!keys.insert(p.key).second)
                Problem(log, "property list", "property " + FourCCText(p.key) + " appears more than once");
            if (p.vendor != kPropertyVendor)
                Problem(log, "property list", "property " + FourCCText(p.key) + " has vendor " + FourCCText(p.vendor) +
                                                  ", not " + FourCCText(kPropertyVendor));
        }
        if (properties.pluginName.empty()) Problem(log, "property list", "the plug-in name ('pinm') is empty");
        log.Note("entry point \"" + properties.entryPoint + "\", plug-in name \"" + properties.pluginName + "\"");
    }
    return properties;
}

// Exactly the entry point leaves the module.
void CheckExports(const ModuleImage &image, const PropertyList &properties, CheckLog &log) {
    std::string exported;
    bool entryFound = false;
    for (const std::string &name : image.exports) {
        exported += (exported.empty() ? "" : ", ") + name;
        if (name == properties.entryPoint) entryFound = true;
    }
    // Without a name in the property list there is nothing to search for, so this finding is left
    // out then.
    if (!properties.entryPoint.empty() && !entryFound)
        Problem(log, "exports", "the entry point \"" + properties.entryPoint + "\" named by 'wx86' is not exported (exports: " +
                                    (exported.empty() ? "none" : exported) + ")");
    for (const std::string &name : image.exports)
        if (name != properties.entryPoint)
            Problem(log, "exports", "exports \"" + name + "\" besides its entry point \"" + properties.entryPoint + "\"");
}

// Every menu, string table and layout reads; the texts they hold, for the keyed-text check.
Texts ReadEveryResource(const ModuleFile &file, const std::string &path, CheckLog &log) {
    // Gathers texts from three resource types, menus, string tables and layouts; a resource of
    // another type is passed over without a finding. One that fails to read gives a finding and
    // the loop goes on, so a single run shows all the bad ones.
    Texts texts;
    std::string error;
    // Has to outlive the loop, because each layout's context points at the metrics of the manager
    // taken from it.
    Host host;  // the dialog manager measures layouts with the host's text metrics
    dialog::DialogManager &manager = host.Get<dialog::DialogManager>();
    for (const Resource &r : file.resources.All()) {
        const std::string where = ResourceTypeText(r.type) + " " + r.name.Text();
        if (r.type == ResourceId(kResourceTypeMenu)) {
            MenuResource menu;
            if (!ParseMenuTemplate(r.bytes, path + " " + where, &menu, &error)) Problem(log, where, error);
            else CollectMenuTexts(menu.entries, where, &texts);
        } else if (r.type == ResourceId(kResourceTypeString)) {
            std::map<uint32_t, std::string> strings;
            if (!ParseStringBlock(r.bytes, r.name.Number(), path + " " + where, &strings, &error)) Problem(log, where, error);
            // Runs after a failed parse as well, over whatever strings were filled in by then. The
            // text is labelled with its string id rather than with the block that holds it.
            for (const auto &[id, text] : strings) texts.push_back({"string " + std::to_string(id), text});
        } else if (r.type == ResourceId("EXVW")) {
            const std::string text(r.bytes.begin(), r.bytes.end());
            dialog::LayoutScript script;
            dialog::LayoutError layoutError;
            dialog::ViewSpec root;
            const dialog::TemplateContext context{"layout " + r.name.Text(), &manager.Metrics(), nullptr};
            // The build needs a parsed script, so it is tried only when parsing succeeded; either
            // step leaves its reason in layoutError. The view tree that comes out is thrown away,
            // as only success matters here.
            if (!dialog::ParseLayoutScript(text, context.source, &script, &layoutError) ||
                !dialog::BuildDialogTemplate(script, context, &root, &layoutError))
                Problem(log, where, layoutError.Describe());
            // Searches the raw script rather than the parsed one, so keyed texts are collected
            // even from a layout that failed above. The group leaves out the quotes:
            // '$$$/A/B=Open' gives $$$/A/B=Open.
            static const std::regex quoted("'(\\$\\$\\$/[^']*)'");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
                texts.push_back({where, (*it)[1].str()});
        }
    }
    return texts;
}

// Every keyed text is well formed, and each key means one text; how many keys there are.
size_t CheckKeyedTexts(const Texts &texts, CheckLog &log) {
    // Remembers the first text seen for each key and where it was, so that a conflict can name
    // both places.
    std::map<std::string, std::pair<std::string, std::string>> meaning;  // key -> text, where
    for (const auto &[where, text] : texts) {
        const std::string problem = KeyedTextProblem(text);
        if (!problem.empty()) {
            Problem(log, where, "keyed text \"" + text + "\" " + problem);
            continue;
        }
        // Plain text passes the check above without a complaint, so it has to be sorted out here.
        // For what remains the '=' is known to exist and equals is a valid offset.
        if (text.rfind("$$$/", 0) != 0) continue;
        const size_t equals = text.find('=');
        const std::string key = text.substr(4, equals - 4), english = text.substr(equals + 1);
        // emplace leaves an existing entry as it is, so later uses are compared with the first.
        // "A/B" as "Open" twice is fine; a third use as "Close" is reported against the first
        // place.
        auto [found, added] = meaning.emplace(key, std::pair{english, where});
        if (!added && found->second.first != english)
            Problem(log, where, "key \"" + key + "\" stands for \"" + english + "\" here but for \"" + found->second.first +
                                    "\" in " + found->second.second);
    }
    // Counts distinct keys, not uses; malformed texts never got in.
    return meaning.size();
}

}  // namespace

// Goes from the raw bytes to the image and then to the resources. A stage that cannot be read ends
// the check with one finding, since the later ones work on its result; problems found within a
// stage are logged and the check continues.
void RunBinaryCheck(const CheckSettings &settings, CheckLog &log) {
    const std::string &path = settings.modulePath;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, &bytes, &error)) return Problem(log, "reading the file", error);

    ModuleImage image;
    if (!ReadModuleImage(bytes, path, &image, &error)) return Problem(log, "reading the file", error);
    const ModuleImage platform = ThisPlatform();
    // A mismatch is only reported: exports and resources are still examined as data.
    if (image.format != platform.format || image.bits != platform.bits || image.machine != platform.machine)
        Problem(log, "platform", "the file is a " + std::to_string(image.bits) + "-bit " + image.format + " module for " +
                                     image.machineName + "; this host loads " + std::to_string(platform.bits) + "-bit " +
                                     platform.format + " modules for " + platform.machineName);

    ModuleFile file;
    if (!ReadModuleFile(path, &file, &error)) return Problem(log, "resources", error);
    // Comes before the exports, which are judged against the entry point named in the property
    // list.
    const PropertyList properties = CheckPropertyList(file, path, log);
    CheckExports(image, properties, log);
    // The inner call runs first, so findings about unreadable resources come before those about
    // their texts.
    const size_t keys = CheckKeyedTexts(ReadEveryResource(file, path, log), log);
    log.Note(std::to_string(file.resources.All().size()) + " resources, " + std::to_string(keys) + " keyed texts");
}

}  // namespace vx::validate
