#include "effect/formix_plugin.h"

VxErr FormixPlugin::GoLive(void *message) { return Plugin::GoLive(message); }
