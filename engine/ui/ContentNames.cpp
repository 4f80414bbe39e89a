#include "engine/ui/ContentNames.h"

std::vector<std::string> aircraftNames;
std::vector<std::string> landscapeNames;
std::vector<std::string> languageNames;
