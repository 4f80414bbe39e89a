// The loading benchmark, with no graphics device: a race's landscape and
// six aircraft loaded and 1000 steps flown, then the process's peak resident
// memory; then each landscape's first course loaded on its own (median of
// three). Figures as JSON lines on stdout.
//
//   bench_raceload [--smoke] [--model NAME] [--dist DIR]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/HeadlessRace.h"

namespace {

const char* const kLandscapes[] = {"Arizona", "Mars", "Siberia", "Wales"};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bool smoke = false;
    std::string model = "ZI-1";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
        else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc) model = argv[++i];
        else if (std::strcmp(argv[i], "--dist") == 0 && i + 1 < argc) ++i;
        else {
            std::fprintf(stderr, "usage: bench_raceload [--smoke] [--model NAME] [--dist DIR]\n");
            return 2;
        }
    }
    const std::string dist = bench::distFolder(argc, argv);
    const int aircraft = smoke ? 2 : 6;
    const int steps = smoke ? 10 : 1000;
    std::string error;

    {
        const double before = bench::residentMb();
        bench::HeadlessRace race;
        bench::Clock::time_point start = bench::Clock::now();
        if (!race.loadLandscape(dist, "Siberia", 1, error)) {
            std::fprintf(stderr, "bench_raceload: %s\n", error.c_str());
            return 1;
        }
        bench::Clock::time_point landscape = bench::Clock::now();
        if (!race.loadAircraft(dist, model, aircraft, error)) {
            std::fprintf(stderr, "bench_raceload: %s\n", error.c_str());
            return 1;
        }
        bench::Clock::time_point loaded = bench::Clock::now();
        race.placeOnGrid();
        for (int i = 0; i < steps; ++i) race.step();
        const std::string race6 = std::to_string(aircraft) + " x " + model;
        bench::printFigure("race landscape load", bench::secondsBetween(start, landscape) * 1000, "ms",
                           "Siberia2, no device, first load in the process");
        bench::printFigure("aircraft load", bench::secondsBetween(landscape, loaded) * 1000, "ms", race6);
        bench::printFigure("landscape and aircraft", bench::secondsBetween(start, loaded) * 1000, "ms",
                           "Siberia2, " + race6);
        bench::printFigure("peak resident memory", bench::peakResidentMb(), "MB",
                           "VmHWM after loading and " + std::to_string(steps) + " steps, " + race6);
        bench::printFigure("resident memory of the race", bench::residentMb() - before, "MB",
                           "VmRSS growth from loading to the end of the steps");
    }

    const int repeats = smoke ? 1 : 3;
    for (const char* name : kLandscapes) {
        if (smoke && std::strcmp(name, "Siberia") != 0) continue;
        std::vector<double> times;
        for (int r = 0; r < repeats; ++r) {
            bench::HeadlessRace race;
            bench::Clock::time_point start = bench::Clock::now();
            if (!race.loadLandscape(dist, name, 0, error)) {
                std::fprintf(stderr, "bench_raceload: %s: %s\n", name, error.c_str());
                return 1;
            }
            times.push_back(bench::secondsBetween(start, bench::Clock::now()) * 1000);
        }
        bench::printFigure(std::string("landscape load, ") + name, median(times), "ms",
                           std::string(name) + "1, no device, median of " + std::to_string(repeats));
    }
    return 0;
}
