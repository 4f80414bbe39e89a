// racedemo: a race screen started directly, in a demo mode of its own.
//
//   racedemo [--landscape NAME] [--course 1..4] [--aircraft NAME] [--pilot computer|keyboard]
//            [--view 0..3] [--laps N] [--folder <program folder>] [--frames N --screenshot file.tga]
//            [--mode demo|championship|timetrial] [--day 1..4]
//            [--mode network (--host PORT | --client ADDRESS:PORT) [--seconds N] [--debug]]
//
// --debug switches the debug display on, as the key sequence does.
//
// Keys are the Keys settings' defaults: arrows elevator and aileron, H and K
// rudder, U and J throttle, Q the next view, F5 and F6 zoom, R back to the
// start after resting, Escape pauses. With --frames the clock moves 20 ms a
// frame and the run ends after N frames, printing steps and lap times.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/ShellHost.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Random.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/image/Image.h"
#include "platform/system/FileBytes.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/racedemo/ModeDemo.h"
#include "tools/racedemo/NetworkDemo.h"
#include "tools/racedemo/RaceDemo.h"

namespace {

// The shell's host; with a frame count its clock is 20 ms a frame and the
// loop ends after that many frames, keeping the last one as a picture.
class DemoHost final : public ScreenHost {
public:
    DemoHost(Window& window, int frames, std::string screenshot)
        : shell_(window), frames_(frames), screenshot_(std::move(screenshot)) {}

    bool takeMessage(WindowMessage& message, int waitMs) override { return shell_.takeMessage(message, waitMs); }
    void dispatchMessage(const WindowMessage& message) override { shell_.dispatchMessage(message); }
    Result present() override {
        if (frames_ > 0 && ++presented_ >= frames_) {
            if (!screenshot_.empty()) keepFrame();
            quitRequested = 1;
        }
        return shell_.present();
    }
    Result testCooperativeLevel() override { return shell_.testCooperativeLevel(); }
    Result recreateDevice() override { return shell_.recreateDevice(); }
    void deviceFailed(Result error) override { shell_.deviceFailed(error); }
    uint32_t now() override { return frames_ > 0 ? 1000u + static_cast<uint32_t>(presented_) * 20u : shell_.now(); }
    bool wroteScreenshot() const { return wrote_; }

private:
    void keepFrame() {
        Image image;
        if (!theGraphicsDevice || !theGraphicsDevice->readBackBuffer(image)) return;
        std::string error;
        wrote_ = succeeded(writeFileReplacing(screenshot_, encodeTga(image), error));
        if (!wrote_) std::fprintf(stderr, "racedemo: %s\n", error.c_str());
    }

    ShellHost shell_;
    int frames_;
    int presented_ = 0;
    std::string screenshot_;
    bool wrote_ = false;
};

int usage() {
    std::fprintf(stderr,
                 "usage: racedemo [--landscape NAME] [--course 1..4] [--aircraft NAME] [--pilot computer|keyboard] "
                 "[--view 0..3] [--laps N] [--folder <program folder>] [--frames N] [--screenshot file.tga] "
                 "[--mode demo|championship|timetrial] [--day 1..4] "
                 "[--mode network (--host PORT | --client ADDRESS:PORT) [--seconds N] [--debug]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    RaceDemoOptions options;
    int frames = 0;
    std::string folder = SD_DIST_DIR, screenshot, landscapeName = "Siberia", mode = "demo";
    int day = 1;
    NetworkDemoOptions network;
    bool courseGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--landscape" && more) {
            landscapeName = argv[++i];
        } else if (a == "--course" && more) {
            options.course = std::atoi(argv[++i]) - 1;
            courseGiven = true;
        } else if (a == "--mode" && more) {
            mode = argv[++i];
            if (mode != "demo" && mode != "championship" && mode != "timetrial" && mode != "network") return usage();
        } else if (a == "--host" && more) {
            const int port = std::atoi(argv[++i]);
            if (port < 0 || port > 65535) return usage();
            network.host = true;
            network.port = static_cast<uint16_t>(port);
        } else if (a == "--client" && more) {
            network.host = false;
            network.address = argv[++i];
        } else if (a == "--debug") {
            debugDisplayOn = 1;
        } else if (a == "--seconds" && more) {
            network.seconds = std::atoi(argv[++i]);
            if (network.seconds < 0) return usage();
        } else if (a == "--day" && more) {
            day = std::atoi(argv[++i]);
        } else if (a == "--aircraft" && more) {
            options.aircraft = argv[++i];
        } else if (a == "--pilot" && more) {
            std::string p = argv[++i];
            if (p != "computer" && p != "keyboard") return usage();
            options.computerPilot = p == "computer";
        } else if (a == "--view" && more) {
            options.view = std::atoi(argv[++i]);
        } else if (a == "--laps" && more) {
            options.laps = std::atoi(argv[++i]);
        } else if (a == "--folder" && more) {
            folder = argv[++i];
        } else if (a == "--frames" && more) {
            frames = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && more) {
            screenshot = argv[++i];
        } else {
            return usage();
        }
    }
    if (!isCourseName(landscapeName)) {
        std::fprintf(stderr, "racedemo: no landscape %s (Arizona, Mars, Siberia or Wales)\n", landscapeName.c_str());
        return 2;
    }
    if (day < 1 || day > 4) {
        std::fprintf(stderr, "racedemo: --day takes 1 to 4\n");
        return 2;
    }
    if (options.course < 0 || options.course > 3 || options.view < -1 || options.view > 3 || options.laps < 1 ||
        options.laps > 16 || frames < 0) {
        std::fprintf(stderr, "racedemo: --course takes 1 to 4, --view 0 to 3, --laps 1 to 16\n");
        return 2;
    }
    // The aircraft name becomes a folder name: one plain component only.
    if (options.aircraft.empty() || options.aircraft.find_first_of("/\\") != std::string::npos ||
        options.aircraft == "." || options.aircraft == "..") {
        std::fprintf(stderr, "racedemo: bad aircraft name %s\n", options.aircraft.c_str());
        return 2;
    }
    options.landscape = courseIndex(landscapeName);
    options.report = frames > 0;

    programFolder = folder;
    if (::chdir(programFolder.c_str()) != 0) {
        std::fprintf(stderr, "racedemo: cannot enter %s\n", programFolder.c_str());
        return 1;
    }
    // Fresh settings; nothing is read or saved.
    theGameSettings = GameSettings();
    theGameSettings.firstUse = 0;
    if (frames > 0 || mode == "network") theGameSettings.soundOn = 0;
    if (!loadLanguageFile(theGameSettings.languageName)) {
        std::fprintf(stderr, "racedemo: no language file in %s/languages\n", programFolder.c_str());
        return 1;
    }
    initTimer();
    seedRandom(1);

    WindowDesc desc;
    desc.title = "racedemo";
    desc.width = 800;
    desc.height = 600;
    desc.visible = true;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "racedemo: no window: %s\n", error.c_str());
        return 1;
    }
    mainWindow = window.get();
    DemoHost host(*mainWindow, frames, screenshot);
    theScreenHost = &host;
    int status = openShellDevices() == RC_OK ? 0 : 1;
    ModeDemoOptions modeOptions;
    modeOptions.landscape = options.landscape;
    modeOptions.day = mode == "timetrial" && courseGiven ? options.course : day - 1;
    modeOptions.aircraft = options.aircraft;
    modeOptions.computerPilot = options.computerPilot;
    modeOptions.report = options.report;
    network.computerPilot = options.computerPilot;
    if (status == 0 && mode == "network") {
        status = runNetworkDemo(network);
    } else if (status == 0 && mode == "championship") {
        status = runChampionshipDemo(modeOptions);
    } else if (status == 0 && mode == "timetrial") {
        status = runTimeTrialDemo(modeOptions);
    } else if (status == 0) {
        auto demo = std::make_unique<RaceDemo>(options);
        int32_t result = demo->run();
        if (result < 0) {
            std::fprintf(stderr, "racedemo: %s\n", demo->error().empty() ? "the race did not start" : demo->error().c_str());
            status = 1;
        } else {
            const RaceProgress& p = demo->progress();
            std::printf("racedemo: %d frames, %d steps, lap %d of %d, race time %s, %d resets%s\n",
                        demo->frameCount, demo->stepCount, p.lap(0), p.lapCount(), formatRaceTime(p.nowMs()).c_str(),
                        demo->resets(), demo->finished() ? ", finished" : "");
        }
        demo.reset();
        if (!screenshot.empty() && status == 0 && !host.wroteScreenshot()) status = 1;
    }
    quitRequested = 0;
    closeShellDevices();
    theScreenHost = nullptr;
    mainWindow = nullptr;
    return status;
}
