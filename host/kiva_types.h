/* References and callbacks of the host's dialog manager. */
#ifndef VX_KIVA_TYPES_H
#define VX_KIVA_TYPES_H

#include "vx_abi.h"

typedef VxRef KivaDialogRef;
typedef VxRef KivaItemRef;
typedef VxRef KivaListRef;
typedef VxRef KivaEntryRef;
typedef VxRef KivaNotifierRef;
typedef VxRef KivaTrackerRef;
typedef VxRef KivaDrawerRef;

#define kKivaUserChangedNotifier "Kiva User Changed Notifier"
#define kKivaTextSelectionChangeNotifier "Kiva Text Selection Change Notification"

/* Item ids that end a modal loop through StandardNotify. */
#define kKivaOKItem 1
#define kKivaCancelItem 2

/* Field units: document length units (points). */
#define kKivaUnitsDocumentLength 101
/* Tracker action: the field's value was committed (Return, Tab or focus loss). */
#define kKivaTrackerActionCommit 2
/* Tracker modifier: the change came from the keyboard (typing, arrow keys). */
#define kKivaModifierKeyboard 0x400
/* Event mask flag: the item's track callback also sees keyboard events. */
#define kKivaEventMaskKeyboard 0x400

/* Called once while the manager creates the dialog; a nonzero result ends the dialog. */
typedef VxErr(VXAPI *KivaInitProc)(KivaDialogRef dialog);
typedef void(VXAPI *KivaDrawProc)(KivaDialogRef dialog, KivaDrawerRef drawer);
/* Returns nonzero when the event was handled. */
typedef VxBool(VXAPI *KivaTrackProc)(KivaDialogRef dialog, KivaTrackerRef tracker);
typedef VxBool(VXAPI *KivaItemTrackProc)(KivaItemRef item, KivaTrackerRef tracker);
typedef void(VXAPI *KivaNotifyProc)(KivaDialogRef dialog, KivaNotifierRef notifier);
/* Called while the manager destroys the dialog, before its items go. */
typedef void(VXAPI *KivaDestroyProc)(KivaDialogRef dialog);

#endif
