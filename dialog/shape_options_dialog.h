// ShapeOptionsDialog: the modal "Shape Options" dialog that edits the
// ShapeParams of one effect instance, with an optional live preview.
// Constructing the object runs the whole dialog; afterwards result says how
// it ended and the caller's record holds the outcome.
#pragma once

#include <cstdint>

#include "dialog/base_kiva_dialog.h"
#include "effect/shape_params.h"
#include "host/message.h"

// Item ids of layout 16000.
enum ShapeOptionsItem : int32_t {
    kShapeOptionsOK = 1,
    kShapeOptionsCancel = 2,
    kShapeOptionsShapePopup = 4,
    kShapeOptionsAbsoluteRadio = 5,
    kShapeOptionsWidthField = 7,
    kShapeOptionsHeightField = 9,
    kShapeOptionsRelativeRadio = 11,
    kShapeOptionsExtraWidthField = 13,
    kShapeOptionsExtraHeightField = 15,
    kShapeOptionsCornerRadiusField = 18,
    kShapeOptionsPreviewCheckBox = 20,
};

constexpr int32_t kShapeOptionsLayoutId = 16000;
constexpr int32_t kShapeMenuId = 16000;
constexpr const char *kShapeOptionsPreferencePrefix = "FormixOptions";
constexpr const char *kShapeOptionsPreviewPreference = "PreviewChanges";

class ShapeOptionsDialog : public BaseKivaDialog {
public:
    // Reads the Preview preference and runs the dialog on *params to its end.
    ShapeOptionsDialog(VxPluginRef pluginRef, ShapeParams *params, VxEditParametersMessage *message);
    // Stores the Preview preference.
    ~ShapeOptionsDialog() override;

    VxErr OnInit() override;
    void OnNotify(KivaNotifierRef notifier) override;

    // Items into the caller's record; items the dialog lacks leave their fields alone.
    void ReadFields();
    // With Preview on, stores the record and asks the host to update the instance.
    void UpdatePreview();

    ShapeParams *params;
    ShapeParams saved;                 // the record at construction, restored by Cancel
    VxEditParametersMessage *message;
    // 0 after OK, 'STOP' after Cancel, '!MEM' for a missing item, the manager's code when the
    // dialog never opened.
    VxErr result = 0;
    uint8_t preview = 0;               // the Preview check box

private:
    // After the modal run: what the manager says ended it decides OK, Cancel or failure.
    void TakeTheEnd(int32_t ended);

    VxPluginRef pluginRef;             // whose strings name the kind in a preview's record
    bool initialised = false;          // OnInit ran: the dialog was shown
    bool AllowsPreview() const { return message != nullptr && message->allowPreview != 0; }
    // Limits, value, units, precision, keyboard events and the tracker of the size field of member.
    void SetUpSizeField(int32_t itemId, float ShapeParams::*member);
    // Both radio buttons at once, for work in a size field of one sizing mode.
    void SelectSizingMode(bool absolute);
};

// The track callback of the four size fields: working in one selects its sizing mode.
VxBool VXAPI ShapeOptionsSizeFieldTracker(KivaItemRef item, KivaTrackerRef tracker);
