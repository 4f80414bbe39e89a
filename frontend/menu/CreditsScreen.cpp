#include "frontend/menu/CreditsScreen.h"

#include <cstdio>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "frontend/menu/MenuShell.h"

namespace {

constexpr int kEnter = 28, kKeypadEnter = 156;
constexpr float kLineStep = 0.03f;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

const char* const kContributors[] = {"The Skimmerdash developers"};
const char* const kGraphics[] = {
    "Pictures painted by the game's own generators",
    "Text in the DejaVu fonts (free licence)",
    "SDL2, OpenGL through libepoxy, FreeType, fontconfig",
    "libjpeg, libpng and zlib",
};
const char* const kSound[] = {
    "Sounds and music made by the game's own generators",
    "Played through OpenAL Soft and libvorbis",
    "Flight physics with the Open Dynamics Engine",
};

}  // namespace

std::vector<CreditsScreen::Line> CreditsScreen::lines(int version) {
    std::vector<Line> out;
    char title[64];
    std::snprintf(title, sizeof title, "%s%d.%.2d", "Skimmerdash v ", version / 100, version % 100);
    auto heading = [&](std::string text, float y, int delay, float x = 0.4f, float width = 0.2f) {
        out.push_back(Line{std::move(text), x, y, width, 0.05f, delay, kWhite, kBlack, 1.1f, false});
    };
    auto block = [&](const auto& texts, float y, int delay) {
        for (const char* text : texts) {
            out.push_back(Line{text, 0.4f, y, 0.2f, 0.05f, delay, kWhite, 0, 1.0f, true});
            y += kLineStep;
            delay += static_cast<int>(std::string(text).size()) * kMsPerCharacter;
        }
    };
    out.push_back(Line{title, 0.4f, 0.18f, 0.2f, 0.05f, 100, 0xFF00FF00, 0xFF004400, 1.5f, false});
    heading(languageTable.text(47), 0.25f, 500);
    block(kContributors, 0.29f, 1000);
    heading("Graphics:", 0.34f, 1600);
    block(kGraphics, 0.38f, 2000);
    heading("Sound & Music:", 0.53f, 3200);
    block(kSound, 0.57f, 3600);
    heading(languageTable.text(49), 0.70f, 4600, 0.3f, 0.4f);
    return out;
}

CreditsScreen::CreditsScreen() {
    backgroundFile = ".\\blankscreen.jpg";
    showLeftButton = 0;
    framedButtons = 1;
}

CreditsScreen::~CreditsScreen() { CreditsScreen::release(); }

Result CreditsScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    if (labels.empty()) {
        for (const Line& line : lines(theGameSettings.version)) {
            auto* label = new TypewriterLabel(line.text.c_str(), line.x, line.y, line.width, line.height,
                                              theGraphicsDevice, programInput());
            label->setTiming(line.delayMs, kMsPerCharacter);
            label->setTextColours(line.colour, line.shadow);
            label->setTextScale(line.scale);
            if (line.topCentred) label->setTextAlignment(kAlignStart, kAlignCentre);
            labels.push_back(label);
        }
    }
    rightButton->setPosition(0.4f, 0.75f);
    msSinceEntering = 0;
    return RC_OK;
}

void CreditsScreen::release() {
    for (TypewriterLabel* label : labels) delete label;
    labels.clear();
    MenuScreen::release();
}

void CreditsScreen::update() {
    MenuScreen::update();
    msSinceEntering += frameMs;
    for (TypewriterLabel* label : labels) label->update(frameMs);
}

void CreditsScreen::handleInput() {
    MenuScreen::handleInput();
    if (done || !rightButton) return;
    bool enter = theInputManager &&
                 (theInputManager->wasKeyPressed(kEnter) || theInputManager->wasKeyPressed(kKeypadEnter));
    if (rightButton->wasClicked() || enter) {
        playSample(clickSound);
        done = 1;
    }
}

void CreditsScreen::render() {
    MenuScreen::render();
    for (TypewriterLabel* label : labels) label->draw(theGraphicsDevice, kWhite);
}
