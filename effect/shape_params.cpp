#include "effect/shape_params.h"

#include "effect/parameter_fields.h"
#include "framework/suite_tables.h"
#include "host/kiva_basic_suite.h"

namespace {

constexpr int32_t kDisplayStringSize = 100;

bool IsMissingOrMistyped(VxErr code) { return code == kVxErrNoSuchKey || code == kVxErrWrongType; }

// The product is rounded to float before the limits are applied, so a value
// that rounds onto a limit is kept as it is.
float ScaledWithin(float value, float factor, float lower, float upper) {
    const float scaled = static_cast<float>(static_cast<double>(value) * factor);
    if (scaled < lower) return lower;
    if (scaled > upper) return upper;
    return scaled;
}

VxErr WriteField(const ShapeParams &params, VxDictionaryRef dictionary, const ParameterField &field) {
    const VxDictKey key = gDictionarySuite->KeyForName(field.key);
    if (field.integer != nullptr) return gDictionarySuite->WriteInteger(dictionary, key, params.*field.integer);
    return gDictionarySuite->WriteReal(dictionary, key, params.*field.real);
}

int32_t DisplayTextIndex(int32_t shape) {
    const ShapeKindRow *row = FindShapeKind(shape);
    return row != nullptr ? row->displayTextIndex : kShapeNameIndex;
}

}  // namespace

ShapeParams::ShapeParams(VxDictionaryRef dictionary) : ShapeParams() { ReadFromDictionary(dictionary); }

DictionaryReading ShapeParams::ReadFromDictionary(VxDictionaryRef dictionary) {
    DictionaryReading reading;
    if (dictionary == 0) return reading;
    for (size_t row = 0; row < kParameterFieldCount; ++row) {
        const ParameterField &field = kParameterFields[row];
        const VxDictKey key = gDictionarySuite->KeyForName(field.key);
        VxErr code;
        if (field.integer != nullptr) {
            int32_t value = 0;
            code = gDictionarySuite->ReadInteger(dictionary, key, &value);
            if (code == 0) this->*field.integer = value;
        } else {
            float value = 0.0f;
            code = gDictionarySuite->ReadReal(dictionary, key, &value);
            if (code == 0) this->*field.real = value;
        }
        if (code == 0)
            reading.storedFields |= 1u << row;
        else if (reading.error == 0 && !IsMissingOrMistyped(code)) {
            reading.error = code;
            reading.errorRow = row;
        }
    }
    return reading;
}

VxErr ShapeParams::WriteToDictionary(VxDictionaryRef dictionary, VxPluginRef plugin, size_t *written) const {
    if (written != nullptr) *written = 0;
    for (const ParameterField &field : kParameterFields) {
        if (const VxErr error = WriteField(*this, dictionary, field)) return error;
        if (written != nullptr) ++*written;
    }
    // A failed lookup leaves the name empty; the entry is still written.
    char displayString[kDisplayStringSize] = "";
    gKivaBasicSuite->GetIndexedString(plugin, kShapeStringList, DisplayTextIndex(shape), displayString,
                                      kDisplayStringSize);
    displayString[kDisplayStringSize - 1] = '\0';
    return gDictionarySuite->WriteString(dictionary, gDictionarySuite->KeyForName(kDisplayStringKey), displayString);
}

VxErr ShapeParams::RestoreEntries(VxDictionaryRef dictionary, const DictionaryReading &reading, size_t count) const {
    VxErr first = 0;
    for (size_t row = 0; row < count && row < kParameterFieldCount; ++row) {
        const ParameterField &field = kParameterFields[row];
        const VxErr code = reading.Stored(row)
                               ? WriteField(*this, dictionary, field)
                               : gDictionarySuite->DeleteEntry(dictionary, gDictionarySuite->KeyForName(field.key));
        if (first == 0) first = code;
    }
    return first;
}

bool ShapeParams::ScaleAndClamp(float factor) {
    if (factor == 1.0f) return false;
    // Only a kind that draws its radius scales it; other kinds keep it as the user left it.
    const bool cornersRounded = UsesCornerRadius(shape);
    for (const ParameterField &field : kParameterFields) {
        const bool scales = field.scaling == FieldScaling::Always ||
                            (field.scaling == FieldScaling::WithCornerRadius && cornersRounded);
        if (scales) this->*field.real = ScaledWithin(this->*field.real, factor, field.lower, field.upper);
    }
    return true;
}

// Used by Edit Parameters: a new instance takes its kind from the menu item it was invoked through.
// The items are compared in the order of their texts in string list 16000 (Rectangle, Ellipse,
// Rounded Rectangle); the first match wins.
void ShapeParams::SetShapeFromContext(VxParameterContext context,
                                      const VxMenuItemRef (&menuItems)[kShapeKindCount]) {
    // 0 is no menu item: it must not match an item that was never registered.
    const VxMenuItemRef item = gLiveEffectSuite->MenuItemOfContext(context);
    if (item == 0) return;
    const ShapeKindRow *match = nullptr;
    for (const ShapeKindRow &row : kShapeKinds)
        if (menuItems[row.kind] == item && (match == nullptr || row.menuTextIndex < match->menuTextIndex))
            match = &row;
    if (match != nullptr) shape = match->kind;
}

void ShapeParams::Interpolate(const ShapeParams &other, float t) {
    const double k = 1.0 - static_cast<double>(t);
    auto blend = [k](float a, float b) {
        return static_cast<float>(static_cast<double>(a) - (static_cast<double>(a) - b) * k);
    };
    // When exactly one side draws corners the result does, with its radius running
    // to 0 towards the side that has none; two other kinds keep this record's kind.
    const bool sameKind = shape == other.shape;
    const bool roundsHere = UsesCornerRadius(shape);
    const bool roundsThere = UsesCornerRadius(other.shape);
    for (const ParameterField &field : kParameterFields) {
        if (field.blending == FieldBlending::Linear) {
            this->*field.real = blend(this->*field.real, other.*field.real);
        } else if (field.blending == FieldBlending::CornerRadius) {
            float &radius = this->*field.real;
            if (sameKind || roundsHere == roundsThere)
                radius = blend(radius, other.*field.real);
            else if (roundsHere)
                radius = blend(radius, 0.0f);
            else
                radius = blend(0.0f, other.*field.real);
        }
    }
    if (!sameKind && !roundsHere && roundsThere) shape = other.shape;
}

void ShapeParams::MakeSizesZero() {
    for (const ParameterField &field : kParameterFields)
        if (field.zeroedOnMissingSide) this->*field.real = 0.0f;
}
