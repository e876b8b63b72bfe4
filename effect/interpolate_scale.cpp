#include "effect/formix_plugin.h"

VxErr FormixPlugin::InterpolateParameters(void *message) { return Plugin::InterpolateParameters(message); }
VxErr FormixPlugin::ScaleParameters(void *message) { return Plugin::ScaleParameters(message); }
