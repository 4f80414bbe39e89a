#pragma once
// What the lobby hands the network race, and the seam that makes and runs
// the race: the program gives the lobby a starter that builds the real race;
// tests give one that records what it was handed.
#include <cstdint>
#include <string>

class NetPeer;

struct NetworkRaceSetup {
    static constexpr int kPilots = 6;
    int32_t cameraPilot = 0;  // this machine's player number
    int32_t pilotCount = kPilots;
    int32_t maxPlayers = kPilots;
    int32_t landscape = 0;  // index of the landscape names (courseIndex)
    int32_t courseVariant = 1;
    // Per player: the aircraft folder name the lobby holds for the slot, and
    // its index in aircraftNames ("ZI-1"'s for a name the list lacks).
    std::string aircraftNames[kPilots];
    int32_t aircraftIndex[kPilots] = {};
    // "Pilot %d" for the human players (below playerCount); empty for the
    // computer pilots, which keep the race's own names.
    std::string pilotNames[kPilots];
};

class NetworkRaceStarter {
public:
    virtual ~NetworkRaceStarter() = default;
    // Makes the race, moves the connection into it (sockets, isOpen, isHost,
    // ownIndex, clientCount, playerCount: NetPeer::takeConnectionFrom), runs
    // it and deletes it. The lobby closes whatever is left afterwards.
    virtual void runRace(NetPeer& connection, const NetworkRaceSetup& setup) = 0;
};
