// The rendering benchmark: the race screen of racedemo, its aircraft flown
// by the computer pilot, through the countdown's fly-by and on behind the
// aircraft, in a window of 1024x768 presenting immediately. The race clock
// moves 20 ms a frame, so every run draws the same frames; the wall clock
// times them. Figures as JSON lines on stdout.
//
//   bench_render [--landscape NAME] [--course 1..4] [--options default|highest] [--frames N]
//                [--split] [--label TEXT] [--width W --height H] [--dist DIR] [--smoke]
//                [--screenshot file.tga]
//
// --split waits for the renderer after the world and after the head-up
// display of every frame, so that the three parts are timed apart (the
// frame rate of such a run is not the plain one).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/ShellHost.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Random.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/gfx/Gfx.h"
#include "platform/image/Image.h"
#include "platform/system/FileBytes.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/racedemo/RaceDemo.h"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Processor time of every thread of the process (the renderer's too), in ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

void printFigure(const std::string& figure, double value, const std::string& unit, const std::string& note) {
    std::printf("{\"figure\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", \"note\": \"%s\"}\n", figure.c_str(), value,
                unit.c_str(), note.c_str());
}

GfxDevice* device() {
    GraphicsDevice* gd = theGraphicsDevice;
    return gd ? gd->getD3DDevice() : nullptr;
}

// What one frame took and drew.
struct FrameRecord {
    double frameMs = 0, stepMs = 0, worldMs = 0, hudMs = 0, presentMs = 0, cpuMs = 0;
    GfxCounters counts;
};

// The marks of the frame being drawn.
struct FrameMarks {
    Clock::time_point start, updated, world, hud, shown;
};

void waitForRenderer(bool split) {
    if (!split) return;
    if (GfxDevice* d = device()) d->finish();
}

GfxCounters difference(const GfxCounters& a, const GfxCounters& b) {
    GfxCounters d;
    d.draws = a.draws - b.draws;
    d.triangles = a.triangles - b.triangles;
    d.textureChanges = a.textureChanges - b.textureChanges;
    d.stateChanges = a.stateChanges - b.stateChanges;
    d.programChanges = a.programChanges - b.programChanges;
    d.presents = a.presents - b.presents;
    return d;
}

// The race demo with marks between its parts.
class TimedRace final : public RaceDemo {
public:
    TimedRace(RaceDemoOptions options, FrameMarks& marks, bool split)
        : RaceDemo(std::move(options)), marks_(marks), split_(split) {}

    void update() override {
        RaceDemo::update();
        marks_.updated = Clock::now();
    }

protected:
    void worldRendered() override {
        waitForRenderer(split_);
        marks_.world = Clock::now();
    }

private:
    FrameMarks& marks_;
    bool split_;
};

// The shell's host with a clock of 20 ms a frame; records every frame and
// ends the loop after the last.
class BenchHost final : public ScreenHost {
public:
    BenchHost(Window& window, int frames, bool split, std::string screenshot)
        : shell_(window), frames_(frames), split_(split), screenshot_(std::move(screenshot)) {
        records_.reserve(size_t(frames));
    }

    FrameMarks marks;
    // From the mark set before the race screen runs (its load) to its first
    // presented frame.
    double readyMs = -1;

    bool takeMessage(WindowMessage& message, int waitMs) override { return shell_.takeMessage(message, waitMs); }
    void dispatchMessage(const WindowMessage& message) override { shell_.dispatchMessage(message); }
    Result present() override {
        waitForRenderer(split_);
        marks.hud = Clock::now();
        const bool last = ++presented_ >= frames_;
        if (last && !screenshot_.empty()) keepFrame();
        Result r = shell_.present();
        marks.shown = Clock::now();
        GfxDevice* d = device();
        GfxCounters now = d ? d->counters() : GfxCounters{};
        const double cpu = processCpuMs();
        if (started_) {
            FrameRecord f;
            f.frameMs = msBetween(marks.start, marks.shown);
            f.stepMs = msBetween(marks.start, marks.updated);
            f.worldMs = msBetween(marks.updated, marks.world);
            f.hudMs = msBetween(marks.world, marks.hud);
            f.presentMs = msBetween(marks.hud, marks.shown);
            f.counts = difference(now, counted_);
            f.cpuMs = cpu - cpuMs_;
            records_.push_back(f);
        }
        if (!started_) readyMs = msBetween(marks.start, marks.shown);
        started_ = true;
        counted_ = now;
        cpuMs_ = cpu;
        marks.start = marks.shown;
        if (last) quitRequested = 1;
        return r;
    }
    Result testCooperativeLevel() override { return shell_.testCooperativeLevel(); }
    Result recreateDevice() override { return shell_.recreateDevice(); }
    void deviceFailed(Result error) override { shell_.deviceFailed(error); }
    uint32_t now() override { return 1000u + static_cast<uint32_t>(presented_) * 20u; }

    const std::vector<FrameRecord>& records() const { return records_; }
    bool wroteScreenshot() const { return wrote_; }

private:
    void keepFrame() {
        Image image;
        if (!theGraphicsDevice || !theGraphicsDevice->readBackBuffer(image)) return;
        std::string error;
        wrote_ = succeeded(writeFileReplacing(screenshot_, encodeTga(image), error));
        if (!wrote_) std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }

    ShellHost shell_;
    int frames_;
    bool split_;
    std::string screenshot_;
    int presented_ = 0;
    bool started_ = false;
    GfxCounters counted_;
    double cpuMs_ = 0;
    std::vector<FrameRecord> records_;
    bool wrote_ = false;
};

// The q-th quantile (0..1) of the values, nearest rank.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(std::ceil(q * double(v.size())));
    return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

template <class Field>
std::vector<double> column(const std::vector<FrameRecord>& records, Field field) {
    std::vector<double> v;
    v.reserve(records.size());
    for (const FrameRecord& r : records) v.push_back(field(r));
    return v;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

void setHighestOptions(GameSettings& s) {
    s.envMapping = s.envMappingMax;
    s.reflections = s.reflectionsMax;
    s.wavyReflections = s.wavyReflectionsMax;
    s.terrainDetail = s.terrainDetailMax;
    s.terrainBumpmapping = s.terrainBumpmappingMax;
    s.shadowDetail = 1;
    s.particleFx = 1;
    s.terrainExtent = 1;
    s.objectVisibility = 2;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_render [--landscape NAME] [--course 1..4] [--options default|highest] [--frames N] "
                 "[--split] [--label TEXT] [--width W --height H] [--dist DIR] [--smoke] [--screenshot file.tga]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string landscapeName = "Siberia", options = "default", label, folder = SD_DIST_DIR, screenshot;
    int course = 2, frames = 1000, width = 1024, height = 768;
    bool split = false, smoke = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--landscape" && more) landscapeName = argv[++i];
        else if (a == "--course" && more) course = std::atoi(argv[++i]);
        else if (a == "--options" && more) options = argv[++i];
        else if (a == "--frames" && more) frames = std::atoi(argv[++i]);
        else if (a == "--label" && more) label = argv[++i];
        else if (a == "--width" && more) width = std::atoi(argv[++i]);
        else if (a == "--height" && more) height = std::atoi(argv[++i]);
        else if (a == "--dist" && more) folder = argv[++i];
        else if (a == "--screenshot" && more) screenshot = argv[++i];
        else if (a == "--split") split = true;
        else if (a == "--smoke") smoke = true;
        else return usage();
    }
    if (smoke) frames = 12;
    if (!isCourseName(landscapeName) || course < 1 || course > 4 || frames < 3 ||
        (options != "default" && options != "highest") || width < 320 || height < 240 || width > 4096 ||
        height > 4096)
        return usage();

    programFolder = folder;
    if (::chdir(programFolder.c_str()) != 0) {
        std::fprintf(stderr, "bench_render: cannot enter %s\n", programFolder.c_str());
        return 1;
    }
    theGameSettings = GameSettings();
    theGameSettings.firstUse = 0;
    theGameSettings.soundOn = 0;
    theGameSettings.windowed = 1;
    theGameSettings.immediateMode = 1;
    if (!loadLanguageFile(theGameSettings.languageName)) {
        std::fprintf(stderr, "bench_render: no language file in %s/languages\n", programFolder.c_str());
        return 1;
    }
    initTimer();
    seedRandom(1);

    WindowDesc desc;
    desc.title = "bench_render";
    desc.width = width;
    desc.height = height;
    desc.resizable = false;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "bench_render: no window: %s\n", error.c_str());
        return 1;
    }
    mainWindow = window.get();
    BenchHost host(*mainWindow, frames, split, screenshot);
    theScreenHost = &host;
    int status = openShellDevices() == RC_OK ? 0 : 1;
    if (status != 0) std::fprintf(stderr, "bench_render: the devices do not open\n");
    if (status == 0 && options == "highest") setHighestOptions(theGameSettings);

    RaceDemoOptions race;
    race.landscape = courseIndex(landscapeName);
    race.course = course - 1;
    race.aircraft = "ZI-1";
    race.computerPilot = true;
    race.laps = 16;
    if (status == 0) {
        auto demo = std::make_unique<TimedRace>(race, host.marks, split);
        host.marks.start = Clock::now();
        if (demo->run() < 0) {
            std::fprintf(stderr, "bench_render: %s\n",
                         demo->error().empty() ? "the race did not start" : demo->error().c_str());
            status = 1;
        }
        demo.reset();
        if (!screenshot.empty() && status == 0 && !host.wroteScreenshot()) status = 1;
    }
    const int backWidth = theGraphicsDevice ? theGraphicsDevice->getBackBufferWidth() : 0;
    const int backHeight = theGraphicsDevice ? theGraphicsDevice->getBackBufferHeight() : 0;
    quitRequested = 0;
    closeShellDevices();
    theScreenHost = nullptr;
    mainWindow = nullptr;
    if (status != 0) return status;

    // The first frames build the generated programs: left out.
    std::vector<FrameRecord> records = host.records();
    const size_t warmUp = std::min<size_t>(records.size() / 10, 20);
    records.erase(records.begin(), records.begin() + long(warmUp));
    if (records.empty()) {
        std::fprintf(stderr, "bench_render: no frames were measured\n");
        return 1;
    }
    char course2[64];
    std::snprintf(course2, sizeof course2, "%s%d", courseName(race.landscape).c_str(), course);
    std::string run = std::string(course2) + " " + options + (label.empty() ? "" : ", " + label);
    std::string note = std::to_string(records.size()) + " frames at " + std::to_string(backWidth) + "x" +
                       std::to_string(backHeight) + (split ? ", waiting for the renderer after each part" : "");
    const std::vector<double> times = column(records, [](const FrameRecord& r) { return r.frameMs; });
    if (!split && host.readyMs >= 0)
        printFigure(run + ": race screen ready", host.readyMs, "ms", "load and first presented frame");
    if (split) {
        printFigure(run + ": world", mean(column(records, [](const FrameRecord& r) { return r.worldMs; })), "ms",
                    note + "; mean per frame");
        printFigure(run + ": head-up display", mean(column(records, [](const FrameRecord& r) { return r.hudMs; })),
                    "ms", note + "; mean per frame");
        printFigure(run + ": present", mean(column(records, [](const FrameRecord& r) { return r.presentMs; })),
                    "ms", note + "; mean per frame");
        printFigure(run + ": step and the rest",
                    mean(column(records, [](const FrameRecord& r) { return r.stepMs; })), "ms",
                    note + "; mean per frame");
        return 0;
    }
    const double p50 = quantile(times, 0.5);
    printFigure(run + ": frames per second", p50 > 0 ? 1000.0 / p50 : 0, "fps", note + "; median");
    printFigure(run + ": frame time p50", p50, "ms", note);
    printFigure(run + ": frame time p99", quantile(times, 0.99), "ms", note);
    printFigure(run + ": frame time max", quantile(times, 1.0), "ms", note);
    printFigure(run + ": processor time per frame", mean(column(records, [](const FrameRecord& r) { return r.cpuMs; })),
                "ms", note + "; mean, every thread of the process");
    auto perFrame = [&](const char* what, auto field) {
        printFigure(run + ": " + what, mean(column(records, field)), "per frame", note + "; mean");
    };
    perFrame("draw calls", [](const FrameRecord& r) { return double(r.counts.draws); });
    perFrame("triangles", [](const FrameRecord& r) { return double(r.counts.triangles); });
    perFrame("texture changes", [](const FrameRecord& r) { return double(r.counts.textureChanges); });
    perFrame("state changes", [](const FrameRecord& r) { return double(r.counts.stateChanges); });
    perFrame("program changes", [](const FrameRecord& r) { return double(r.counts.programChanges); });
    return 0;
}
