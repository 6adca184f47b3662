/*
 * Reads the step's own attribute map directly; no script, a position past the last step or a
 * missing attribute gives an empty string.
 */
#include "garden/StepAttribute.h"

#include "anim/Animator.h"

std::string StepAttributeAsWritten(const Animator& animator, const std::string& name) {
    Animator::StepPosition position = animator.GetStepPosition();
    if (!position.mScript || position.mStep == position.mScript->mSteps.end()) return {};
    auto it = position.mStep->find(name);
    return it == position.mStep->end() ? std::string() : it->second;
}
