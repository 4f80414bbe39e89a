#include "tools/flightrun/RaceRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/physics/FlightSceneMakers.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/AiPilot.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/race/AircraftReplay.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/scene/LandscapeLoader.h"

namespace fs = std::filesystem;

namespace {

constexpr float kStep = 0.02f;
constexpr int kStepMs = 20;
// The championship's reset rules.
constexpr int kOutOfAreaMarginM = 50;
constexpr int kOutOfAreaResetMs = 3000;
constexpr int kCrashResetMs = 5000;

bool runCourse(const RaceScript& script, std::vector<RaceResult>& results, std::string& error);

// The next line's tokens, or false at the end.
bool nextLine(std::string_view& text, std::string_view& line) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        return true;
    }
    return false;
}

// The replayed race's start: the generator and the wind as before the
// recording, the aircraft (and so its pilot) reset on its start.
void restartRace(PhysicsScene& scene, uint32_t seed) {
    seedRandom(seed);
    scene.wind().reset();
    scene.placeAllAtStart();
    scene.setStepCounter(0);
    scene.resetCheckpoints();
}

// The recording played back as the championship replays a computer pilot's:
// the area and crash resets, then the recorded inputs and snapshots. The
// error after each step is the distance from the position recorded for the
// next one. A wreck is not forced onto snapshots and its reset may fall a
// step apart from the recording's, so the error while flying is kept apart.
void replayRace(PhysicsScene& scene, Aircraft& aircraft, FlightRecorder& recorder, uint32_t seed,
                RaceResult& result) {
    restartRace(scene, seed);
    recorder.rewind();
    AircraftReplay replay(aircraft);
    int outOfAreaMs = 0, crashWaitMs = 0;
    bool more = recorder.stepCount() > 0;
    while (more) {
        bool reset = false;
        if (distanceToAreaEdge(aircraft, scene) < -kOutOfAreaMarginM) outOfAreaMs += kStepMs;
        if (outOfAreaMs > kOutOfAreaResetMs) {
            scene.placeAtStart(0);
            outOfAreaMs = 0;
            reset = true;
        }
        if (aircraft.takeStatus().code == kStatusCrash) replay.setCrashed(true);
        if (replay.crashed()) crashWaitMs += kStepMs;
        if (crashWaitMs > kCrashResetMs) {
            scene.placeAtStart(0);
            replay.setCrashed(false);
            crashWaitMs = 0;
            reset = true;
        }
        more = playFlightStep(replay, recorder, scene.stepCounter(), false);
        scene.step(kStep);
        ++result.replaySteps;
        if (!more) break;
        const Vec3 p = replay.mainPartPosition();
        const float dx = p.x - recorder.recordedX(), dy = p.y - recorder.recordedY(), dz = p.z - recorder.recordedZ();
        const float error = std::sqrt(dx * dx + dy * dy + dz * dz);
        result.replayError = std::max(result.replayError, error);
        if (!replay.crashed() && !reset) result.replayFlyingError = std::max(result.replayFlyingError, error);
    }
}

// One race of one aircraft; `models` holds the aircraft folder (a copy while
// learning, so the course file may be written).
bool flyRace(const RaceScript& script, const std::string& name, const std::string& models, RaceResult& result,
             std::string& error) {
    seedRandom(script.seed);
    RenderContext context(nullptr);
    std::unique_ptr<Scene> loaded;
    if (!loadLandscape(context, script.program, script.landscape, script.course, false, {}, nullptr,
                       flightSceneMakers(), loaded, error))
        return false;
    auto* scene = dynamic_cast<PhysicsScene*>(loaded.get());
    if (!scene) {
        error = "the landscape did not load into a physics scene";
        return false;
    }
    AircraftFolders folders;
    folders.programFolder = script.program;
    folders.models = models;
    folders.context = &context;
    useComputerPilots(folders);
    std::string why;
    Aircraft* aircraft = loadAircraft(*scene, name, folders, why);
    if (!aircraft) {
        error = "the aircraft " + name + " does not load: " + why;
        return false;
    }
    auto* pilot = dynamic_cast<AiPilot*>(aircraft->pilot());
    const int checkpoints = scene->checkpointCount();
    if (!pilot || checkpoints == 0) {
        error = "no pilot or no checkpoints on " + script.landscape;
        return false;
    }
    const std::string folder = models + "/" + name;
    const int landscapeId = courseIndex(script.landscape);
    aircraft->setComputerFlown(true);
    pilot->loadCourseData(folder, landscapeId, script.course);
    pilot->setupWaypoints();
    scene->placeAllAtStart();
    scene->resetCheckpoints();
    std::unique_ptr<FlightRecorder> recorder;
    if (script.replay) {
        recorder = std::make_unique<FlightRecorder>();
        restartRace(*scene, script.seed);
    }
    if (script.traceEvery > 0)
        for (int i = 0; i < checkpoints; ++i) {
            SceneObject* c = scene->checkpoint(i);
            std::fprintf(stderr, "checkpoint %d at %.1f %.1f %.1f radius %.1f body %d\n", i, double(c->position().x),
                         double(c->position().y), double(c->position().z), double(c->radius()),
                         c->collisionBody() != nullptr);
        }

    result = RaceResult{};
    result.aircraft = name;
    int next = 0, lap = 0, outOfAreaMs = 0, crashWaitMs = 0, lapStartStep = 0;
    bool crashed = false;
    const int maxSteps = static_cast<int>(script.minutes * 60 / kStep);
    int stepIndex = 0;
    for (; stepIndex < maxSteps && lap < script.laps; ++stepIndex) {
        if (distanceToAreaEdge(*aircraft, *scene) < -kOutOfAreaMarginM) outOfAreaMs += kStepMs;
        if (outOfAreaMs > kOutOfAreaResetMs) {
            scene->placeAtStart(0);
            outOfAreaMs = 0;
            ++result.resets;
        }
        if (aircraft->takeStatus().code == kStatusCrash) {
            if (!crashed) ++result.crashes;
            crashed = true;
        }
        if (crashed) crashWaitMs += kStepMs;
        if (crashWaitMs > kCrashResetMs) {
            scene->placeAtStart(0);
            crashed = false;
            crashWaitMs = 0;
            ++result.resets;
        }
        aircraft->mixer().setExpoAll(false);
        if (pilot->stuck()) {
            scene->placeAtStart(0);
            ++result.resets;
        }
        pilot->setupWaypoints();
        pilot->step(kStep, next);
        if (recorder)
            recordFlightStep(AircraftReplay(*aircraft), *recorder, scene->stepCounter(), computerPilotInputs(*pilot));
        if (script.traceEvery > 0 && stepIndex % script.traceEvery == 0) {
            const AiPilotState& s = pilot->state();
            const Vec3 w = pilot->waypoint(next);
            std::fprintf(stderr,
                         "t %.2f next %d lap %d mode %d pos %.1f %.1f %.1f wp %.1f %.1f %.1f speed %.1f agl %.1f "
                         "pitch %.1f roll %.1f elev %.1f head %.1f dist %.1f cmd %.2f %.2f %.2f %.2f ovr %d wreck %d\n",
                         double(stepIndex) * kStep, next, lap, s.mode, double(s.position.x), double(s.position.y),
                         double(s.position.z), double(w.x), double(w.y), double(w.z), double(s.speed),
                         double(s.heightAboveGround), double(s.pitchAngle), double(s.rollAngle),
                         double(s.elevationError), double(s.headingError), double(s.aimDistance), double(s.roll),
                         double(s.pitch), double(s.rudder), double(s.throttle), int(s.override),
                         int(aircraft->wrecked()));
        }
        scene->step(kStep);
        if (touchesObject(*aircraft, *scene->checkpoint(next))) {
            ++result.checkpoints;
            if (++next == checkpoints) {
                next = 0;
                ++lap;
                result.lapSeconds.push_back(static_cast<float>(stepIndex + 1 - lapStartStep) * kStep);
                lapStartStep = stepIndex + 1;
            }
        }
    }
    result.finished = lap >= script.laps;
    result.seconds = static_cast<float>(stepIndex) * kStep;
    result.offCourse = pilot->offCourseLearned();
    result.divisor = pilot->learningDivisor();
    if (recorder) replayRace(*scene, *aircraft, *recorder, script.seed, result);
    if (script.races > 1 && !pilot->saveCourseData(folder, landscapeId, script.course)) {
        error = "the course file of " + name + " cannot be written";
        return false;
    }
    return true;
}

}  // namespace

bool isRaceScript(std::string_view text) {
    std::string_view line;
    if (!nextLine(text, line)) return false;
    TokenReader reader(line, "script");
    std::string_view word;
    return reader.next(word) && word == "race";
}

bool parseRaceScript(std::string_view text, const std::string& name, RaceScript& out, std::string& error) {
    out = RaceScript{};
    std::string_view line;
    int number = 0;
    bool sawRace = false;
    while (nextLine(text, line)) {
        ++number;
        TokenReader reader(line, name);
        std::string_view word, value;
        reader.next(word);
        bool ok = true;
        if (word == "race") {
            ok = reader.read(value, "a program folder") && (out.program = std::string(value), true) &&
                 reader.read(value, "a landscape") && (out.landscape = std::string(value), true) &&
                 reader.readIntIn(out.course, 0, 3, "a course 0..3") && reader.readIntIn(out.laps, 1, 20, "laps 1..20");
            sawRace = ok;
        } else if (word == "pilot") {
            ok = reader.read(value, "an aircraft name");
            if (ok && !paths::resolveInside(value)) ok = reader.fail("an aircraft name inside models");
            if (ok) out.aircraft.emplace_back(value);
        } else if (word == "learn") {
            ok = reader.readIntIn(out.races, 1, 100, "races 1..100");
        } else if (word == "minutes") {
            ok = reader.readFloat(out.minutes, "minutes") && (out.minutes > 0 && out.minutes <= 600 ? true : reader.fail("minutes within 600"));
        } else if (word == "courses") {
            int c = 0;
            ok = reader.readIntIn(c, 0, 3, "a course 0..3");
            while (ok) {
                out.courses.push_back(c);
                if (reader.atEnd()) break;
                ok = reader.readIntIn(c, 0, 3, "a course 0..3");
            }
        } else if (word == "clean") {
            ok = reader.readIntIn(out.cleanFloor, 0, 100000, "a race count");
        } else if (word == "learned") {
            ok = reader.readFloat(out.learnedPercent, "a per cent") &&
                 (out.learnedPercent >= 0 && out.learnedPercent <= 100 ? true : reader.fail("a per cent within 0..100"));
        } else if (word == "replay") {
            out.replay = true;
        } else if (word == "trace") {
            ok = reader.readIntIn(out.traceEvery, 1, 1000000, "a step count");
        } else if (word == "seed") {
            int seed = 0;
            ok = reader.readIntIn(seed, 0, 2147483647, "a seed");
            out.seed = static_cast<uint32_t>(seed);
        } else {
            ok = reader.fail("a race line (race, courses, pilot, learn, learned, minutes, seed, trace, replay, clean)");
        }
        if (ok && reader.next(value)) ok = reader.fail("the end of the line");
        if (!ok) {
            error = name + ", line " + std::to_string(number) + ": " + reader.error();
            return false;
        }
    }
    if (!sawRace || out.aircraft.empty()) {
        error = name + ": a race needs a race line and at least one pilot";
        return false;
    }
    return true;
}

bool learningHolds(const RaceResult& first, const RaceResult& last, float percent) {
    return last.crashes <= first.crashes && last.seconds <= first.seconds * (1 + percent / 100);
}

std::string raceResultLine(const RaceScript& script, const RaceResult& r, int race) {
    std::string line = "race " + script.landscape + " " + std::to_string(script.course) + " " + r.aircraft + " run " +
                       std::to_string(race + 1) + (r.finished ? " finished" : " unfinished");
    char buffer[64];
    for (float s : r.lapSeconds) {
        std::snprintf(buffer, sizeof buffer, " lap %.2f", static_cast<double>(s));
        line += buffer;
    }
    std::snprintf(buffer, sizeof buffer, " time %.2f", static_cast<double>(r.seconds));
    line += buffer;
    line += " checkpoints " + std::to_string(r.checkpoints) + " crashes " + std::to_string(r.crashes) + " resets " + std::to_string(r.resets) + " offcourse " +
            std::to_string(r.offCourse);
    std::snprintf(buffer, sizeof buffer, " divisor %g", static_cast<double>(r.divisor));
    return line + buffer;
}

std::string replayResultLine(const RaceScript& script, const RaceResult& r, int race) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, " largest error %.6f m flying %.6f m", static_cast<double>(r.replayError),
                  static_cast<double>(r.replayFlyingError));
    return "replay " + script.landscape + " " + std::to_string(script.course) + " " + r.aircraft + " run " +
           std::to_string(race + 1) + " steps " + std::to_string(r.replaySteps) + buffer;
}

bool runRaceScript(const RaceScript& script, std::vector<RaceResult>& results, std::string& error) {
    const std::vector<int> courses = script.courses.empty() ? std::vector<int>{script.course} : script.courses;
    const size_t first = results.size();
    for (int course : courses) {
        RaceScript one = script;
        one.course = course;
        if (!runCourse(one, results, error)) return false;
    }
    if (script.cleanFloor < 0) return true;
    int clean = 0;
    for (size_t i = first; i < results.size(); ++i) clean += results[i].clean() ? 1 : 0;
    const int races = static_cast<int>(results.size() - first);
    std::printf("clean %d of %d races\n", clean, races);
    std::fflush(stdout);
    if (clean >= script.cleanFloor) return true;
    error = std::to_string(clean) + " of " + std::to_string(races) +
            " races finished every lap with no reset, fewer than " + std::to_string(script.cleanFloor);
    return false;
}

namespace {

bool runCourse(const RaceScript& script, std::vector<RaceResult>& results, std::string& error) {
    const std::string models = script.program + "/models";
    for (const std::string& name : script.aircraft) {
        std::string folder = models;
        fs::path copy;
        if (script.races > 1) {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/flightrun-learn-XXXXXX";
            if (!::mkdtemp(pattern.data())) {
                error = "no folder for the aircraft copy";
                return false;
            }
            copy = pattern;
            std::error_code ec;
            fs::copy(fs::path(models) / name, copy / name, fs::copy_options::recursive, ec);
            if (ec) {
                fs::remove_all(copy, ec);
                error = "the aircraft " + name + " cannot be copied";
                return false;
            }
            folder = copy.string();
        }
        bool ok = true;
        const size_t firstRace = results.size();
        for (int race = 0; race < script.races && ok; ++race) {
            RaceResult result;
            ok = flyRace(script, name, folder, result, error);
            if (ok) {
                std::printf("%s\n", raceResultLine(script, result, race).c_str());
                if (script.replay) std::printf("%s\n", replayResultLine(script, result, race).c_str());
                std::fflush(stdout);
                results.push_back(result);
            }
        }
        if (!copy.empty()) {
            std::error_code ec;
            fs::remove_all(copy, ec);
        }
        if (!ok) return false;
        if (script.learnedPercent >= 0 && results.size() > firstRace) {
            const RaceResult& first = results[firstRace];
            const RaceResult& last = results.back();
            const bool holds = learningHolds(first, last, script.learnedPercent);
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, "learned %s %d %s crashes %d to %d time %.2f to %.2f %s",
                          script.landscape.c_str(), script.course, name.c_str(), first.crashes, last.crashes,
                          static_cast<double>(first.seconds), static_cast<double>(last.seconds),
                          holds ? "holds" : "fails");
            std::printf("%s\n", buffer);
            std::fflush(stdout);
            if (!holds) {
                std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(script.learnedPercent));
                error = "the last of " + std::to_string(script.races) + " races of " + name +
                        " has more crashes than the first or a time more than " + buffer + " % above it";
                return false;
            }
        }
    }
    return true;
}

}  // namespace
