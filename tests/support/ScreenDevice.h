#pragma once
// What a screen needs of the program to run on a hidden window: the program
// folder (the built one) with its English texts, the graphics device with
// the bitmap fonts, and the render context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "platform/window/Window.h"
#include "tests/support/Offscreen.h"

inline void openScreenDevice(std::unique_ptr<Window>& window, int width, int height, const char* title) {
    programFolder = SD_DIST_DIR;
    ASSERT_EQ(::chdir(programFolder.c_str()), 0);
    ASSERT_TRUE(loadLanguageFile("English"));
    window = openHiddenWindow(width, height, title);
    ASSERT_TRUE(window);
    theGraphicsDevice = new GraphicsDevice(window.get());
    ASSERT_EQ(theGraphicsDevice->createDirect3D(), RC_OK);
    ASSERT_EQ(theGraphicsDevice->createDevice(false, 0, 0, true), RC_OK);
    loadBitmapFonts(theGraphicsDevice, programFolder);
    theRenderContext = new RenderContext(theGraphicsDevice);
}

inline void closeScreenDevice(std::unique_ptr<Window>& window) {
    delete theRenderContext;
    theRenderContext = nullptr;
    delete theGraphicsDevice;
    theGraphicsDevice = nullptr;
    window.reset();
}
