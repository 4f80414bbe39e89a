#include "game/lobby/NetworkRaceLauncher.h"

#include "engine/system/Globals.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "game/race/NetworkRace.h"
#include "game/raceutil/RacingList.h"

namespace {

constexpr int32_t kInactiveFrameMs = 20;

// The others race on while this window is inactive: the race keeps its
// frames (without drawing or reading the controls) instead of sleeping
// until the window is back, so its machine never falls silent.
class BackgroundNetworkRace : public NetworkRace {
public:
    int32_t msUntilWake() const override { return done ? -1 : kInactiveFrameMs; }
    void onWake() override { update(); }
};

class NetworkRaceLauncher : public NetworkRaceStarter {
public:
    void runRace(NetPeer& connection, const NetworkRaceSetup& setup) override {
        auto race = std::make_unique<BackgroundNetworkRace>();
        race->takeConnectionFrom(connection);
        race->cameraPilot = setup.cameraPilot;
        race->pilotCount = setup.pilotCount;
        race->landscape = setup.landscape;
        race->courseVariant = setup.courseVariant;
        // The race indexes the racing aircraft list; a name it lacks (-1)
        // flies the ZI-1.
        const std::vector<std::string> racing = racingAircraftNames(aircraftNames, programFolder);
        race->aircraftList = racing;
        for (int i = 0; i < NetworkRaceSetup::kPilots && i < race->pilotCount; ++i) {
            int index = indexOfName(racing, setup.aircraftNames[i]);
            if (index < 0) index = indexOfName(racing, "ZI-1");
            if (!setup.pilotNames[i].empty())
                race->setPilot(i, index, setup.pilotNames[i]);
            else
                race->aircraftIndex[static_cast<size_t>(i)] = index;
        }
        race->run();
    }
};

}  // namespace

std::unique_ptr<NetworkRaceStarter> makeNetworkRaceStarter() { return std::make_unique<NetworkRaceLauncher>(); }
