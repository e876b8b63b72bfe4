/*
 * Holds the protocol of calls as one constant table, built on first use and shared by everyone who
 * asks for it. Each row joins a caller with one selector, and a caller takes several rows when it
 * has several selectors, so the caller alone does not identify a request.
 */
#include "validate/host_pairs.h"

#include "host/message.h"

namespace vx::validate {

// Every call yields the same vector, which lives until static objects are destroyed at exit, so
// callers may keep the reference or pointers to its rows. The first call initialises the table
// once even when several threads arrive together.
const std::vector<HostPair> &HostPairs() {
    // A row stores two pointers, not copies of the text. Code that matches a request built
    // elsewhere has to compare characters, since equal strings may have different addresses. A new
    // selector needs its own row, placed beside the others of its caller, because readers see just
    // the rows listed and in the order they are listed.
    static const std::vector<HostPair> pairs = {
        {kVxCallerOrbAccess, kVxSelectorUnload},
        {kVxCallerOrbAccess, kVxSelectorReload},
        {kVxCallerOrbInterface, kVxSelectorAbout},
        {kVxCallerOrbCache, kVxSelectorPurge},
        {kVxCallerOrbProperties, kVxSelectorPropertiesAcquire},
        {kVxCallerOrbProperties, kVxSelectorPropertiesRelease},
        {kVxCallerNotifier, kVxSelectorNotify},
        {kVxCallerActionManager, kVxSelectorDoAction},
        {kVxCallerMenu, kVxSelectorMenuGo},
        {kVxCallerMenu, kVxSelectorMenuUpdate},
        {kVxCallerFilter, kVxSelectorFilterGetParameters},
        {kVxCallerFilter, kVxSelectorFilterGo},
        {kVxCallerPluginGroup, kVxSelectorPluginGroupNotifyEdits},
        {kVxCallerPluginGroup, kVxSelectorPluginGroupUpdate},
        {kVxCallerFileFormat, kVxSelectorFileFormatGetParameters},
        {kVxCallerFileFormat, kVxSelectorFileFormatGo},
        {kVxCallerFileFormat, kVxSelectorFileFormatCheck},
        {kVxCallerFileFormat, kVxSelectorFileFormatUpdate},
        {kVxCallerFileFormat, kVxSelectorFileFormatDoAction},
        {kVxCallerTool, kVxSelectorToolEditOptions},
        {kVxCallerTool, kVxSelectorToolTrackCursor},
        {kVxCallerTool, kVxSelectorToolMouseDown},
        {kVxCallerTool, kVxSelectorToolMouseDrag},
        {kVxCallerTool, kVxSelectorToolMouseUp},
        {kVxCallerTool, kVxSelectorToolSelect},
        {kVxCallerTool, kVxSelectorToolDeselect},
        {kVxCallerTool, kVxSelectorToolReselect},
        {kVxCallerTool, kVxSelectorToolDecreaseDiameter},
        {kVxCallerTool, kVxSelectorToolIncreaseDiameter},
        {kVxCallerLiveEffect, kVxSelectorEditParameters},
        {kVxCallerLiveEffect, kVxSelectorGoLive},
        {kVxCallerLiveEffect, kVxSelectorInterpolateParameters},
        {kVxCallerLiveEffect, kVxSelectorGetConversionParameters},
        {kVxCallerLiveEffect, kVxSelectorInputType},
        {kVxCallerLiveEffect, kVxSelectorScaleParameters},
        {kVxCallerLiveEffect, kVxSelectorConvertColorSpace},
        {kVxCallerLiveEffect, kVxSelectorAdjustColors},
        {kVxCallerLiveEffect, kVxSelectorHandleMerge},
        {kVxCallerTimer, kVxSelectorTimerGo},
        {kVxCallerClipboard, kVxSelectorClipboardGo},
        {kVxCallerClipboard, kVxSelectorClipboardCanCopy},
        {kVxCallerClipboard, kVxSelectorClipboardClone},
        {kVxCallerClipboard, kVxSelectorClipboardDispose},
        {kVxCallerWorkspaceManager, kVxSelectorWorkspaceWrite},
        {kVxCallerWorkspaceManager, kVxSelectorWorkspaceRestore},
        {kVxCallerWorkspaceManager, kVxSelectorWorkspaceDefault},
        {kVxCallerPaletteOrganizer, kVxSelectorPaletteCreateSelector},
        {kVxCallerControlPalette, kVxSelectorControlPaletteCreateGroup},
        {kVxCallerControlPalette, kVxSelectorControlPaletteGroupVisibility},
        {kVxCallerControlPalette, kVxSelectorControlPaletteSubGroupVisibility},
        {kVxCallerControlPalette, kVxSelectorControlPaletteDoAction},
    };
    return pairs;
}

}  // namespace vx::validate
