// The physics benchmark: a headless race of N computer-piloted aircraft in
// fixed 20 ms steps, timed per step and per stage of the step, with the
// allocations the steps make. Figures as JSON lines on stdout.
//
//   bench_physics [--smoke] [--steps N] [--aircraft 1,2,6] [--model NAME]
//                 [--landscape NAME] [--variant N] [--dist DIR]
//   bench_physics --checksum [--steps N] [--aircraft N] [--model NAME] ...
//
// --checksum steps one race (the first count) from a seeded generator and
// prints "checksum <hex>": a hash of every scene object's world matrix, every
// aircraft part's ODE state and the object count after every step. Two
// builds that fly alike print the same line.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/common/HeadlessRace.h"
#include "engine/system/Random.h"

namespace {

struct Options {
    std::vector<int> counts{1, 2, 4, 6, 8};
    int steps = 3000;
    int warmup = 100;
    std::string model = "ZI-1";
    std::string landscape = "Siberia";
    int variant = 1;
    bool checksum = false;
};

std::vector<int> parseCounts(const char* text) {
    std::vector<int> out;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        if (end == p) break;
        if (n > 0 && n <= 1000) out.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--smoke") == 0) {
            o.counts = {2};
            o.steps = 10;
            o.warmup = 2;
        } else if (std::strcmp(argv[i], "--checksum") == 0) {
            o.checksum = true;
        } else if (std::strcmp(argv[i], "--steps") == 0 && more) {
            o.steps = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--aircraft") == 0 && more) {
            o.counts = parseCounts(argv[++i]);
            if (o.counts.empty()) return false;
        } else if (std::strcmp(argv[i], "--model") == 0 && more) {
            o.model = argv[++i];
        } else if (std::strcmp(argv[i], "--landscape") == 0 && more) {
            o.landscape = argv[++i];
        } else if (std::strcmp(argv[i], "--variant") == 0 && more) {
            o.variant = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--dist") == 0 && more) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Processor time of this thread in seconds: unlike the wall clock it leaves
// out the time other programs held the core.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Race steps from a seeded generator, hashing the state after each.
int printChecksum(const Options& o, const std::string& dist) {
    const int n = o.counts.front();
    std::string error;
    seedRandom(1);
    bench::HeadlessRace race;
    if (!race.loadLandscape(dist, o.landscape, o.variant, error) || !race.loadAircraft(dist, o.model, n, error)) {
        std::fprintf(stderr, "bench_physics: %s\n", error.c_str());
        return 1;
    }
    race.placeOnGrid();
    uint64_t hash = 0;
    for (int i = 0; i < o.warmup + o.steps; ++i) {
        race.step();
        hash = race.stateHash(hash);
    }
    std::printf("checksum %016llx after %d steps, %d checkpoints passed, %d put back\n",
                static_cast<unsigned long long>(hash), o.warmup + o.steps, race.checkpointsPassed(), race.resets());
    return 0;
}

}  // namespace

// The measured steps as the race takes them, and nothing else: callgrind
// counts this function's instructions. `seconds` holds room for every step.
__attribute__((noinline)) void runMeasuredSteps(bench::HeadlessRace& race, int steps, std::vector<double>& seconds) {
    for (int i = 0; i < steps; ++i) {
        bench::Clock::time_point start = bench::Clock::now();
        race.step();
        seconds[static_cast<size_t>(i)] = bench::secondsBetween(start, bench::Clock::now());
    }
}

// The same steps with each stage timed, for the shares.
__attribute__((noinline)) void runStagedSteps(bench::HeadlessRace& race, int steps, bench::StageTimes& times) {
    for (int i = 0; i < steps; ++i) race.timedStep(times);
}

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_physics [--smoke] [--steps N] [--aircraft 1,2,6] [--model NAME] "
                     "[--landscape NAME] [--variant N] [--dist DIR]\n");
        return 2;
    }
    const std::string dist = bench::distFolder(argc, argv);
    if (o.checksum) return printChecksum(o, dist);
    const std::string course = o.landscape + std::to_string(o.variant + 1);
    double perAircraftOne = 0;
    for (int n : o.counts) {
        if (n > PhysicsScene::kPilotSlots) {
            std::fprintf(stderr, "%d aircraft: not run, a physics scene takes at most %d pilots\n", n,
                         PhysicsScene::kPilotSlots);
            continue;
        }
        std::string error;
        bench::HeadlessRace race;
        if (!race.loadLandscape(dist, o.landscape, o.variant, error) || !race.loadAircraft(dist, o.model, n, error)) {
            std::fprintf(stderr, "bench_physics: %s\n", error.c_str());
            return 1;
        }
        race.placeOnGrid();
        for (int i = 0; i < o.warmup; ++i) race.step();

        const std::string pilots = race.pilotCount() == n ? "computer pilots" : "pilots: fixed inputs";
        const std::string note = std::to_string(n) + " x " + o.model + ", " + course + ", " + pilots;
        std::fprintf(stderr, "%s; %d scene objects, %d dynamic\n", note.c_str(), race.scene().objectCount(),
                     race.scene().dynamicCount());

        // The plain steps give the step times and the allocations; as many
        // again, timed per stage, give the shares.
        std::vector<double> plain(static_cast<size_t>(o.steps));
        const uint64_t before = bench::allocationCount();
        const double cpuBefore = threadSeconds();
        runMeasuredSteps(race, o.steps, plain);
        const double cpuMean = (threadSeconds() - cpuBefore) / o.steps * 1000;
        const uint64_t allocations = bench::allocationCount() - before;
        bench::StageTimes times;
        runStagedSteps(race, o.steps, times);
        // Frames of one step each, with the device-free rest of the frame.
        const uint64_t framesBefore = bench::allocationCount();
        for (int i = 0; i < o.steps; ++i) {
            race.step();
            race.frame(bench::HeadlessRace::kStep);
        }
        const uint64_t frameAllocations = bench::allocationCount() - framesBefore;

        const double median = percentile(plain, 0.5) * 1000, p99 = percentile(plain, 0.99) * 1000;
        double sum = 0;
        for (double s : plain) sum += s;
        const double mean = sum / static_cast<double>(plain.size()) * 1000;
        const std::string tag = std::to_string(n) + " aircraft";
        bench::printFigure("median step, " + tag, median, "ms", note);
        bench::printFigure("p99 step, " + tag, p99, "ms", note);
        bench::printFigure("real-time factor, " + tag, mean > 0 ? 20.0 / mean : 0, "x",
                           "20 ms over the mean step of " + std::to_string(mean).substr(0, 6) + " ms");
        bench::printFigure("real-time factor of processor time, " + tag, cpuMean > 0 ? 20.0 / cpuMean : 0, "x",
                           "20 ms over the thread's processor time per step, " + std::to_string(cpuMean).substr(0, 6) +
                               " ms (with the clock readings)");
        bench::printFigure("median step per aircraft, " + tag, median / n, "ms",
                           perAircraftOne > 0 ? "x" + std::to_string(median / n / perAircraftOne).substr(0, 4) +
                                                    " of one aircraft's"
                                              : "");
        if (n == 1) perAircraftOne = median;
        const double total = times.total();
        if (total > 0) {
            auto share = [&](const char* what, double t) {
                bench::printFigure(std::string("share ") + what + ", " + tag, 100 * t / total, "%", "");
            };
            share("collision (world contacts)", times.collision);
            share("ODE step", times.odeStep);
            share("aerodynamics (wings, rotors, propellers)", times.aircraft);
            share("computer pilots", times.pilots);
            share("scene objects (advance, refile)", times.objects);
            share("part matrices and shapes", times.matrices);
            share("cameras", times.cameras);
            share("checkpoint passage", times.checkpoints);
        }
        if (bench::allocationsCounted())
            bench::printFigure("allocations per step, " + tag,
                               static_cast<double>(allocations) / static_cast<double>(o.steps), "",
                               std::to_string(allocations) + " in " + std::to_string(o.steps) + " steps");
        if (bench::allocationsCounted())
            bench::printFigure("allocations per frame, " + tag,
                               static_cast<double>(frameAllocations) / static_cast<double>(o.steps), "",
                               std::to_string(frameAllocations) + " in " + std::to_string(o.steps) +
                                   " frames of one step: objects, sounds and weather, no device");
        std::fprintf(stderr, "%d aircraft: %d checkpoints passed, %d put back at the start, %.1f m above the start\n",
                     n, race.checkpointsPassed(), race.resets(), static_cast<double>(race.meanClimb()));
    }
    return 0;
}
