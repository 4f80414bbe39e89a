#pragma once
// The selection screens on a real device under SDL's offscreen driver: the
// program folder of the build with its generated content, scripted keys and
// clicks frame by frame, and a scripted clock. Set SKIMMERDASH_SCREENSHOTS to
// a folder to keep PNGs of the frames the tests look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Folders.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "frontend/select/SelectLayout.h"
#include "platform/gfx/Gfx.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/shell/MessageBox.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/Offscreen.h"
#include "tests/support/ScriptedInputManager.h"
#include "tools/kwimage/KwImageWriter.h"

struct Held {
    std::vector<int> keys;
    bool click = false;
    float x = 0, y = 0;
};

inline Held key(int scanCode) { return Held{{scanCode}, false, 0, 0}; }
inline Held clickOn(const selectlayout::Box& b) { return Held{{}, true, b.x + b.w / 2, b.y + b.h / 2}; }

inline constexpr int kShotWidth = 640, kShotHeight = 480;

// The pixels of a box of a frame, in back-buffer fractions.
inline std::vector<uint32_t> region(const std::vector<uint32_t>& frame, const selectlayout::Box& b) {
    std::vector<uint32_t> out;
    if (frame.size() != size_t(kShotWidth) * kShotHeight) return out;
    int x0 = static_cast<int>(b.x * kShotWidth), y0 = static_cast<int>(b.y * kShotHeight);
    int x1 = static_cast<int>((b.x + b.w) * kShotWidth), y1 = static_cast<int>((b.y + b.h) * kShotHeight);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out.push_back(frame[size_t(y) * kShotWidth + x] & 0xFFFFFF);
    return out;
}

inline double lightOf(uint32_t p) { return (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3.0; }

// Mean of red, green and blue over a region.
inline double meanLight(const std::vector<uint32_t>& px) {
    if (px.empty()) return 0;
    double sum = 0;
    for (uint32_t p : px) sum += lightOf(p);
    return sum / static_cast<double>(px.size());
}

// True when a region is a picture rather than one flat colour.
inline bool varied(const std::vector<uint32_t>& px) {
    if (px.empty()) return false;
    double mean = meanLight(px), spread = 0;
    for (uint32_t p : px) spread += (lightOf(p) - mean) * (lightOf(p) - mean);
    return spread / static_cast<double>(px.size()) > 50.0;
}

class SelectDevice : public ::testing::Test {
protected:
    static constexpr int kWidth = kShotWidth, kHeight = kShotHeight;

    void SetUp() override {
        saved = theGameSettings;
        theGameSettings = GameSettings();
        theGameSettings.firstUse = 0;
        programFolder = SD_DIST_DIR;
        ASSERT_EQ(::chdir(programFolder.c_str()), 0);
        ASSERT_TRUE(loadLanguageFile("English"));
        aircraftNames = subfolders("models");
        landscapeNames = subfolders("landscapes/3d");
        window = openHiddenWindow(kWidth, kHeight, "select test");
        ASSERT_TRUE(window);
        theGraphicsDevice = new GraphicsDevice(window.get());
        ASSERT_EQ(theGraphicsDevice->createDirect3D(), RC_OK);
        ASSERT_EQ(theGraphicsDevice->createDevice(false, 0, 0, true), RC_OK);
        loadBitmapFonts(theGraphicsDevice, programFolder);
        ASSERT_EQ(::chdir(programFolder.c_str()), 0);
        theRenderContext = new RenderContext(theGraphicsDevice);
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        resetRequested = 0;
        host.onPresent = [this](int presents) { nextFrame(presents); };
        setMessageBoxHook([](const MessageBoxRequest&) { return MessageBoxAnswer::Cancel; });
    }

    void TearDown() override {
        setMessageBoxHook(nullptr);
        theScreenHost = nullptr;
        closeScriptedInputManager();
        delete theRenderContext;
        theRenderContext = nullptr;
        delete theGraphicsDevice;
        theGraphicsDevice = nullptr;
        window.reset();
        quitRequested = 0;
        aircraftNames.clear();
        landscapeNames.clear();
        theGameSettings = saved;
        ::chdir(programFolder.c_str());
    }

    static std::vector<std::string> subfolders(const std::string& folder) {
        std::vector<std::string> names;
        if (::chdir((programFolder + "/" + folder).c_str()) == 0) names = listSubfolders();
        sortNames(names);
        ::chdir(programFolder.c_str());
        return names;
    }

    void nextFrame(int presents) {
        if (onFrame) onFrame(presents);
        host.clock += msPerFrame;
        std::memset(script->keys, 0, sizeof script->keys);
        std::memset(script->mouse, 0, sizeof script->mouse);
        auto it = held.find(presents + 1);
        if (it != held.end()) {
            for (int k : it->second.keys) scriptKey(*script, k, true);
            if (it->second.click) {
                theInputManager->setMousePosition(static_cast<int32_t>(it->second.x * kWidth),
                                                  static_cast<int32_t>(it->second.y * kHeight));
                scriptMouseButton(*script, 0, true);
            }
        }
        if (presents >= frameLimit) quitRequested = 1;
    }

    std::vector<uint32_t> pixels() const { return theGraphicsDevice->getD3DDevice()->readRenderTarget(); }

    void keepScreenshot(const std::string& name) const {
        const char* folder = std::getenv("SKIMMERDASH_SCREENSHOTS");
        if (!folder) return;
        std::vector<uint32_t> p = pixels();
        if (p.size() != size_t(kWidth) * kHeight) return;
        Image image(kWidth, kHeight);
        for (size_t i = 0; i < p.size(); ++i) image.pixels[i] = p[i] | 0xFF000000u;
        std::vector<uint8_t> png = encodePng(image);
        std::string path = std::string(folder) + "/" + name + ".png";
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }

    std::unique_ptr<Window> window;
    ScriptedHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::map<int, Held> held;
    std::function<void(int)> onFrame;
    uint32_t msPerFrame = 20;
    int frameLimit = 200;
    GameSettings saved;
};
