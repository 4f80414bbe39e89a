#include "frontend/menu/StatisticsScreen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/InputManagerInput.h"
#include "frontend/menu/MenuShell.h"
#include "game/raceutil/RaceUtilities.h"

namespace {

// extraTextures slots of the trophy images.
const char* const kTrophyFiles[4] = {".\\trophyblank.tga", ".\\trophygold.tga", ".\\trophysilver.tga",
                                     ".\\trophybronze.tga"};

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

void header(Button* cell, const std::string& text) {
    if (!cell) return;
    cell->setTextColours(0xFFFFFFFF, 0xFF000000);
    cell->setTextAlignment(kAlignCentre, kAlignEnd);
    cell->setText(text.c_str());
}

std::string dayText(int day) {
    char text[16];
    std::snprintf(text, sizeof text, "Day %d", day);
    return text;
}

}  // namespace

StatisticsScreen::StatisticsScreen() {
    backgroundFile = ".\\blankscreen.jpg";
    showLeftButton = 0;
    framedButtons = 1;
}

StatisticsScreen::~StatisticsScreen() { StatisticsScreen::release(); }

std::string StatisticsScreen::shareText(int32_t count, int32_t total) {
    char text[64];
    std::snprintf(text, sizeof text, "%d (%.1f%%)", count, count * 100.0 / std::max(total, 1));
    return text;
}

const char* StatisticsScreen::classTitle(int aircraftClass) {
    static const char* const kTitles[kClassCount] = {"Class C Championship ", "Class B Championship ",
                                                     "Class A Championship "};
    return kTitles[std::clamp(aircraftClass, 0, kClassCount - 1)];
}

int StatisticsScreen::trophyOfPlace(int32_t place) {
    if (place <= 0) return 0;
    if (place <= 3) return place;
    return -1;
}

Result StatisticsScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    GraphicsDevice* gd = theGraphicsDevice;
    std::string pics = programFolder + "/pics";
    if (::chdir(pics.c_str()) != 0) return RC_FAIL;
    for (int i = 0; i < 4; ++i) {
        if (extraTextures[i]) continue;
        r = loadTexture(gd->getD3DDevice(), kTrophyFiles[i], &extraTextures[i]);
        if (r != RC_OK) {
            if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
            return r;
        }
    }
    if (!trophies) {
        trophies = new CellGrid(5, 6, gd);
        trophies->setInput(programInput());
        layoutTrophies(false);
        for (int d = 0; d < kRaceDayCount; ++d) header(trophies->cell(0, 1 + d), dayText(d + 1));
        header(trophies->cell(0, 1 + kOverallPlace), "Overall");
        for (int l = 0; l < kRecordLandscapeCount; ++l) header(trophies->cell(1 + l, 0), courseName(l));
    }
    if (!records) {
        records = new CellGrid(5, 5, gd);
        records->setInput(programInput());
        records->setOrigin(0.2f, 0.4f);
        records->setCellSize(0.1f, 0.03f);
        records->setCellGaps(0.005f, 0.005f);
        records->layout();
        for (int c = 0; c < kCourseVariantCount; ++c) header(records->cell(0, 1 + c), dayText(c + 1));
        for (int l = 0; l < kRecordLandscapeCount; ++l) header(records->cell(1 + l, 0), courseName(l));
    }
    if (!counters) {
        counters = new CellGrid(3, 5, gd);
        counters->setOrigin(0.2f, 0.65f);
        counters->setCellSize(0.1f, 0.03f);
        counters->setCellGaps(0.005f, 0.005f);
        counters->layout();
        const char* columns[] = {"Statistics", "Races", "Wins", "Podiums", "Laps Led"};
        for (int c = 0; c < 5; ++c) header(counters->cell(0, c), columns[c]);
        header(counters->cell(1, 0), "Championship");
        header(counters->cell(2, 0), "Online");
    }
    fillCounters();
    fillRecords();
    fillTrophies();
    auto frameButton = [&](Button*& slot, CellGrid* grid, float reach) {
        if (slot) return;
        Button* corner = grid->cell(0, 0);
        float right = corner->getX() + corner->getWidth();
        slot = new Button(right - reach - 0.02f, corner->getY() - 0.004f, reach + 0.04f, corner->getHeight() + 0.008f,
                          gd, buttonTexture, programInput());
    };
    frameButton(trophyButton, trophies, 0.195f);
    frameButton(recordsButton, records, 0.13f);
    rightButton->setPosition(0.43f, 0.766f);
    rightButton->setSize(0.14f, 0.042f);
    if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
    return RC_OK;
}

void StatisticsScreen::layoutTrophies(bool forHitTest) {
    trophies->setOrigin(0.24f, 0.2f);
    if (forHitTest) {
        trophies->setCellSize(0.095f, 0.03f);
        trophies->setCellGaps(0.005f, 0.005f);
    } else {
        trophies->setCellSize(0.025f, 0.03f);
        trophies->setCellGaps(0.075f, 0.005f);
    }
    trophies->layout();
}

void StatisticsScreen::fillTrophies() {
    const GameSettings& s = theGameSettings;
    int c = std::clamp(classShown, 0, kClassCount - 1);
    header(trophies->cell(0, 0), classTitle(c));
    for (int l = 0; l < kRecordLandscapeCount; ++l)
        for (int d = 0; d <= kOverallPlace; ++d) {
            Button* cell = trophies->cell(1 + l, 1 + d);
            int32_t place = s.championshipPlaces[c][l][d];
            int trophy = trophyOfPlace(place);
            if (trophy >= 0) {
                cell->setTexture(extraTextures[trophy]);
                cell->setText(nullptr);
            } else {
                cell->setTexture(nullptr);
                cell->setTextColours(0xFFFFFFFF, 0xFF000000);
                cell->setText((std::to_string(place) + "th").c_str());
            }
        }
}

void StatisticsScreen::fillRecords() {
    const GameSettings& s = theGameSettings;
    header(records->cell(0, 0), courseRecords ? "Course Records" : "Lap Records");
    for (int l = 0; l < kRecordLandscapeCount; ++l)
        for (int c = 0; c < kCourseVariantCount; ++c) {
            Button* cell = records->cell(1 + l, 1 + c);
            cell->setTextColours(0xFFFFFFFF, 0xFF000000);
            cell->setText(formatRaceTime(courseRecords ? s.bestCourseMs[l][c] : s.bestLapMs[l][c]).c_str());
        }
}

void StatisticsScreen::fillCounters() {
    const int32_t* st = theGameSettings.statistics;
    auto row = [&](int r, int first) {
        int32_t races = st[first], wins = st[first + 1], podiums = st[first + 2], laps = st[first + 3],
                led = st[first + 4];
        std::string texts[4] = {std::to_string(races), shareText(wins, races), shareText(podiums, races),
                                shareText(led, laps)};
        for (int c = 0; c < 4; ++c) {
            Button* cell = counters->cell(r, 1 + c);
            cell->setTextColours(0xFFFFFFFF, 0xFF000000);
            cell->setText(texts[c].c_str());
        }
    };
    row(1, kStatChampionshipRaces);
    row(2, kStatNetworkRaces);
}

void StatisticsScreen::release() {
    deleteAndNull(trophies);
    deleteAndNull(records);
    deleteAndNull(counters);
    deleteAndNull(trophyButton);
    deleteAndNull(recordsButton);
    MenuScreen::release();
}

void StatisticsScreen::handleInput() {
    MenuScreen::handleInput();
    if (done || !trophies) return;
    if (rightButton->wasClicked()) {
        playSample(clickSound);
        done = 1;
        return;
    }
    auto anyCellClicked = [](CellGrid* grid) {
        // Every cell is tested, so each one's hover state stays current.
        bool clicked = false;
        for (int r = 0; r < grid->getRows(); ++r)
            for (int c = 0; c < grid->getColumns(); ++c)
                if ((r != 0 || c != 0) && grid->cell(r, c)->wasClicked()) clicked = true;
        return clicked;
    };
    if (anyCellClicked(records) || recordsButton->wasClicked()) {
        playSample(clickSound);
        courseRecords = !courseRecords;
        fillRecords();
    }
    layoutTrophies(true);
    bool trophyHit = anyCellClicked(trophies);
    layoutTrophies(false);
    if (trophyHit || trophyButton->wasClicked()) {
        playSample(clickSound);
        classShown = (classShown + 1) % kClassCount;
        fillTrophies();
    }
}

void StatisticsScreen::render() {
    MenuScreen::render();
    if (!trophies) return;
    drawButton(trophyButton);
    drawButton(recordsButton);
    trophies->draw();
    records->draw();
    counters->draw();
}
