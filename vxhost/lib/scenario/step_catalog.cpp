/*
 * Builds the step registry once, on the first call, and returns that same object afterwards.
 */
#include "scenario/scenario_step.h"

namespace vx {

const StepRegistry &AllSteps() {
    static const StepRegistry registry = [] {
        StepRegistry r;
        AddLifecycleSteps(r);
        AddFaultSteps(r);
        AddExpectationSteps(r);
        AddEffectSteps(r);
        return r;
    }();
    return registry;
}

}  // namespace vx
