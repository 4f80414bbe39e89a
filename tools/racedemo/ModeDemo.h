#pragma once
// racedemo's game modes: one championship day or a time trial on the
// program's own screens, with what they did printed at the end.
#include <string>

struct ModeDemoOptions {
    int landscape = 2;
    int day = 0;  // the championship day or the time trial's course, 0..3
    std::string aircraft = "ZI-1";
    bool computerPilot = false;
    bool report = false;
};

// Both return the tool's exit status: 0, or 1 when the mode did not load.
int runChampionshipDemo(const ModeDemoOptions& options);
int runTimeTrialDemo(const ModeDemoOptions& options);
