#include "frontend/menu/GraphicsOptionsScreen.h"

#include <unistd.h>

#include <cstdio>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/MessageScreen.h"
#include "engine/ui/ScreenElement.h"
#include "frontend/menu/MenuShell.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kGrey = 0xFF444444;
constexpr int kMinimumWidth = 640, kMinimumHeight = 480;

struct DetailRow {
    float y;
    int members;
};
// x of the members of each row.
constexpr float kMemberX[5] = {0.3385f, 0.4325f, 0.5575f, 0.683f, 0.808f};
constexpr DetailRow kDetailRows[GraphicsOptionsScreen::kDetailCount] = {
    {0.31f, 3},    {0.35168f, 5}, {0.39336f, 2}, {0.43504f, 2}, {0.47672f, 2},
    {0.5184f, 2},  {0.56008f, 2}, {0.60176f, 2}, {0.64344f, 3},
};
constexpr float kArrowY[3] = {0.47f, 0.544f, 0.618f};

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

bool is32BitFormat(GfxFormat f) { return f == GFXFMT_A8R8G8B8 || f == GFXFMT_X8R8G8B8; }

}  // namespace

GraphicsOptionsScreen::GraphicsOptionsScreen() { backgroundFile = ".\\resolutionScreen.jpg"; }

GraphicsOptionsScreen::~GraphicsOptionsScreen() { GraphicsOptionsScreen::release(); }

int32_t* GraphicsOptionsScreen::detailSetting(int row) const {
    GameSettings& s = theGameSettings;
    int32_t* settings[kDetailCount] = {&s.envMapping,         &s.reflections,  &s.wavyReflections,
                                       &s.terrainDetail,      &s.terrainBumpmapping, &s.shadowDetail,
                                       &s.particleFx,         &s.terrainExtent, &s.objectVisibility};
    return settings[row];
}

int32_t GraphicsOptionsScreen::detailMaximum(int row) const {
    const GameSettings& s = theGameSettings;
    switch (row) {
    case 0: return s.envMappingMax;
    case 1: return s.reflectionsMax;
    case 2: return s.wavyReflectionsMax;
    case 3: return s.terrainDetailMax;
    case 4: return s.terrainBumpmappingMax;
    default: return kDetailRows[row].members - 1;
    }
}

int32_t GraphicsOptionsScreen::resolutionWidth() const {
    const GraphicsDevice* gd = theGraphicsDevice;
    return gd && resolutionIndex >= 0 && resolutionIndex < gd->resolutionCount ? gd->resolutionWidths[resolutionIndex]
                                                                               : 0;
}

int32_t GraphicsOptionsScreen::resolutionHeight() const {
    const GraphicsDevice* gd = theGraphicsDevice;
    return gd && resolutionIndex >= 0 && resolutionIndex < gd->resolutionCount ? gd->resolutionHeights[resolutionIndex]
                                                                               : 0;
}

int32_t GraphicsOptionsScreen::refreshRate() const {
    const GraphicsDevice* gd = theGraphicsDevice;
    return gd && refreshIndex >= 0 && refreshIndex < gd->refreshRateCount ? gd->refreshRates[refreshIndex] : 0;
}

int32_t GraphicsOptionsScreen::stepResolution(const int32_t* widths, const int32_t* heights, int32_t count,
                                              int32_t index, int step) {
    if (count <= 0) return index;
    int32_t i = index;
    for (int32_t tries = 0; tries < count; ++tries) {
        i = ((i + step) % count + count) % count;
        if (widths[i] >= kMinimumWidth && heights[i] >= kMinimumHeight) return i;
    }
    return index;
}

void GraphicsOptionsScreen::onEnter() {
    MenuScreen::onEnter();
    const GameSettings& s = theGameSettings;
    workingWindowed = s.windowed;
    workingImmediate = s.immediateMode;
    for (int i = 0; i < kDetailCount; ++i) details[i] = *detailSetting(i);
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd) return;
    // A stored adapter the system does not have falls back to the first.
    adapter = s.graphicsCard >= 0 && static_cast<uint32_t>(s.graphicsCard) < gd->getAdapterCount()
                  ? static_cast<uint32_t>(s.graphicsCard)
                  : 0;
    int width = 0, height = 0, rate = 0;
    GfxFormat format = GFXFMT_UNKNOWN;
    gd->getDisplayMode(adapter, &width, &height, &format, &rate);
    workingFormat = format;
    workingModeIndex = gd->findMode(adapter, width, height, format, rate);
    is32Bit = is32BitFormat(format) ? 1 : 0;
    resolutionIndex = 0;
    for (int32_t i = 0; i < gd->resolutionCount && i < kMaxResolutions; ++i)
        if (gd->resolutionWidths[i] == width && gd->resolutionHeights[i] == height) resolutionIndex = i;
    refreshIndex = 0;
    for (int32_t i = 0; i < gd->refreshRateCount && i < kMaxRefreshRates; ++i)
        if (gd->refreshRates[i] == rate) refreshIndex = i;
    if (s.displayModeIndex >= 0 && static_cast<uint32_t>(s.displayModeIndex) < gd->getModeCount(adapter))
        workingModeIndex = s.displayModeIndex;
}

Result GraphicsOptionsScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    GraphicsDevice* gd = theGraphicsDevice;
    std::string pics = programFolder + "/pics";
    if (::chdir(pics.c_str()) != 0) return RC_FAIL;
    if (!performanceTexture) {
        r = loadTexture(gd->getD3DDevice(), "performanceScreen.jpg", &performanceTexture);
        if (r != RC_OK) {
            if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
            return r;
        }
    }
    ElementInput* input = programInput();
    auto box = [&](float x, float y) {
        return new CheckBox(nullptr, x, y, 0.015f, 0.02f, gd, uncheckedTexture, checkedTexture, input);
    };
    if (!displayTab) {
        displayTab = new Button(0.275f, 0.223f, 0.2f, 0.04f, gd, buttonTexture, input);
        performanceTab = new Button(0.525f, 0.223f, 0.2f, 0.04f, gd, buttonTexture, input);
        windowBoxes[0] = box(0.533f, 0.329f);
        windowBoxes[1] = box(0.439f, 0.329f);
        immediateBoxes[0] = box(0.533f, 0.3706f);
        immediateBoxes[1] = box(0.439f, 0.3706f);
        windowGroup = RadioGroup();
        immediateGroup = RadioGroup();
        for (int i = 0; i < 2; ++i) {
            windowGroup.add(windowBoxes[i]);
            immediateGroup.add(immediateBoxes[i]);
        }
        Label** labels[3] = {&resolutionLabel, &depthLabel, &refreshLabel};
        for (int i = 0; i < 3; ++i) {
            *labels[i] = new Label("", 0.408f, kArrowY[i], 0.187f, 0.033f, gd, input);
            (*labels[i])->setTextAlignment(kAlignCentre, kAlignCentre);
            arrows[2 * i] = new Button(0.366f, kArrowY[i], 0.025f, 0.033f, gd, buttonTexture, input);
            arrows[2 * i + 1] = new Button(0.611f, kArrowY[i], 0.025f, 0.033f, gd, buttonTexture, input);
        }
        for (int row = 0; row < kDetailCount; ++row) {
            detailGroups[row] = RadioGroup();
            for (int m = 0; m < kDetailRows[row].members; ++m) {
                CheckBox* b = box(kMemberX[m], kDetailRows[row].y);
                detailBoxes.push_back(b);
                detailGroups[row].add(b);
            }
        }
    }
    windowGroup.select(workingWindowed ? 1 : 0);
    immediateGroup.select(workingImmediate ? 1 : 0);
    for (int row = 0; row < kDetailCount; ++row) {
        RadioGroup& g = detailGroups[row];
        if (row < 5) {
            int32_t maximum = detailMaximum(row);
            for (int m = 0; m < g.getMemberCount(); ++m) g.getMember(m)->setEnabled(m <= maximum);
        }
        g.select(details[row]);
    }
    leftButton->setText(nullptr);
    rightButton->setText(nullptr);
    showPage(page);
    if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
    return RC_OK;
}

void GraphicsOptionsScreen::release() {
    deleteAndNull(performanceTexture);
    deleteAndNull(displayTab);
    deleteAndNull(performanceTab);
    windowGroup = RadioGroup();
    immediateGroup = RadioGroup();
    for (CheckBox*& b : windowBoxes) deleteAndNull(b);
    for (CheckBox*& b : immediateBoxes) deleteAndNull(b);
    deleteAndNull(resolutionLabel);
    deleteAndNull(depthLabel);
    deleteAndNull(refreshLabel);
    for (Button*& b : arrows) deleteAndNull(b);
    for (RadioGroup& g : detailGroups) g = RadioGroup();
    for (CheckBox* b : detailBoxes) delete b;
    detailBoxes.clear();
    MenuScreen::release();
}

void GraphicsOptionsScreen::showPage(int32_t newPage) {
    page = newPage;
    if (backgroundElement) backgroundElement->setTexture(page == 0 ? backgroundTexture : performanceTexture);
    if (!leftButton || !rightButton) return;
    if (page == 0) {
        leftButton->setPosition(0.321f, 0.711f);
        leftButton->setSize(0.108f, 0.048f);
        rightButton->setPosition(0.546f, 0.711f);
        rightButton->setSize(0.158f, 0.048f);
    } else {
        leftButton->setPosition(0.323f, 0.718f);
        leftButton->setSize(0.108f, 0.048f);
        rightButton->setPosition(0.573f, 0.718f);
        rightButton->setSize(0.108f, 0.048f);
    }
}

void GraphicsOptionsScreen::update() {
    MenuScreen::update();
    if (!displayTab) return;
    if (page == 0) {
        updateDisplayPage();
    } else {
        updatePerformancePage();
    }
}

void GraphicsOptionsScreen::updateDisplayPage() {
    showPage(0);
    workingWindowed = windowGroup.getSelected() == 1 ? 1 : 0;
    workingImmediate = immediateGroup.getSelected() == 1 ? 1 : 0;
    GraphicsDevice* gd = theGraphicsDevice;
    if (workingWindowed) {
        rightButton->setEnabled(true);
        for (Button* a : arrows) a->setEnabled(false);
    } else {
        for (Button* a : arrows) a->setEnabled(true);
        workingFormat = is32Bit ? GFXFMT_A8R8G8B8 : GFXFMT_X1R5G5B5;
        int width = resolutionWidth(), height = resolutionHeight(), rate = refreshRate();
        workingModeIndex = gd->findMode(adapter, width, height, workingFormat, rate);
        if (workingModeIndex == -1) {
            workingFormat = is32Bit ? GFXFMT_X8R8G8B8 : GFXFMT_R5G6B5;
            workingModeIndex = gd->findMode(adapter, width, height, workingFormat, rate);
        }
        rightButton->setEnabled(workingModeIndex >= 0);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d", resolutionWidth(), resolutionHeight());
    resolutionLabel->setText(text);
    depthLabel->setText(is32Bit ? "32bit" : "16bit");
    std::snprintf(text, sizeof text, "%dHz", refreshRate());
    refreshLabel->setText(text);
    windowGroup.update(0);
    immediateGroup.update(0);
}

void GraphicsOptionsScreen::updatePerformancePage() {
    rightButton->setEnabled(true);
    showPage(1);
    for (int row = 0; row < kDetailCount; ++row) {
        detailGroups[row].update(frameMs);
        details[row] = detailGroups[row].getSelected();
    }
}

void GraphicsOptionsScreen::handleInput() {
    MenuScreen::handleInput();
    if (done || !displayTab) return;
    if (leftButton->wasClicked()) {
        playSample(clickSound);
        done = 1;
        return;
    }
    if (rightButton->wasClicked()) {
        playSample(clickSound);
        if (page == 0) {
            apply();
        } else {
            storeDetails();
            done = 1;
        }
        return;
    }
    if (page == 0 && performanceTab->wasClicked()) {
        showPage(1);
        return;
    }
    if (page == 1 && displayTab->wasClicked()) {
        showPage(0);
        return;
    }
    if (page != 0) return;
    GraphicsDevice* gd = theGraphicsDevice;
    if (arrows[kResolutionNext]->wasClicked()) {
        playSample(clickSound);
        resolutionIndex = stepResolution(gd->resolutionWidths, gd->resolutionHeights, gd->resolutionCount,
                                         resolutionIndex, +1);
    } else if (arrows[kResolutionPrevious]->wasClicked()) {
        playSample(clickSound);
        resolutionIndex = stepResolution(gd->resolutionWidths, gd->resolutionHeights, gd->resolutionCount,
                                         resolutionIndex, -1);
    } else if (arrows[kDepthNext]->wasClicked() || arrows[kDepthPrevious]->wasClicked()) {
        playSample(clickSound);
        is32Bit = !is32Bit;
    } else if (arrows[kRefreshNext]->wasClicked()) {
        playSample(clickSound);
        nextIndex(refreshIndex, gd->refreshRateCount);
    } else if (arrows[kRefreshPrevious]->wasClicked()) {
        playSample(clickSound);
        if (gd->refreshRateCount > 0) previousIndex(refreshIndex, gd->refreshRateCount);
    }
}

void GraphicsOptionsScreen::storeDetails() {
    for (int i = 0; i < kDetailCount; ++i) *detailSetting(i) = details[i];
}

void GraphicsOptionsScreen::writeSettings() {
    GameSettings& s = theGameSettings;
    s.windowed = workingWindowed;
    s.immediateMode = workingImmediate;
    s.displayModeIndex = workingModeIndex;
    if (resolutionWidth() > 0) {
        s.resWidth = resolutionWidth();
        s.resHeight = resolutionHeight();
    }
    s.resFormat = workingFormat;
    if (refreshRate() > 0) s.resRefresh = refreshRate();
    storeDetails();
    if (menuShell().limitSettingsToHardware) menuShell().limitSettingsToHardware();
    onEnter();
}

void GraphicsOptionsScreen::windowedSwitch() {
    // The frame comes back before the windowed device is made on the window.
    applyWindowedStyle(menuWindow());
    appActive = 1;
    restore();
}

void GraphicsOptionsScreen::fullScreenSwitch() {
    applyFullScreenStyle(menuWindow());
    appActive = 1;
    restore();
}

void GraphicsOptionsScreen::apply() {
    GameSettings& s = theGameSettings;
    if (workingWindowed && s.windowed) {
        // Already windowed: nothing to rebuild, but the choices are kept.
        writeSettings();
        appActive = 1;
        return;
    }
    uint8_t previousWindowed = s.windowed;
    s.windowed = workingWindowed;
    appActive = 0;
    Window* window = menuWindow();
    release();
    delete theRenderContext;
    theRenderContext = nullptr;
    delete theGraphicsDevice;
    theGraphicsDevice = new GraphicsDevice(window);
    Result r = theGraphicsDevice->createDirect3D();
    auto backToPrevious = [&] {
        s.windowed = previousWindowed;
        if (previousWindowed) {
            windowedSwitch();
        } else {
            fullScreenSwitch();
        }
    };
    if (workingWindowed) {
        windowedSwitch();
        reloadBitmapFonts();
        writeSettings();
        restore();
    } else {
        applyFullScreenStyle(window);
        if (r == RC_OK)
            r = theGraphicsDevice->createDevice(true, workingModeIndex, adapter, workingImmediate != 0);
        if (r == RC_OK && cursorVisible) showGameCursor();
        if (r != RC_OK) {
            backToPrevious();
            release();
            MessageScreen* message = new MessageScreen(languageTable[221]);
            message->run();
            delete message;
            load();
        } else {
            reloadBitmapFonts();
            theRenderContext = new RenderContext(theGraphicsDevice);
            appActive = 1;
            ConfirmScreen* confirm = new ConfirmScreen(languageTable[225], kConfirmTimeoutMs);
            int32_t answer = confirm->run();
            delete confirm;
            if (answer == 1) {
                writeSettings();
                load();
            } else {
                backToPrevious();
            }
        }
    }
    appActive = 1;
}

void GraphicsOptionsScreen::render() {
    MenuScreen::render();
    if (!displayTab) return;
    GraphicsDevice* gd = theGraphicsDevice;
    if (page == 0) {
        drawButtonFace(performanceTab);
        for (Button* a : arrows) drawButtonFace(a);
        for (Label* l : {resolutionLabel, depthLabel, refreshLabel}) {
            if (workingWindowed) {
                l->setTextColours(kGrey, 0);
            } else {
                l->setTextColours(kWhite, kGrey);
            }
            l->draw(gd, kWhite);
        }
        windowGroup.draw(gd, kWhite, kWhite, kGrey, kGrey);
        immediateGroup.draw(gd, kWhite, kWhite, kGrey, kGrey);
    } else {
        drawButtonFace(displayTab);
        for (RadioGroup& g : detailGroups) g.draw(gd, kWhite, kWhite, kGrey, kGrey);
    }
}
