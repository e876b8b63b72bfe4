#include "dialog/shape_options_dialog.h"

#include "effect/parameter_fields.h"
#include "framework/suite_tables.h"

namespace {

constexpr int32_t kFieldPrecision = 4;

// Work in a size field selects that field's sizing mode. The two radio buttons head separate
// clusters, so the manager does not keep them exclusive; the dialog does.
void SelectSizingModeOf(KivaDialogRef dialog, bool absolute) {
    ItemHandle(gKivaDialogSuite->FindItem(dialog, kShapeOptionsAbsoluteRadio)).SetChecked(absolute);
    ItemHandle(gKivaDialogSuite->FindItem(dialog, kShapeOptionsRelativeRadio)).SetChecked(!absolute);
}

bool IsAbsoluteSizeField(int32_t id) { return id == kShapeOptionsWidthField || id == kShapeOptionsHeightField; }
bool IsExtraSizeField(int32_t id) { return id == kShapeOptionsExtraWidthField || id == kShapeOptionsExtraHeightField; }

}  // namespace

ShapeOptionsDialog::ShapeOptionsDialog(VxPluginRef pluginRef, ShapeParams *params, VxEditParametersMessage *message)
    : params(params), saved(*params), message(message), pluginRef(pluginRef) {
    // A missing preference reads as false; the read's own code tells nothing more.
    VxBool stored = 0;
    gPreferenceSuite->GetBooleanPreference(kShapeOptionsPreferencePrefix, kShapeOptionsPreviewPreference, &stored);
    preview = (AllowsPreview() && stored != 0) ? 1 : 0;
    const int32_t ended = ShowModal(pluginRef, "", kShapeOptionsLayoutId, 0, 0);
    TakeTheEnd(ended);
}

// The manager's answer has the last word on how the dialog ended: only OK ends it as OK. A
// dialog that never opened (the manager refused it, or could not read its layout) showed the
// user nothing and answers the manager's code; Cancel stays Cancel even when its notification
// was lost on the way, and so does a dialog the host closed without either button.
void ShapeOptionsDialog::TakeTheEnd(int32_t ended) {
    if (!initialised) {
        const bool isACode = ended != 0 && ended != kShapeOptionsOK && ended != kShapeOptionsCancel;
        result = isACode ? ended : kVxErrNoMemory;
        return;
    }
    if (ended == kShapeOptionsOK) return;
    if (ended == kShapeOptionsCancel || result == 0) {
        *params = saved;
        result = kVxErrUserCancelled;
    }
}

ShapeOptionsDialog::~ShapeOptionsDialog() {
    gPreferenceSuite->PutBooleanPreference(kShapeOptionsPreferencePrefix, kShapeOptionsPreviewPreference,
                                           preview != 0 ? 1 : 0);
}

void ShapeOptionsDialog::SetUpSizeField(int32_t itemId, float ShapeParams::*member) {
    KivaItemRef field = ItemById(itemId).Ref();
    if (field == 0) {
        result = kVxErrNoMemory;
        return;
    }
    // Limits first, so that a stored value outside them is held within them by the field; they
    // are the limits ScaleAndClamp keeps.
    const ParameterField &limits = FieldOf(member);
    gKivaItemSuite->SetMinFloat(field, limits.lower);
    gKivaItemSuite->SetMaxFloat(field, limits.upper);
    gKivaItemSuite->SetFloat(field, params->*member);
    gKivaItemSuite->SetFieldUnits(field, kKivaUnitsDocumentLength);
    gKivaItemSuite->SetFieldPrecision(field, kFieldPrecision);
    gKivaItemSuite->SetEventMask(field, gKivaItemSuite->GetEventMask(field) | kKivaEventMaskKeyboard);
    gKivaItemSuite->SetItemTrackCallback(field, ShapeOptionsSizeFieldTracker);
}

void ShapeOptionsDialog::SelectSizingMode(bool absolute) { SelectSizingModeOf(dialogRef, absolute); }

VxErr ShapeOptionsDialog::OnInit() {
    initialised = true;
    result = BaseKivaDialog::OnInit();
    if (result != 0) return result;

    // A missing item makes the result '!MEM', and the remaining items are still set up.
    KivaItemRef popup = ItemById(kShapeOptionsShapePopup).Ref();
    KivaListRef list = popup != 0 ? gKivaItemSuite->GetItemList(popup) : 0;
    if (list == 0) {
        result = kVxErrNoMemory;
    } else {
        gKivaListSuite->LoadEntriesFromMenu(list, kShapeMenuId);
        // The menu lists the kinds in ShapeKind order, so the entry index is the kind.
        KivaEntryRef entry = gKivaListSuite->GetEntryByIndex(list, params->shape);
        if (entry != 0)
            gKivaEntrySuite->SelectEntry(entry, 1);
        else
            gKivaItemSuite->SetValueKnown(popup, 0);
    }

    const bool absolute = params->absolute == 1.0f;
    const bool relative = params->absolute == 0.0f;

    ItemHandle absoluteRadio = ItemById(kShapeOptionsAbsoluteRadio);
    if (absoluteRadio.IsNull()) result = kVxErrNoMemory;
    absoluteRadio.SetChecked(absolute);

    SetUpSizeField(kShapeOptionsWidthField, &ShapeParams::absWidth);
    if (absolute) ItemById(kShapeOptionsWidthField).SetFocused(true);
    SetUpSizeField(kShapeOptionsHeightField, &ShapeParams::absHeight);

    ItemHandle relativeRadio = ItemById(kShapeOptionsRelativeRadio);
    if (relativeRadio.IsNull()) result = kVxErrNoMemory;
    relativeRadio.SetChecked(relative);

    SetUpSizeField(kShapeOptionsExtraWidthField, &ShapeParams::relWidth);
    // A blended sizing mode (neither 0 nor 1) opens with both radio buttons off and the focus here.
    if (!absolute) ItemById(kShapeOptionsExtraWidthField).SetFocused(true);
    SetUpSizeField(kShapeOptionsExtraHeightField, &ShapeParams::relHeight);

    KivaItemRef cornerRadius = ItemById(kShapeOptionsCornerRadiusField).Ref();
    if (cornerRadius == 0) {
        result = kVxErrNoMemory;
    } else {
        gKivaItemSuite->SetFloat(cornerRadius, params->cornerRadius);
        gKivaItemSuite->SetFieldUnits(cornerRadius, kKivaUnitsDocumentLength);
        gKivaItemSuite->SetFieldPrecision(cornerRadius, kFieldPrecision);
        gKivaItemSuite->EnableItem(cornerRadius, UsesCornerRadius(params->shape) ? 1 : 0);
    }

    KivaItemRef previewBox = ItemById(kShapeOptionsPreviewCheckBox).Ref();
    if (previewBox == 0) {
        result = kVxErrNoMemory;
    } else {
        gKivaItemSuite->SetBoolean(previewBox, preview != 0 ? 1 : 0);
        if (!AllowsPreview()) gKivaItemSuite->ShowItem(previewBox, 0);
    }

    UpdatePreview();
    return result;
}

void ShapeOptionsDialog::OnNotify(KivaNotifierRef notifier) {
    // The manager's own handling first: a press on OK or Cancel ends the loop, and the items
    // stay alive for the rest of this handler.
    BaseKivaDialog::OnNotify(notifier);

    const bool userChanged = gKivaNotifierSuite->NotifierTypeIs(notifier, kKivaUserChangedNotifier) != 0;
    if (!userChanged && gKivaNotifierSuite->NotifierTypeIs(notifier, kKivaTextSelectionChangeNotifier) == 0) return;

    KivaItemRef item = gKivaNotifierSuite->GetNotifierItem(notifier);
    if (item != 0) {
        const int32_t id = gKivaItemSuite->GetItemId(item);
        if (id == kShapeOptionsOK) {
            ReadFields();
            return;
        }
        if (id == kShapeOptionsCancel) {
            *params = saved;
            result = kVxErrUserCancelled;
            return;
        }
        if (id == kShapeOptionsShapePopup) {
            KivaListRef list = gKivaItemSuite->GetItemList(item);
            KivaEntryRef selected = list != 0 ? gKivaListSuite->GetSelectedEntry(list) : 0;
            const int32_t index = selected != 0 ? gKivaEntrySuite->GetEntryIndex(selected) : -1;
            ItemById(kShapeOptionsCornerRadiusField).SetEnabled(UsesCornerRadius(index));
        } else if (id == kShapeOptionsAbsoluteRadio) {
            ItemById(kShapeOptionsRelativeRadio).SetChecked(ItemById(kShapeOptionsAbsoluteRadio).IsChecked() == 0);
            ItemById(kShapeOptionsWidthField).SetFocused(true);
        } else if (id == kShapeOptionsRelativeRadio) {
            ItemById(kShapeOptionsAbsoluteRadio).SetChecked(ItemById(kShapeOptionsRelativeRadio).IsChecked() == 0);
            ItemById(kShapeOptionsExtraWidthField).SetFocused(true);
        } else if (IsAbsoluteSizeField(id)) {
            SelectSizingMode(true);
        } else if (IsExtraSizeField(id)) {
            SelectSizingMode(false);
        }
    }

    if (userChanged) UpdatePreview();
}

void ShapeOptionsDialog::ReadFields() {
    KivaItemRef popup = ItemById(kShapeOptionsShapePopup).Ref();
    if (popup != 0) {
        KivaListRef list = gKivaItemSuite->GetItemList(popup);
        // A popup that opened with no value and was left alone keeps the stored kind: an index of
        // "no entry" is not a kind the record should take on.
        KivaEntryRef selected = list != 0 ? gKivaListSuite->GetSelectedEntry(list) : 0;
        if (selected != 0) params->shape = gKivaEntrySuite->GetEntryIndex(selected);
    }

    // With neither radio button on the blended mode stays; with both on, relative wins (read last).
    if (ItemById(kShapeOptionsAbsoluteRadio).IsChecked()) params->absolute = 1.0f;
    if (KivaItemRef field = ItemById(kShapeOptionsWidthField).Ref()) params->absWidth = gKivaItemSuite->GetFloat(field);
    if (KivaItemRef field = ItemById(kShapeOptionsHeightField).Ref()) params->absHeight = gKivaItemSuite->GetFloat(field);
    if (ItemById(kShapeOptionsRelativeRadio).IsChecked()) params->absolute = 0.0f;
    if (KivaItemRef field = ItemById(kShapeOptionsExtraWidthField).Ref()) params->relWidth = gKivaItemSuite->GetFloat(field);
    if (KivaItemRef field = ItemById(kShapeOptionsExtraHeightField).Ref())
        params->relHeight = gKivaItemSuite->GetFloat(field);
    if (KivaItemRef field = ItemById(kShapeOptionsCornerRadiusField).Ref())
        params->cornerRadius = gKivaItemSuite->GetFloat(field);
}

void ShapeOptionsDialog::UpdatePreview() {
    if (!AllowsPreview()) return;
    preview = ItemById(kShapeOptionsPreviewCheckBox).IsChecked() != 0 ? 1 : 0;
    if (preview == 0) return;
    ReadFields();
    // A preview that cannot be stored or applied is simply not shown; nothing is reported.
    if (params->WriteToDictionary(message->parameters, pluginRef) == 0)
        gLiveEffectSuite->ApplyParameterChange(message->context);
}

VxBool VXAPI ShapeOptionsSizeFieldTracker(KivaItemRef item, KivaTrackerRef tracker) {
    const uint32_t modifiers = gKivaTrackerSuite->GetTrackerModifiers(tracker);
    const int32_t action = gKivaTrackerSuite->GetTrackerAction(tracker);
    const VxBool handled = gKivaItemSuite->StandardItemTrack(item, tracker);
    // Typing in a field or committing its value selects the sizing mode the field belongs to.
    if (modifiers == kKivaModifierKeyboard || action == kKivaTrackerActionCommit) {
        const KivaDialogRef dialog = gKivaItemSuite->GetItemDialog(item);
        const int32_t id = gKivaItemSuite->GetItemId(item);
        if (IsAbsoluteSizeField(id))
            SelectSizingModeOf(dialog, true);
        else if (IsExtraSizeField(id))
            SelectSizingModeOf(dialog, false);
    }
    return handled;
}
