// A Plugin that records which of its operations ran, and answers with a
// code the test chooses, so that dispatch can be checked operation by operation.
#pragma once

#include <string>
#include <vector>

#include "framework/plugin.h"

// Replaces the work of every overridden operation with an entry in one shared list, so a test can
// read back which operations a dispatch reached and in what order. The overrides that go through
// Record return the one answer the test has set; ApplicationStarted and Purge have answers of
// their own, and AcquireOptionalSuites returns a fixed 0. Answers are read at the moment of the
// call, so they must be set before dispatching. Nothing here empties the list, so a second
// dispatch adds to the entries of the first.
class RecordingPlugin : public Plugin {
public:
    // Each recorder hands the same 7 to the base, so two recorders cannot be told apart by that
    // value.
    RecordingPlugin() : Plugin(7) {}

    std::vector<std::string> calls;
    VxErr answer = 0;                  // what every recorded message operation returns
    // Kept apart from answer so that a test can let startup succeed while a later message
    // operation fails, or the reverse.
    VxErr applicationStartedAnswer = 0;
    bool purgeAnswer = false;

    // The entry is added before the answer is returned, so a failing operation is listed too. With
    // answer set to 5, a call to MenuGo leaves "MenuGo" at the end of calls and returns 5.
    VxErr Record(const char *operation) {
        calls.push_back(operation);
        return answer;
    }

    VxErr ApplicationStarted() override {
        calls.push_back("ApplicationStarted");
        return applicationStartedAnswer;
    }
    // The void * argument is ignored by the overrides from here on, so a null message does no harm
    // in them. The names are typed by hand and must match their methods; an operation without an
    // override here would run the base code and leave no entry.
    VxErr UnloadPlugin(void *) override { return Record("UnloadPlugin"); }
    VxErr ReloadPlugin(void *) override { return Record("ReloadPlugin"); }
    VxErr PropertiesAcquire(void *) override { return Record("PropertiesAcquire"); }
    VxErr PropertiesRelease(void *) override { return Record("PropertiesRelease"); }
    VxErr About(void *) override { return Record("About"); }
    // Answers with a bool, so it cannot share answer: any nonzero code would turn into true.
    bool Purge() override {
        calls.push_back("Purge");
        return purgeAnswer;
    }
    // Returns 0 whatever answer holds, so a failing code chosen for a message operation does not
    // make this step fail as well. It still adds an entry, which a test comparing the whole list
    // has to expect.
    VxErr AcquireOptionalSuites() override {
        calls.push_back("AcquireOptionalSuites");
        return 0;
    }
    VxErr Notify(void *) override { return Record("Notify"); }
    VxErr DoAction(void *) override { return Record("DoAction"); }
    VxErr MenuGo(void *) override { return Record("MenuGo"); }
    VxErr MenuUpdate(void *) override { return Record("MenuUpdate"); }
    VxErr FilterGetParameters(void *) override { return Record("FilterGetParameters"); }
    VxErr FilterGo(void *) override { return Record("FilterGo"); }
    VxErr PluginGroupNotifyEdits(void *) override { return Record("PluginGroupNotifyEdits"); }
    VxErr PluginGroupUpdate(void *) override { return Record("PluginGroupUpdate"); }
    VxErr FileFormatGetParameters(void *) override { return Record("FileFormatGetParameters"); }
    VxErr FileFormatGo(void *) override { return Record("FileFormatGo"); }
    VxErr FileFormatCheck(void *) override { return Record("FileFormatCheck"); }
    VxErr FileFormatUpdate(void *) override { return Record("FileFormatUpdate"); }
    VxErr FileFormatDoAction(void *) override { return Record("FileFormatDoAction"); }
    VxErr ToolEditOptions(void *) override { return Record("ToolEditOptions"); }
    VxErr ToolTrackCursor(void *) override { return Record("ToolTrackCursor"); }
    VxErr ToolMouseDown(void *) override { return Record("ToolMouseDown"); }
    VxErr ToolMouseDrag(void *) override { return Record("ToolMouseDrag"); }
    VxErr ToolMouseUp(void *) override { return Record("ToolMouseUp"); }
    VxErr ToolSelect(void *) override { return Record("ToolSelect"); }
    VxErr ToolDeselect(void *) override { return Record("ToolDeselect"); }
    VxErr ToolReselect(void *) override { return Record("ToolReselect"); }
    VxErr ToolDecreaseDiameter(void *) override { return Record("ToolDecreaseDiameter"); }
    VxErr ToolIncreaseDiameter(void *) override { return Record("ToolIncreaseDiameter"); }
    VxErr EditParameters(void *) override { return Record("EditParameters"); }
    VxErr GoLive(void *) override { return Record("GoLive"); }
    VxErr InterpolateParameters(void *) override { return Record("InterpolateParameters"); }
    VxErr GetConversionParameters(void *) override { return Record("GetConversionParameters"); }
    VxErr InputType(void *) override { return Record("InputType"); }
    VxErr ConvertColorSpace(void *) override { return Record("ConvertColorSpace"); }
    VxErr ScaleParameters(void *) override { return Record("ScaleParameters"); }
    VxErr AdjustColors(void *) override { return Record("AdjustColors"); }
    VxErr HandleMerge(void *) override { return Record("HandleMerge"); }
    VxErr TimerGo(void *) override { return Record("TimerGo"); }
    VxErr ClipboardGo(void *) override { return Record("ClipboardGo"); }
    VxErr ClipboardCanCopy(void *) override { return Record("ClipboardCanCopy"); }
    VxErr ClipboardClone(void *) override { return Record("ClipboardClone"); }
    VxErr ClipboardDispose(void *) override { return Record("ClipboardDispose"); }
    VxErr WorkspaceWrite(void *) override { return Record("WorkspaceWrite"); }
    VxErr WorkspaceRestore(void *) override { return Record("WorkspaceRestore"); }
    VxErr WorkspaceDefault(void *) override { return Record("WorkspaceDefault"); }
    VxErr PaletteCreateSelector(void *) override { return Record("PaletteCreateSelector"); }
    VxErr ControlPaletteCreateGroup(void *) override { return Record("ControlPaletteCreateGroup"); }
    VxErr ControlPaletteGroupVisibility(void *) override { return Record("ControlPaletteGroupVisibility"); }
    VxErr ControlPaletteSubGroupVisibility(void *) override { return Record("ControlPaletteSubGroupVisibility"); }
    VxErr ControlPaletteDoAction(void *) override { return Record("ControlPaletteDoAction"); }
};
