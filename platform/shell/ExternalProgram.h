#pragma once
// Starting an outside program (help viewer, web browser) without waiting for
// it. The program is found along PATH and gets exactly the arguments given:
// no shell ever sees them.
#include <string>
#include <vector>

// argv[0] is the program name. False when it could not be started.
bool startProgram(const std::vector<std::string>& argv);

// Collects programs started earlier that have ended.
void reapPrograms();
