// The global devices: creation at start-up with each step's failure policy,
// the capability limits and the controller check.
#include <algorithm>
#include <string>

#include "app/Shell.h"
#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/ErrorText.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "platform/shell/MessageBox.h"
#include "platform/shell/WindowFrame.h"
#include "platform/window/Window.h"

namespace {

// The sizing-frame bit of `windowedStyle`.
constexpr uint32_t kSizingFrameStyle = 0x00040000u;

MessageBoxAnswer ask(const char* text, MessageBoxIcon icon, MessageBoxButtons buttons = MessageBoxButtons::Ok) {
    MessageBoxRequest request;
    request.caption = languageTable.text(0);
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return showMessageBox(mainWindow, request);
}

void reportFormatted(int textIndex, Result code, MessageBoxIcon icon) {
    ask(formatDirectXError(languageTable[textIndex], code), icon);
}

// The window at margins of 1/12 of the screen with a size of 10/12.
void placeWindowedFallback() {
    if (!mainWindow) return;
    int sw = 0, sh = 0;
    if (!Window::screenSize(&sw, &sh)) return;
    GameSettings::WindowRect r = windowRectForScreen(GameSettings::WindowRect{-1, -1, 0, 0}, sw, sh);
    setBorderless(*mainWindow, false);
    setResizable(*mainWindow, resizeAllowed && (windowedStyle & kSizingFrameStyle));
    mainWindow->setPosition(r.x, r.y);
    setOuterSize(*mainWindow, r.width, r.height);
    mainWindow->show();
}

}  // namespace

Result createGraphicsDevice(bool reportErrors) {
    GameSettings& s = theGameSettings;
    theGraphicsDevice = new GraphicsDevice(mainWindow);
    Result r = theGraphicsDevice->createDirect3D();
    if (r != RC_OK) {
        if (reportErrors) reportFormatted(230, r, MessageBoxIcon::Error);
        return r;
    }
    if (!s.windowed) {
        int index = theGraphicsDevice->findMode(0, s.resWidth, s.resHeight, static_cast<GfxFormat>(s.resFormat),
                                                s.resRefresh);
        if (index >= 0 && static_cast<uint32_t>(index) < theGraphicsDevice->getModeCount(s.graphicsCard)) {
            s.displayModeIndex = index;
        } else {
            s.windowed = 1;
            placeWindowedFallback();
        }
    }
    if (s.windowed) {
        int w = 0, h = 0, refresh = 0;
        GfxFormat format = GFXFMT_UNKNOWN;
        theGraphicsDevice->getDisplayMode(0, &w, &h, &format, &refresh);
        if (format != GFXFMT_A8R8G8B8 && format != GFXFMT_X8R8G8B8 && format != GFXFMT_R5G6B5 &&
            format != GFXFMT_X1R5G5B5) {
            if (reportErrors) ask(languageTable[231], MessageBoxIcon::Error);
            return RC_FAIL;
        }
    }
    r = theGraphicsDevice->createDevice(!s.windowed, s.displayModeIndex, s.graphicsCard, s.immediateMode != 0);
    if (r != RC_OK) {
        if (reportErrors) reportFormatted(232, r, MessageBoxIcon::Error);
        return r;
    }
    if (cursorVisible && !s.windowed) {
        theGraphicsDevice->setCursorFromIcon(gameCursorIcon());
        theGraphicsDevice->getD3DDevice()->showCursor(true);
    }
    return RC_OK;
}

Result setupDevices() {
    GameSettings& s = theGameSettings;

    theInputManager = new InputManager();
    Result r = theInputManager->createInputSystem();
    if (r != RC_OK) {
        reportFormatted(226, r, MessageBoxIcon::Error);
        return r;
    }
    r = theInputManager->createKeyboard();
    if (r != RC_OK) {
        reportFormatted(227, r, MessageBoxIcon::Error);
        return r;
    }
    r = theInputManager->createMouse(true, false);
    if (r != RC_OK) {
        reportFormatted(228, r, MessageBoxIcon::Error);
        return r;
    }
    theInputManager->enumerateControllers();
    if (checkControllers()) return RC_FAIL;

    theSoundDevice = new SoundDevice();
    r = theSoundDevice->create();
    if (r != RC_OK) {
        reportFormatted(229, r, MessageBoxIcon::Warning);
        s.soundOn = 0;
        delete theSoundDevice;
        theSoundDevice = nullptr;
    }
    theAudioDevice = AudioLibraryDevice::openDefault();
    if (!theAudioDevice) ask(kAudioDeviceFailedText, MessageBoxIcon::Warning);

    r = createGraphicsDevice(true);
    if (r != RC_OK) return r;

    theRenderContext = new RenderContext(theGraphicsDevice);
    const GfxCaps& caps = theGraphicsDevice->getCaps();
    if (caps.maxTextureWidth < 1024 || caps.maxTextureHeight < 1024) ask(languageTable[233], MessageBoxIcon::Error);

    limitSettingsToHardware();
    return RC_OK;
}

void releaseDevices() {
    delete theInputManager;
    theInputManager = nullptr;
    delete theRenderContext;
    theRenderContext = nullptr;
    delete theGraphicsDevice;
    theGraphicsDevice = nullptr;
    delete theSoundDevice;
    theSoundDevice = nullptr;
}

void limitSettingsToHardware() {
    GameSettings& s = theGameSettings;
    if (theGraphicsDevice && theGraphicsDevice->getDirect3D()) {
        GfxSystem* system = theGraphicsDevice->getDirect3D();
        GfxFormat bb = theGraphicsDevice->getBackBufferFormat();
        auto supports = [&](uint32_t usage, GfxResourceType type, GfxFormat format) {
            return system->checkDeviceFormat(0, GFXDEVTYPE_HAL, bb, usage, type, format) == RC_OK;
        };
        const GfxCaps& caps = theGraphicsDevice->getCaps();
        bool renderTarget = supports(GFXUSAGE_RENDERTARGET, GFXRTYPE_SURFACE, bb);
        bool depth24s8 = supports(GFXUSAGE_DEPTHSTENCIL, GFXRTYPE_SURFACE, GFXFMT_D24S8);
        bool depth16 = supports(GFXUSAGE_DEPTHSTENCIL, GFXRTYPE_SURFACE, GFXFMT_D16);
        bool cubeTarget = supports(GFXUSAGE_RENDERTARGET, GFXRTYPE_CUBETEXTURE, bb);
        bool a8l8 = supports(0, GFXRTYPE_TEXTURE, GFXFMT_A8L8);
        bool v8u8 = supports(0, GFXRTYPE_TEXTURE, GFXFMT_V8U8);
        bool twoStages = caps.maxTextureBlendStages >= 2 && caps.maxSimultaneousTextures >= 2;
        bool projected = (caps.textureCaps & GFXPTEXTURECAPS_PROJECTED) != 0;

        s.terrainDetailMax = (a8l8 && twoStages) ? 1 : 0;
        s.reflectionsMax = (renderTarget && depth24s8 && projected) ? 4 : 0;
        s.envMappingMax = 0;
        if (renderTarget && depth16) s.envMappingMax = cubeTarget ? 2 : 1;
        s.wavyReflectionsMax = (v8u8 && twoStages && projected) ? 1 : 0;
        if (!(caps.textureFilterCaps & GFXPTFILTERCAPS_MIPFLINEAR)) s.terrainBumpmappingMax = 0;
        if (caps.maxTextureWidth < 2048 || caps.maxTextureHeight < 2048) s.photoDetailMax = 0;

        s.envMapping = std::min(s.envMapping, s.envMappingMax);
        s.reflections = std::min(s.reflections, s.reflectionsMax);
        s.wavyReflections = std::min(s.wavyReflections, s.wavyReflectionsMax);
        s.terrainDetail = std::min(s.terrainDetail, s.terrainDetailMax);
        s.terrainBumpmapping = std::min(s.terrainBumpmapping, s.terrainBumpmappingMax);
        s.photoDetail = std::min(s.photoDetail, s.photoDetailMax);
    }

    int controllers = theInputManager ? theInputManager->controllerCount() : 0;
    if (s.controllerSource < 0 || s.controllerSource > controllers + 5) s.controllerSource = kSourceKeyboard;
    for (int32_t* c : {&s.twoPilotSettings.controller1, &s.twoPilotSettings.controller2}) {
        if (*c >= controllers + 6) *c = controllers + 5;
        if (*c < 0) *c = 0;
    }
}

bool checkControllers() {
    GameSettings& s = theGameSettings;
    if (s.firstUse) return false;
    for (;;) {
        int largest = -1;
        for (int action = 0; action < 8; ++action) {
            const InputBinding& b = s.bindings[action];
            if (b.kind == InputBinding::ChannelHalf) largest = std::max(largest, b.code & 0xFF);
        }
        int controllers = theInputManager ? theInputManager->controllerCount() : 0;
        if (largest < kSourceFirstController + controllers) return false;
        switch (ask(languageTable[364], MessageBoxIcon::Question, MessageBoxButtons::AbortRetryIgnore)) {
        case MessageBoxAnswer::Retry:
            if (theInputManager) {
                theInputManager->releaseControllers();
                theInputManager->enumerateControllers();
            }
            break;
        case MessageBoxAnswer::Ignore:
            s.setDefaultKeys();
            return false;
        default:
            return true;
        }
    }
}
