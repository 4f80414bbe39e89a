#pragma once
// The four race days of a championship: the six pilots' aircraft chosen
// once, the points carried from day to day, and the loop that ends on Exit,
// on a request to quit, or on a day that does not load.
#include <array>
#include <functional>
#include <string>
#include <vector>

inline constexpr int kChampionshipPilots = 6;
inline constexpr int kChampionshipDays = 4;
using ChampionshipPoints = std::array<int, kChampionshipPilots>;

// The message when a race day does not load; the championship ends there.
extern const char* const kDayNotLoadedText;

// The six pilots' aircraft as indices into `folderNames` (the sorted
// aircraft folders): pilot 0 `playerIndex`, pilots 1-5 the aircraft of the
// player's class in `racingNames` (opponentAircraft), or the player's
// aircraft where the class has none. All -1 when `playerIndex` is outside
// the folder list.
std::array<int, kChampionshipPilots> championshipAircraft(int playerIndex, const std::vector<std::string>& folderNames,
                                                          const std::vector<std::string>& racingNames);

// How the days went.
enum class ChampionshipEnd { kAllDays, kExit, kQuit, kDayFailed };

// Runs `raceDay(day, points)` for days 0..3 with points starting at 0. A
// result of 1 ends the championship (Exit), -1 ends it as a day that did
// not load, any other result goes on to the next day; `quit()` true after a
// day ends it too. `daysRun` counts the days started.
ChampionshipEnd runChampionshipDays(const std::function<int(int day, ChampionshipPoints& points)>& raceDay,
                                    const std::function<bool()>& quit, ChampionshipPoints& points, int& daysRun);

// The championship of the settings' aircraft and landscape: the menu music
// stops, a ChampionshipRace runs for each day, and the music fades back in.
void runChampionship();
