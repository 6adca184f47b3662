#pragma once
// The current step's attribute exactly as written in the script, with no
// variable put in its place: for attributes that name a variable to write.
#include <string>

class Animator;

std::string StepAttributeAsWritten(const Animator& animator, const std::string& name);
