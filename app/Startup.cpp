// Start-up and shutdown of the program, and the global assets.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/Shell.h"
#include "app/ShellHost.h"
#include "engine/input/SerialController.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Clock.h"
#include "engine/system/Folders.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Names.h"
#include "engine/system/Random.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/MessageScreen.h"
#include "engine/ui/ScreenHost.h"
#include "frontend/menu/MenuShell.h"
#include "frontend/startup/StartupScreen.h"
#include "platform/image/ImageDecode.h"
#include "platform/shell/InstanceLock.h"
#include "platform/shell/MessageBox.h"
#include "platform/shell/WindowFrame.h"
#include "platform/store/SettingsFile.h"
#include "platform/system/Paths.h"
#include "platform/window/CursorIcon.h"
#include "platform/window/Window.h"

namespace {

constexpr const char* kNoLanguageText =
    "The language texts could not be read: the languages folder beside the program holds no readable .lng file.";

void defaultStartupReport(const char* text) {
    if (dialogsSuppressed() || !theGraphicsDevice || !theScreenHost) {
        MessageBoxRequest request;
        request.caption = languageTable.text(0);
        request.text = text;
        showMessageBox(mainWindow, request);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", languageTable[0], text);
    MessageScreen* screen = new MessageScreen(text);
    screen->run();
    delete screen;
}

StartupReport startupReport = &defaultStartupReport;
CursorIcon cursorIcon = arrowCursorIcon();

void backToProgramFolder() {
    if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
}

// Enters a folder of the program folder (data-name spelling); false when it
// is missing.
bool enterFolder(const char* name) {
    backToProgramFolder();
    std::string path = paths::resolve(paths::toSlashes(name));
    return ::chdir(path.c_str()) == 0;
}

std::vector<std::string> subfoldersOf(const char* folder) {
    if (!enterFolder(folder)) return {};
    return listSubfolders();
}

Result failStartup(int textIndex) {
    backToProgramFolder();
    startupReport(languageTable[textIndex]);
    return RC_FAIL;
}

}  // namespace

bool loadLanguageWithFallback() {
    if (loadLanguageFile(theGameSettings.languageName)) return true;
    std::fprintf(stderr, "The language file \"%s\" cannot be read.\n", theGameSettings.languageName.c_str());
    std::vector<std::string> names;
    if (enterFolder("languages")) names = listFileNames("*.lng", false);
    backToProgramFolder();
    sortNames(names);
    for (const std::string& name : names) {
        if (loadLanguageFile(name)) {
            std::fprintf(stderr, "Using the language \"%s\" instead.\n", name.c_str());
            theGameSettings.languageName = name;
            return true;
        }
    }
    return false;
}

namespace {

std::string lockFilePath() {
    std::string settings = store::settingsFilePath();
    size_t slash = settings.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : settings.substr(0, slash);
    return folder + "/skimmerdash.lock";
}

// Window icon and pointer from the "pics" folder; the system's own when
// they are missing.
void setWindowImages() {
    std::string folder = programFolder + "/pics/";
    Image icon, cursor;
    if (loadImageFile(folder + "icon.png", icon) == RC_OK) setWindowIcon(*mainWindow, icon);
    if (loadImageFile(folder + "cursor.tga", cursor) != RC_OK || cursor.width > 256 || cursor.height > 256)
        cursor = Image();
    setWindowCursor(cursor, 0, 0);
    if (!cursor.empty()) {
        CursorIcon pointer;
        pointer.width = cursor.width;
        pointer.height = cursor.height;
        for (uint32_t p : cursor.pixels) {
            pointer.mask.push_back(alphaOf(p) < 128 ? 1 : 0);
            pointer.colour.push_back(p & 0xFFFFFFu);
        }
        cursorIcon = std::move(pointer);
    }
}

std::unique_ptr<Window> createMainWindow() {
    GameSettings& s = theGameSettings;
    // Made hidden first: the screen size is known once the video system runs.
    WindowDesc desc;
    desc.title = languageTable.text(0);
    desc.visible = false;
    desc.resizable = s.windowed && resizeAllowed;
    desc.borderless = !s.windowed;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "The game window could not be made: %s\n", error.c_str());
        return nullptr;
    }
    int sw = 640, sh = 480;
    Window::screenSize(&sw, &sh);
    s.windowRect = windowRectForScreen(s.windowRect, sw, sh);
    window->setPosition(s.windowRect.x, s.windowRect.y);
    window->setClientSize(s.windowRect.width, s.windowRect.height);
    window->show();
    if (s.windowed) {
        FrameRect outer = outerRect(*window);
        if (outer.width != s.windowRect.width || outer.height != s.windowRect.height)
            setOuterSize(*window, s.windowRect.width, s.windowRect.height);
    }
    return window;
}

}  // namespace

const CursorIcon& gameCursorIcon() { return cursorIcon; }

void setStartupReport(StartupReport report) { startupReport = report ? report : &defaultStartupReport; }

void loadBitmapFonts() {
    if (theGraphicsDevice) ::loadBitmapFonts(theGraphicsDevice, programFolder);
    backToProgramFolder();
}

Result loadGlobalAssets() {
    GameSettings& s = theGameSettings;
    loadSample(clickSound, "button.wav");
    loadStream(menuMusic, "backgroundLoop.kwo", true);
    if (menuMusic) menuMusic->setVolume(s.musicVolume);

    aircraftNames = subfoldersOf("models");
    if (aircraftNames.empty()) return failStartup(217);
    landscapeNames = subfoldersOf("landscapes\\3d");
    if (landscapeNames.empty()) return failStartup(218);
    sortNames(aircraftNames);
    sortNames(landscapeNames);

    int aircraftCount = static_cast<int>(aircraftNames.size());
    int landscapeCount = static_cast<int>(landscapeNames.size());
    auto limit = [](int32_t& index, int count) {
        if (index < 0 || index > count - 1) index = 0;
    };
    // A stored aircraft outside the list (a new player's default among them)
    // becomes "ZI-1", the one every player may fly, where the list has it.
    if (s.aircraftIndex < 0 || s.aircraftIndex > aircraftCount - 1) {
        int starter = indexOfName(aircraftNames, "ZI-1");
        s.aircraftIndex = starter >= 0 ? starter : 0;
    }
    limit(s.twoPilotSettings.aircraft1, aircraftCount);
    limit(s.twoPilotSettings.aircraft2, aircraftCount);
    limit(s.landscapeIndex, landscapeCount);
    limit(s.twoPilotSettings.landscape, landscapeCount);

    languageNames.clear();
    if (enterFolder("languages")) languageNames = listFileNames("*.lng", false);
    if (languageNames.empty()) return failStartup(220);
    sortNames(languageNames);
    s.languageIndex = indexOfName(languageNames, s.languageName);
    if (s.languageIndex < 0) {
        s.languageIndex = 0;
        s.languageName = languageNames[0];
    }

    loadBitmapFonts();
    backToProgramFolder();
    return RC_OK;
}

Result openShellDevices() {
    Result r = setupDevices();
    if (r != RC_OK) return r;
    clientWidth = mainWindow->clientWidth();
    clientHeight = mainWindow->clientHeight();
    updateClientArea();
    return loadGlobalAssets();
}

void closeShellDevices() {
    releaseGlobalAssets();
    releaseDevices();
    theAudioDevice.reset();
}

void releaseGlobalAssets() {
    delete clickSound;
    clickSound = nullptr;
    delete menuMusic;
    menuMusic = nullptr;
    aircraftNames.clear();
    landscapeNames.clear();
    languageNames.clear();
}

int runShell(int /*argc*/, char** /*argv*/) {
    std::memset(scratchText, 0, sizeof scratchText);
    programFolder = paths::executableFolder();
    if (programFolder.empty() || ::chdir(programFolder.c_str()) != 0) {
        std::fprintf(stderr, "The program folder cannot be entered.\n");
        return 1;
    }

    GameSettings& s = theGameSettings;
    s.load();

    if (!loadLanguageWithFallback()) {
        MessageBoxRequest request;
        request.caption = "Skimmerdash";
        request.text = kNoLanguageText;
        showMessageBox(nullptr, request);
        return 1;
    }

    initTimer();
    seedRandom(static_cast<uint32_t>(static_cast<int32_t>(timeMs()) % 65536));

    std::unique_ptr<InstanceLock> lock;
    std::string lockError;
    switch (InstanceLock::acquire(lockFilePath(), &lock, &lockError)) {
    case InstanceLock::Outcome::Acquired: break;
    case InstanceLock::Outcome::HeldElsewhere:
        std::fprintf(stderr, "%s is already running with these settings (%s); this copy ends.\n", languageTable[0],
                     lockFilePath().c_str());
        return 0;
    case InstanceLock::Outcome::Failed:
        std::fprintf(stderr, "No single-instance lock: %s\n", lockError.c_str());
        break;
    }

    std::unique_ptr<Window> window = createMainWindow();
    if (!window) return 1;
    mainWindow = window.get();
    setWindowImages();

    ShellHost host(*mainWindow);
    theScreenHost = &host;
    if (openShellDevices() != RC_OK) {
        closeShellDevices();
        theScreenHost = nullptr;
        mainWindow = nullptr;
        return 1;
    }

    std::memset(scratchText, 0, 1024);
    for (SerialController*& slot : serialControllers) slot = nullptr;
    menuShell().limitSettingsToHardware = [] { limitSettingsToHardware(); };
    menuShell().cursorIcon = [] { return &gameCursorIcon(); };
    {
        StartupScreen* screen = new StartupScreen();
        screen->run();
        delete screen;
    }

    quitRequested = 0;
    appActive = 1;
    s.installDir = programFolder;
    closeShellDevices();
    if (s.windowed) {
        FrameRect outer = outerRect(*mainWindow);
        s.windowRect = GameSettings::WindowRect{outer.x, outer.y, outer.width, outer.height};
    }
    int status = shellExitStatus;
    if (!s.save()) status = 1;
    theScreenHost = nullptr;
    mainWindow = nullptr;
    return status;
}
