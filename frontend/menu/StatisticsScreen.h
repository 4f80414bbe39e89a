#pragma once
// The player's career from the settings: championship trophies per landscape
// and day for one aircraft class at a time (a click cycles C, B, A), the best
// course or lap times (a click toggles), and the race counters. Changes
// nothing.
#include <string>

#include "engine/ui/MenuScreen.h"

class CellGrid;
class GameSettings;

class StatisticsScreen : public MenuScreen {
public:
    StatisticsScreen();
    ~StatisticsScreen() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void render() override;

    // "%d (%.1f%%)" of a count and its share of `total` (at least 1).
    static std::string shareText(int32_t count, int32_t total);
    // The corner text of the trophy grid for class 0 (C), 1 (B) or 2 (A).
    static const char* classTitle(int aircraftClass);
    // The trophy image of a place, 0 blank, 1 gold, 2 silver, 3 bronze;
    // -1 for places shown as text.
    static int trophyOfPlace(int32_t place);

    void fillTrophies();
    void fillRecords();
    void fillCounters();

    int32_t classShown = 0;
    uint8_t courseRecords = 1;
    CellGrid* trophies = nullptr;
    CellGrid* records = nullptr;
    CellGrid* counters = nullptr;
    Button* trophyButton = nullptr;
    Button* recordsButton = nullptr;

private:
    void layoutTrophies(bool forHitTest);
};
