#pragma once
#include <string>

// The toolbars and the small skins (buttons, lights, sliders, knobs, rules,
// markers, meters).
bool MakeWidgets(const std::string& resources);
