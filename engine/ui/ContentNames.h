#pragma once
// The sorted names of the content the program found at start-up: aircraft
// folders under "models", landscape folders under "landscapes/3d" and the
// language files (without ".lng") under "languages".
#include <string>
#include <vector>

extern std::vector<std::string> aircraftNames;
extern std::vector<std::string> landscapeNames;
extern std::vector<std::string> languageNames;
