#pragma once
// The display mode (page 0: window or full screen, resolution, colour depth,
// refresh rate, immediate presentation) and the nine detail levels (page 1).
// A new full-screen mode is applied at once and must be confirmed within
// 7000 ms, or the previous mode comes back.
//
// OK on the display page applies the mode and keeps the screen open on that
// page (so the player sees the new mode and can go on to the detail page);
// while windowed it stores the working values without rebuilding the device.
// OK on the detail page stores the detail levels and closes the screen.
// Escape or Back on either page closes it storing nothing.
#include <array>

#include "engine/ui/MenuScreen.h"
#include "engine/ui/RadioGroup.h"
#include "platform/gfx/GfxTypes.h"

class CheckBox;
class Texture;

class GraphicsOptionsScreen : public MenuScreen {
public:
    static constexpr int kDetailCount = 9;
    static constexpr int32_t kConfirmTimeoutMs = 7000;
    static constexpr int kArrowCount = 6;
    enum Arrow { kResolutionPrevious = 0, kResolutionNext, kDepthPrevious, kDepthNext, kRefreshPrevious, kRefreshNext };

    GraphicsOptionsScreen();
    ~GraphicsOptionsScreen() override;

    Result load() override;
    void release() override;
    void onEnter() override;
    void handleInput() override;
    void update() override;
    void render() override;

    // Display page OK.
    void apply();
    // Performance page OK: the nine settings := the working levels.
    void storeDetails();

    // The next (step +1) or previous (-1) entry of at least 640 x 480 from
    // `index`, wrapping, trying at most `count` entries; `index` when none.
    static int32_t stepResolution(const int32_t* widths, const int32_t* heights, int32_t count, int32_t index,
                                  int step);

    int32_t page = 0;
    uint8_t workingWindowed = 1;
    uint8_t workingImmediate = 0;
    int32_t resolutionIndex = 0;
    uint8_t is32Bit = 1;
    int32_t refreshIndex = 0;
    GfxFormat workingFormat = GFXFMT_X8R8G8B8;
    int32_t workingModeIndex = -1;
    uint32_t adapter = 0;
    std::array<int32_t, kDetailCount> details{};

    Texture* performanceTexture = nullptr;
    Button* displayTab = nullptr;
    Button* performanceTab = nullptr;
    RadioGroup windowGroup;
    RadioGroup immediateGroup;
    CheckBox* windowBoxes[2] = {};
    CheckBox* immediateBoxes[2] = {};
    Label* resolutionLabel = nullptr;
    Label* depthLabel = nullptr;
    Label* refreshLabel = nullptr;
    Button* arrows[kArrowCount] = {};
    RadioGroup detailGroups[kDetailCount];
    std::vector<CheckBox*> detailBoxes;

private:
    void updateDisplayPage();
    void updatePerformancePage();
    void showPage(int32_t newPage);
    // Step 5 of apply: every working value into the settings.
    void writeSettings();
    void windowedSwitch();
    void fullScreenSwitch();
    int32_t* detailSetting(int row) const;
    int32_t detailMaximum(int row) const;
    int32_t resolutionWidth() const;
    int32_t resolutionHeight() const;
    int32_t refreshRate() const;
};
