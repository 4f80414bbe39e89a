#include "game/lobby/NetworkRaceLauncher.h"

// A build without the network race: the lobby ends after swapping the
// player data.
std::unique_ptr<NetworkRaceStarter> makeNetworkRaceStarter() { return nullptr; }
