/* Messages that the host passes to the module's entry point, and the
 * caller/selector pairs that send them.
 *
 * Every message starts with VxMessageHeader. The fields after it depend on
 * the caller and selector. On 32-bit targets the layouts are exact and
 * checked below; on 64-bit builds pointer fields are pointer-sized and the
 * rest keeps its width and order.
 *
 * Callers and selectors are zero-terminated 8-bit strings matched by exact
 * equality. Both sides use the constants below, never their own literals:
 * the spellings are the host's, including its "Woskspace". One selector
 * text may serve several callers ("VX Go"); each caller has its own name
 * for it. */
#ifndef VX_MESSAGE_H
#define VX_MESSAGE_H

#include <stddef.h>

#include "vx_abi.h"

struct VxBasicSuite;

typedef struct VxMessageHeader {
    uint32_t reserved;                 /* not used by the module */
    VxPluginRef plugin;                /* this plug-in, passed back in host calls */
    void *globals;                     /* kept by the host between calls; the module's object */
    struct VxBasicSuite *basic;        /* the host's basic suite */
} VxMessageHeader;

/* Pairs whose message is the header alone (as far as the module reads it). */
#define kVxCallerOrbInterface "Orb Interface"
#define kVxSelectorStartup "Startup"        /* the module creates its object */
#define kVxSelectorShutdown "Shutdown"      /* the module destroys its object */
#define kVxSelectorAbout "About"

#define kVxCallerOrbAccess "Orb Access"
#define kVxSelectorUnload "Unload"          /* the code is unmapped after the answer */
#define kVxSelectorReload "Reload"          /* the first call into freshly mapped code */

#define kVxCallerOrbCache "Orb Cache"
#define kVxSelectorPurge "Plug-in Purge"

#define kVxCallerOrbProperties "Orb Properties"
#define kVxSelectorPropertiesAcquire "Acquire"
#define kVxSelectorPropertiesRelease "Release"

#define kVxCallerActionManager "Action Manager"
#define kVxSelectorDoAction "Do Action"

#define kVxCallerMenu "VX Menu"
#define kVxSelectorMenuGo "VX Go"
#define kVxSelectorMenuUpdate "VX Update"

#define kVxCallerFilter "VX Filter"
#define kVxSelectorFilterGetParameters "VX Get Parameters"
#define kVxSelectorFilterGo "VX Go"

#define kVxCallerPluginGroup "VX Plugin Group"
#define kVxSelectorPluginGroupNotifyEdits "VX Notify Edits"
#define kVxSelectorPluginGroupUpdate "VX Update"

#define kVxCallerFileFormat "VX File Format"
#define kVxSelectorFileFormatGetParameters "VX Get Parameters"
#define kVxSelectorFileFormatGo "VX Go"
#define kVxSelectorFileFormatCheck "VX Check"
#define kVxSelectorFileFormatUpdate "VX Update VX140"
#define kVxSelectorFileFormatDoAction "Do Action"

#define kVxCallerTool "VX Tool"
#define kVxSelectorToolEditOptions "VX Edit Options"
#define kVxSelectorToolTrackCursor "VX Track Cursor"
#define kVxSelectorToolMouseDown "VX Mouse Down"
#define kVxSelectorToolMouseDrag "VX Mouse Drag"
#define kVxSelectorToolMouseUp "VX Mouse Up"
#define kVxSelectorToolSelect "VX Select"
#define kVxSelectorToolDeselect "VX Deselect"
#define kVxSelectorToolReselect "VX Reselect"
#define kVxSelectorToolDecreaseDiameter "VX Decrease Diameter"
#define kVxSelectorToolIncreaseDiameter "VX Increase Diameter"

#define kVxCallerTimer "VX Timer"
#define kVxSelectorTimerGo "VX Go"

#define kVxCallerClipboard "VX Clipboard"
#define kVxSelectorClipboardGo "VX Go"
#define kVxSelectorClipboardCanCopy "VX Can Copy"
#define kVxSelectorClipboardClone "VX Clone"
#define kVxSelectorClipboardDispose "VX Dispose"

#define kVxCallerWorkspaceManager "Workspace Manager"
#define kVxSelectorWorkspaceWrite "Write Woskspace"
#define kVxSelectorWorkspaceRestore "Restore Woskspace"
#define kVxSelectorWorkspaceDefault "Default Woskspace"

#define kVxCallerPaletteOrganizer "Palette organizer caller"
#define kVxSelectorPaletteCreateSelector "Create palette selector"

#define kVxCallerControlPalette "Control Palette"
#define kVxSelectorControlPaletteCreateGroup "VX Control Palette Create ControlGroup"
#define kVxSelectorControlPaletteGroupVisibility "VX Control Palette Group Visibility"
#define kVxSelectorControlPaletteSubGroupVisibility "VX Control Palette SubGroup Visibility"
#define kVxSelectorControlPaletteDoAction "VX Control Palette Do Action"

/* Live-effect pairs without a message of their own below. */
#define kVxCallerLiveEffect "VX Live Effect"
#define kVxSelectorGetConversionParameters "VX Live Effect Get Conversion Parameters"
#define kVxSelectorInputType "VX Live Effect Input Type"
#define kVxSelectorConvertColorSpace "VX Live Effect Convert Color Space"
#define kVxSelectorAdjustColors "VX Live Effect Adjust Colors"
#define kVxSelectorHandleMerge "VX Live Effect Handle Merge"

/* kVxCallerNotifier / any selector; the module answers kVxSelectorNotify. */
#define kVxCallerNotifier "VX Notifier"
#define kVxSelectorNotify "VX Notify"
typedef struct VxNotifierMessage {
    VxMessageHeader d;
    VxNotifierRef notifier;            /* the registration this message belongs to */
    const char *type;                  /* zero-terminated notifier type name */
} VxNotifierMessage;

/* kVxCallerLiveEffect / kVxSelectorGoLive. */
#define kVxSelectorGoLive "VX Live Effect Go Live"
typedef struct VxGoLiveMessage {
    VxMessageHeader d;
    VxRef effect;                      /* the live effect; not used by the module */
    VxRef parameters;                  /* the instance's parameter dictionary */
    VxRef instanceInfo;                /* a second dictionary of the instance */
    VxRef art;                         /* in: the input artwork; out: its replacement */
} VxGoLiveMessage;

/* kVxCallerLiveEffect / kVxSelectorEditParameters. */
#define kVxSelectorEditParameters "VX Live Effect Edit Parameters"
typedef struct VxEditParametersMessage {
    VxMessageHeader d;
    VxRef effect;                      /* not used by the module */
    VxRef parameters;                  /* the instance's parameter dictionary */
    VxRef context;                     /* the parameter context */
    VxBool allowPreview;               /* nonzero when the host can preview this edit */
} VxEditParametersMessage;

/* kVxCallerLiveEffect / kVxSelectorInterpolateParameters. */
#define kVxSelectorInterpolateParameters "VX Live Effect Interpolate Parameters"
typedef struct VxInterpolateParametersMessage {
    VxMessageHeader d;
    VxRef effect;                      /* not used by the module */
    VxRef firstParameters;             /* may be 0 */
    VxRef secondParameters;            /* may be 0 */
    VxRef outputParameters;            /* receives the blend */
    float fraction;                    /* weight of the first record */
} VxInterpolateParametersMessage;

/* kVxCallerLiveEffect / kVxSelectorScaleParameters. */
#define kVxSelectorScaleParameters "VX Live Effect Scale Parameters"
typedef struct VxScaleParametersMessage {
    VxMessageHeader d;
    VxRef effect;                      /* not used by the module */
    VxRef parameters;                  /* read and written in place */
    float scaleFactor;
    VxBool changed;                    /* written by the module */
} VxScaleParametersMessage;

#if UINTPTR_MAX == 0xFFFFFFFFu
VX_STATIC_ASSERT(sizeof(VxMessageHeader) == 16, "message header is 16 bytes");
VX_STATIC_ASSERT(offsetof(VxMessageHeader, plugin) == 4, "plug-in reference at 4");
VX_STATIC_ASSERT(offsetof(VxMessageHeader, globals) == 8, "globals slot at 8");
VX_STATIC_ASSERT(offsetof(VxMessageHeader, basic) == 12, "basic suite at 12");
VX_STATIC_ASSERT(offsetof(VxNotifierMessage, notifier) == 16, "notifier at 16");
VX_STATIC_ASSERT(offsetof(VxNotifierMessage, type) == 20, "notifier type at 20");
VX_STATIC_ASSERT(sizeof(VxNotifierMessage) == 24, "notifier message is 24 bytes");
VX_STATIC_ASSERT(offsetof(VxGoLiveMessage, effect) == 16, "go live effect at 16");
VX_STATIC_ASSERT(sizeof(VxGoLiveMessage) == 32, "go live message is 32 bytes");
VX_STATIC_ASSERT(offsetof(VxEditParametersMessage, effect) == 16, "edit effect at 16");
VX_STATIC_ASSERT(sizeof(VxEditParametersMessage) == 32, "edit parameters message is 32 bytes");
VX_STATIC_ASSERT(offsetof(VxInterpolateParametersMessage, effect) == 16, "interpolate effect at 16");
VX_STATIC_ASSERT(sizeof(VxInterpolateParametersMessage) == 36, "interpolate message is 36 bytes");
VX_STATIC_ASSERT(offsetof(VxScaleParametersMessage, effect) == 16, "scale effect at 16");
VX_STATIC_ASSERT(sizeof(VxScaleParametersMessage) == 32, "scale message is 32 bytes");
VX_STATIC_ASSERT(offsetof(VxGoLiveMessage, parameters) == 20, "go live parameters at 20");
VX_STATIC_ASSERT(offsetof(VxGoLiveMessage, instanceInfo) == 24, "go live instance info at 24");
VX_STATIC_ASSERT(offsetof(VxGoLiveMessage, art) == 28, "go live art at 28");
VX_STATIC_ASSERT(offsetof(VxEditParametersMessage, parameters) == 20, "edit parameters at 20");
VX_STATIC_ASSERT(offsetof(VxEditParametersMessage, context) == 24, "edit context at 24");
VX_STATIC_ASSERT(offsetof(VxEditParametersMessage, allowPreview) == 28, "edit allowPreview at 28");
VX_STATIC_ASSERT(offsetof(VxInterpolateParametersMessage, firstParameters) == 20, "first at 20");
VX_STATIC_ASSERT(offsetof(VxInterpolateParametersMessage, secondParameters) == 24, "second at 24");
VX_STATIC_ASSERT(offsetof(VxInterpolateParametersMessage, outputParameters) == 28, "output at 28");
VX_STATIC_ASSERT(offsetof(VxInterpolateParametersMessage, fraction) == 32, "fraction at 32");
VX_STATIC_ASSERT(offsetof(VxScaleParametersMessage, parameters) == 20, "scale parameters at 20");
VX_STATIC_ASSERT(offsetof(VxScaleParametersMessage, scaleFactor) == 24, "scale factor at 24");
VX_STATIC_ASSERT(offsetof(VxScaleParametersMessage, changed) == 28, "changed at 28");
#endif

/* The module's one export. caller and selector are zero-terminated and
 * matched exactly; the result goes back to the host. */
typedef VxErr(VXAPI *VxPluginEntry)(const char *caller, const char *selector, void *message);

#endif
