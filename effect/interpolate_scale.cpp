#include <cmath>
#include <new>

#include "effect/effect_codes.h"
#include "effect/formix_plugin.h"
#include "effect/shape_params.h"
#include "framework/module_memory.h"

namespace {

// A side with no instance grows from, or shrinks to, nothing with the other side's kind and mode.
ShapeParams *MakeRecord(void *block, VxDictionaryRef own, VxDictionaryRef other, VxErr *readError) {
    ShapeParams *params = new (block) ShapeParams();
    const DictionaryReading reading = params->ReadFromDictionary(own != 0 ? own : other);
    if (own == 0) params->MakeSizesZero();
    if (*readError == 0) *readError = reading.error;
    return params;
}

}  // namespace

VxErr FormixPlugin::InterpolateParameters(void *message) {
    auto *interpolate = static_cast<VxInterpolateParametersMessage *>(message);
    // A fraction that is not a finite number blends every field into NaN: refuse it and leave
    // the output as it is rather than store values no outline can be built from.
    if (!std::isfinite(interpolate->fraction)) return kErrBadParameter;
    void *firstBlock = AllocateModuleMemory(sizeof(ShapeParams));
    void *secondBlock = AllocateModuleMemory(sizeof(ShapeParams));
    // Without both records there is nothing sound to blend; the output is left untouched.
    if (firstBlock == nullptr || secondBlock == nullptr) {
        FreeModuleMemory(firstBlock);
        FreeModuleMemory(secondBlock);
        return kVxErrNoMemory;
    }
    VxErr error = 0;
    ShapeParams *first = MakeRecord(firstBlock, interpolate->firstParameters, interpolate->secondParameters, &error);
    ShapeParams *second = MakeRecord(secondBlock, interpolate->secondParameters, interpolate->firstParameters, &error);
    // A side that could not be read would blend its defaults into the output: write nothing.
    if (error == 0) {
        first->Interpolate(*second, interpolate->fraction);
        error = first->WriteToDictionary(interpolate->outputParameters, pluginRef);
    }
    first->~ShapeParams();
    second->~ShapeParams();
    FreeModuleMemory(firstBlock);
    FreeModuleMemory(secondBlock);
    return error;
}

VxErr FormixPlugin::ScaleParameters(void *message) {
    auto *scale = static_cast<VxScaleParametersMessage *>(message);
    // NaN would be stored as is, and an infinite factor turns a zero size into NaN: refuse a
    // factor that is not a finite number and leave the instance unscaled.
    if (!std::isfinite(scale->scaleFactor)) {
        scale->changed = 0;
        return kErrBadParameter;
    }
    ShapeParams original;
    const DictionaryReading reading = original.ReadFromDictionary(scale->parameters);
    ShapeParams params = original;
    const bool changed = params.ScaleAndClamp(scale->scaleFactor);
    scale->changed = changed ? 1 : 0;
    if (!changed) return 0;
    // Writing defaults over entries that could not be read would lose them for good.
    if (reading.error != 0) return reading.error;
    size_t written = 0;
    const VxErr error = params.WriteToDictionary(scale->parameters, pluginRef, &written);
    // The host also scales what it keeps of the instance when it hears of a failure, so the
    // dictionary must not stay half scaled: the entries written go back as they were.
    if (error != 0) original.RestoreEntries(scale->parameters, reading, written);
    return error;
}
