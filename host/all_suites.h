/* Every host interface header, for code that serves or tests them all. */
#ifndef VX_ALL_SUITES_H
#define VX_ALL_SUITES_H

#include "art_style_suite.h"
#include "art_suite.h"
#include "basic_suite.h"
#include "context_suite.h"
#include "dictionary_suite.h"
#include "host_init_suite.h"
#include "kiva_basic_suite.h"
#include "kiva_dialog_suite.h"
#include "kiva_entry_suite.h"
#include "kiva_item_suite.h"
#include "kiva_list_suite.h"
#include "kiva_notifier_suite.h"
#include "kiva_tracker_suite.h"
#include "live_effect_suite.h"
#include "menu_suite.h"
#include "message.h"
#include "notifier_suite.h"
#include "orb_access_suite.h"
#include "orb_plugins_suite.h"
#include "path_suite.h"
#include "preference_suite.h"
#include "runtime_suite.h"
#include "vx_abi.h"

#endif
