/*
 * Opens the module, starts it and fetches its menu choices, in that order, and returns at the
 * first step that fails.
 */
#include "validate/started_module.h"

namespace vx::validate {

bool StartForMenuChoices(ModuleHarness &h, const CheckSettings &settings, CheckLog &log, const std::string &task,
                         std::vector<MenuChoice> *choices) {
    std::string error;
    if (!h.Open(settings.modulePath, &error)) {
        log.Report({"opening the module", "", error, ""});
        return false;
    }
    // Any nonzero code counts as a failed start; the finding does not carry the code itself.
    if (h.session().Startup() != 0) {
        log.Report({"Startup", "", "the module does not start", ""});
        return false;
    }
    *choices = h.MenuChoices();
    if (choices->empty()) {
        log.Note("the module adds no menu item for a live effect; nothing to " + task);
        return false;
    }
    return true;
}

}  // namespace vx::validate
