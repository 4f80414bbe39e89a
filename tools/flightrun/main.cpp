// flightrun SCRIPT [--quiet]: runs a flight script in the physics scene
// with no window and prints the state of every body and pilot.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/TokenReader.h"
#include "tools/flightrun/FlightRun.h"
#include "tools/flightrun/RaceRun.h"

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool quiet = false;
    int scripts = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else {
            path = argv[i];
            ++scripts;
        }
    }
    if (scripts != 1) {
        std::fprintf(stderr, "usage: flightrun SCRIPT [--quiet]\n");
        return 2;
    }
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        std::fprintf(stderr, "flightrun: %s\n", error.c_str());
        return 1;
    }
    FlightScript script;
    std::string name = path;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (isRaceScript(text)) {
        RaceScript race;
        std::vector<RaceResult> results;
        if (!parseRaceScript(text, name, race, error) || !runRaceScript(race, results, error)) {
            std::fprintf(stderr, "flightrun: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!parseFlightScript(text, name, script, error)) {
        std::fprintf(stderr, "flightrun: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<FlightRun> run = FlightRun::create(script, error);
    if (!run) {
        std::fprintf(stderr, "flightrun: %s\n", error.c_str());
        return 1;
    }
    if (!quiet) run->printState(stdout);
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < script.steps; ++i) {
        run->step();
        if (!quiet && run->stepsDone() % script.printEvery == 0) run->printState(stdout);
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (quiet) {
        run->printState(stdout);
        std::fprintf(stderr, "%.4f ms per step\n", script.steps > 0 ? ms / script.steps : 0.0);
    }
    return 0;
}
