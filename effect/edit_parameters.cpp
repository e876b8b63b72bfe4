#include "dialog/shape_options_dialog.h"
#include "effect/formix_plugin.h"
#include "effect/shape_params.h"
#include "framework/suite_tables.h"

VxErr FormixPlugin::EditParameters(void *message) {
    auto *edit = static_cast<VxEditParametersMessage *>(message);

    // Every edit starts from the same defaults; the record made here is the only one changed.
    ShapeParams working = defaultParams != nullptr ? *defaultParams : ShapeParams();
    // The menu item picks the kind of a new instance; whatever the dictionary holds wins over it.
    working.SetShapeFromContext(edit->context, menuItems);
    working.ReadFromDictionary(edit->parameters);

    VxErr code = 0;
    {
        ShapeOptionsDialog dialog(pluginRef, &working, edit);
        if (dialog.result != 0) return dialog.result;
        code = working.WriteToDictionary(edit->parameters, pluginRef);
        if (code == 0) code = gLiveEffectSuite->ApplyParameterChange(edit->context);
    }  // the dialog's destruction stores the Preview preference
    return code;
}
