#pragma once
// Which aircraft the five computer pilots of a championship fly: the
// aircraft of the race's class in the racing aircraft list.
#include <string>
#include <vector>

// The index into `names` (the racing aircraft list, sorted) of the aircraft
// computer pilot `pilot` (1 to 5) flies in class `raceClass`: with A and B
// the first two names whose aircraftClass is the class, pilots 1, 3 and 5
// fly A and pilots 2 and 4 fly B; with only A, all five fly it. -1 when the
// list holds none of the class (or the pilot is not 1 to 5): the caller
// gives the pilot the player's aircraft.
int opponentAircraft(int raceClass, int pilot, const std::vector<std::string>& names);
