#include "engine/render/BitmapFonts.h"

#include <cstdint>
#include <cstring>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageFont.h"
#include "platform/system/Paths.h"

int loadBitmapFonts(GraphicsDevice* graphicsDevice, const std::string& programFolder) {
    GfxDevice* device = graphicsDevice ? graphicsDevice->getD3DDevice() : nullptr;
    if (!device) return 0;
    const float width = static_cast<float>(graphicsDevice->getBackBufferWidth());
    auto fontFile = [&](const char* name) {
        return paths::resolveInside(std::string("fonts/") + name, programFolder.empty() ? "." : programFolder)
            .value_or(std::string());
    };
    int loaded = 0;

    if (ImageFont* normal = ImageFont::create(fontFile("normal.tga").c_str(), device, 32, 127, 36, 36)) {
        normal->setSpacing(0, 0);
        normal->setBaseScale(width / 2048.0f);
        graphicsDevice->setFontSlot(kFontSlotNormal, normal);
        ++loaded;
    }

    static const char kTimeCodes[] = "0123456789:";
    if (ImageFont* time = ImageFont::load(fontFile("time.tga").c_str(), device,
                                          reinterpret_cast<const uint8_t*>(kTimeCodes),
                                          static_cast<int>(std::strlen(kTimeCodes)), 46, 64)) {
        time->setSpacing(1, 0);
        time->setBaseScale(width / 2048.0f);
        time->setFixedPitch(true);
        graphicsDevice->setFontSlot(kFontSlotTime, time);
        ++loaded;
    }

    static const char kPositionCodes[] = "0123456789ndrsth";
    if (ImageFont* position = ImageFont::load(fontFile("position.tga").c_str(), device,
                                              reinterpret_cast<const uint8_t*>(kPositionCodes),
                                              static_cast<int>(std::strlen(kPositionCodes)), 32, 64)) {
        position->setSpacing(1, 0);
        position->setBaseScale(width / 1024.0f);
        graphicsDevice->setFontSlot(kFontSlotPosition, position);
        ++loaded;
    }
    return loaded;
}
