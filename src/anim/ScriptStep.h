#pragma once
// One step of a script: the attributes of one element of animations.xml,
// with "tag" holding the element name.
#include <map>
#include <string>

using ScriptStep = std::map<std::string, std::string>;
