#include <cstdint>

#include "effect/effect_codes.h"
#include "effect/float_constants.h"
#include "effect/formix_plugin.h"
#include "effect/shape_params.h"
#include "framework/suite_tables.h"

namespace {

// t = 1 gives a, t = 0 gives b.
float Blend(float a, float b, float t) {
    const double da = a;
    return static_cast<float>(da - (da - b) * (1.0 - t));
}

// An input with nothing to measure becomes an empty group.
VxErr EmptyTheInput(VxArtRef *art, int16_t type) {
    if (type == kVxArtTypeGroup) {
        for (;;) {
            VxArtRef child = 0;
            VxErr error = gArtSuite->GetFirstChild(*art, &child);
            if (error != 0) return error;
            if (child == 0) return 0;
            error = gArtSuite->DisposeArt(child);
            if (error != 0) return error;
        }
    }
    VxArtRef group = 0;
    VxErr error = gArtSuite->NewArt(kVxArtTypeGroup, kVxPlaceBelow, *art, &group);
    if (error != 0) return error;
    error = gArtSuite->DisposeArt(*art);
    if (error != 0) {
        // The input stays; an empty group beside it would be stray artwork in the result.
        gArtSuite->DisposeArt(group);
        return error;
    }
    *art = group;
    return 0;
}

}  // namespace

VxErr FormixPlugin::GoLive(void *message) {
    auto *goLive = static_cast<VxGoLiveMessage *>(message);
    ShapeParams params;
    const DictionaryReading reading = params.ReadFromDictionary(goLive->parameters);
    // An instance whose kind was never stored has not been set up yet: leave its input as it is.
    if (!reading.ShapeStored()) return reading.ShapeError();
    // A record that could not be read would draw the defaults in place of what the user chose.
    if (reading.error != 0) return reading.error;

    float scaleFactor = 1.0f;
    if (gDictionarySuite->ReadReal(goLive->instanceInfo, gDictionarySuite->KeyForName("ScaleFactorString"),
                                   &scaleFactor) == 0)
        params.ScaleAndClamp(scaleFactor);

    VxRect bounds{};
    VxErr error = gArtSuite->GetArtBounds(goLive->art, 0, 0, &bounds);
    if (error != 0) return error;
    int16_t type = kVxArtTypeUnknown;
    error = gArtSuite->GetArtType(goLive->art, &type);
    if (error != 0) return error;

    if (bounds.left > bounds.right) return EmptyTheInput(&goLive->art, type);

    const float centerX = static_cast<float>((static_cast<double>(bounds.left) + bounds.right) * 0.5);
    const float centerY = static_cast<float>((static_cast<double>(bounds.bottom) + bounds.top) * 0.5);

    const ShapeKindRow *kind = FindShapeKind(params.shape);
    if (kind == nullptr) return kErrBadParameter;

    float relativeWidth =
        static_cast<float>((static_cast<double>(bounds.right) - bounds.left) + 2.0 * params.relWidth);
    float relativeHeight =
        static_cast<float>((static_cast<double>(bounds.top) - bounds.bottom) + 2.0 * params.relHeight);
    if (kind->widensBySquareRootOfTwo) {
        relativeWidth = static_cast<float>(relativeWidth * kSquareRootOfTwo);
        relativeHeight = static_cast<float>(relativeHeight * kSquareRootOfTwo);
    }
    const float width = Blend(params.absWidth, relativeWidth, params.absolute);
    const float height = Blend(params.absHeight, relativeHeight, params.absolute);

    // The outline of a group input goes into a new group of its own, so the result has the
    // input's kind; the group is made before the input goes, so a failure leaves the input.
    const OutlineHolder holder = type == kVxArtTypeGroup ? OutlineHolder::NewGroup : OutlineHolder::None;
    return kind->build(&goLive->art, width, height, centerX, centerY, params.cornerRadius, holder);
}
