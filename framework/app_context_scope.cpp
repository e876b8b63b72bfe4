/*
 * Enters and leaves the host's application context with a stack object, through the global context
 * suite.
 */
#include "framework/app_context_scope.h"

#include "framework/suite_tables.h"

AppContextScope::AppContextScope(VxPluginRef pluginRef) noexcept : context(0) {
    if (gContextSuite != nullptr) gContextSuite->EnterAppContext(pluginRef, &context);
}

AppContextScope::~AppContextScope() {
    if (gContextSuite != nullptr) gContextSuite->LeaveAppContext(context);
}
