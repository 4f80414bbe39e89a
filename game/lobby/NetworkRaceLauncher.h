#pragma once
// The starter the program gives the lobby: it makes the network race, moves
// the lobby's connection into it, runs it and deletes it.
#include <memory>

#include "game/lobby/NetworkRaceStarter.h"

std::unique_ptr<NetworkRaceStarter> makeNetworkRaceStarter();
