// selectdemo: the aircraft or the landscape selection screen on the program
// folder, as a new player sees it (fresh settings, nothing stored), and the
// result on stdout.
//
//   selectdemo aircraft [options]
//   selectdemo landscape [--course] [options]     --course: the time-trial form
//
// Options: --folder <program folder> (default: the build's), --frames N (end
// after N frames, for running headless), --screenshot <file.png> (the last
// frame before the end).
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
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Random.h"
#include "engine/ui/ContentNames.h"
#include "frontend/select/AircraftSelectScreen.h"
#include "frontend/select/LandscapeSelectScreen.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/image/Image.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

// The shell's host, ending the loop after a number of frames when asked.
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
    uint32_t now() override { return shell_.now(); }

private:
    void keepFrame() {
        Image image;
        if (!theGraphicsDevice || !theGraphicsDevice->readBackBuffer(image)) return;
        std::vector<uint8_t> png = encodePng(image);
        if (std::FILE* f = std::fopen(screenshot_.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }

    ShellHost shell_;
    int frames_;
    int presented_ = 0;
    std::string screenshot_;
};

int usage() {
    std::fprintf(stderr,
                 "usage: selectdemo aircraft|landscape [--course] [--folder <program folder>] [--frames N] "
                 "[--screenshot <file.png>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string which = argv[1];
    if (which != "aircraft" && which != "landscape") return usage();
    bool course = false;
    int frames = 0;
    std::string folder = SD_DIST_DIR, screenshot;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--course") {
            course = true;
        } else if (a == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            return usage();
        }
    }

    programFolder = folder;
    if (::chdir(programFolder.c_str()) != 0) {
        std::fprintf(stderr, "selectdemo: cannot enter %s\n", programFolder.c_str());
        return 1;
    }
    // A new player's settings; nothing is read or saved.
    theGameSettings = GameSettings();
    theGameSettings.firstUse = 0;
    if (!loadLanguageFile(theGameSettings.languageName)) {
        std::fprintf(stderr, "selectdemo: no language file in %s/languages\n", programFolder.c_str());
        return 1;
    }
    initTimer();
    seedRandom(static_cast<uint32_t>(static_cast<int32_t>(timeMs()) % 65536));

    WindowDesc desc;
    desc.title = "selectdemo";
    desc.width = 800;
    desc.height = 600;
    desc.visible = true;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "selectdemo: no window: %s\n", error.c_str());
        return 1;
    }
    mainWindow = window.get();
    DemoHost host(*mainWindow, frames, screenshot);
    theScreenHost = &host;
    int status = openShellDevices() == RC_OK ? 0 : 1;
    if (status == 0) {
        GameSettings& s = theGameSettings;
        if (which == "aircraft") {
            AircraftSelectScreen screen(s.aircraftIndex);
            int32_t chosen = screen.run();
            if (chosen >= 0 && chosen < static_cast<int32_t>(aircraftNames.size())) {
                std::printf("aircraft %d (%s)\n", chosen, aircraftNames[static_cast<size_t>(chosen)].c_str());
            } else {
                std::printf("aircraft -1\n");
            }
        } else {
            int32_t landscape = s.landscapeIndex, day = s.landscapeDay;
            LandscapeSelectScreen screen(&landscape, course ? &day : nullptr);
            int32_t chosen = screen.run();
            if (chosen < 0) {
                std::printf("landscape -1\n");
            } else if (course) {
                std::printf("landscape %d (%s), course %d\n", chosen, courseName(chosen).c_str(), day + 1);
            } else {
                std::printf("landscape %d (%s)\n", chosen, courseName(chosen).c_str());
            }
        }
    }
    quitRequested = 0;
    closeShellDevices();
    theScreenHost = nullptr;
    mainWindow = nullptr;
    return status;
}
