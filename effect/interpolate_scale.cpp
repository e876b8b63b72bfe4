#include <new>

#include "effect/formix_plugin.h"
#include "effect/shape_params.h"
#include "framework/module_memory.h"

namespace {

// A side with no instance grows from, or shrinks to, nothing with the other side's kind and mode.
void MakeSizesZero(ShapeParams *params) {
    params->absWidth = 0.0f;
    params->absHeight = 0.0f;
    params->relWidth = 0.0f;
    params->relHeight = 0.0f;
    params->cornerRadius = 0.0f;
}

ShapeParams *MakeRecord(void *block, VxDictionaryRef own, VxDictionaryRef other) {
    if (own != 0) return new (block) ShapeParams(own);
    ShapeParams *params = new (block) ShapeParams(other);
    MakeSizesZero(params);
    return params;
}

}  // namespace

VxErr FormixPlugin::InterpolateParameters(void *message) {
    auto *interpolate = static_cast<VxInterpolateParametersMessage *>(message);
    void *firstBlock = AllocateModuleMemory(sizeof(ShapeParams));
    void *secondBlock = AllocateModuleMemory(sizeof(ShapeParams));
    // Without both records there is nothing sound to blend; the output is left untouched.
    if (firstBlock == nullptr || secondBlock == nullptr) {
        FreeModuleMemory(firstBlock);
        FreeModuleMemory(secondBlock);
        return kVxErrNoMemory;
    }
    ShapeParams *first = MakeRecord(firstBlock, interpolate->firstParameters, interpolate->secondParameters);
    ShapeParams *second = MakeRecord(secondBlock, interpolate->secondParameters, interpolate->firstParameters);
    first->Interpolate(*second, interpolate->fraction);
    const VxErr error = first->WriteToDictionary(interpolate->outputParameters);
    first->~ShapeParams();
    second->~ShapeParams();
    FreeModuleMemory(firstBlock);
    FreeModuleMemory(secondBlock);
    return error;
}

VxErr FormixPlugin::ScaleParameters(void *message) {
    auto *scale = static_cast<VxScaleParametersMessage *>(message);
    ShapeParams params(scale->parameters);
    const bool changed = params.ScaleAndClamp(scale->scaleFactor);
    scale->changed = changed ? 1 : 0;
    if (!changed) return 0;
    // A failed write can leave the dictionary half scaled; the host must hear of it
    // rather than take the instance for scaled.
    return params.WriteToDictionary(scale->parameters);
}
