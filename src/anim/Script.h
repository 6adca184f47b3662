#pragma once
// A named list of steps. The steps are a list so that positions into it stay
// valid when "load" expands another script in place.
#include "anim/ScriptStep.h"

#include <list>
#include <string>

struct Script {
    std::string mName;
    std::list<ScriptStep> mSteps;
};
