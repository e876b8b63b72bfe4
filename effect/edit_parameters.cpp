#include "effect/formix_plugin.h"

VxErr FormixPlugin::EditParameters(void *message) { return Plugin::EditParameters(message); }
