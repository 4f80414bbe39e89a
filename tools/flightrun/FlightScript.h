#pragma once
// The script of tools/flightrun (and of the physics benchmark): one command
// per line, '#' starts a comment line. See README.md for the grammar.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/MathTypes.h"

struct FlightScript {
    struct Start {
        Vec3 position;
        Vec3 direction;
        int list = 0;
        bool enabled = true;
    };
    // A free BODY cube of edge `edge`, enabled.
    struct Body {
        std::string name;
        Vec3 position;
        float edge = 1;
    };
    // A one-part aircraft: a box of edge `edge` with the given mass and
    // diagonal inertia; or the rig: a fuselage on three wheels with an
    // elevator on channel 1 and a fuel tank.
    struct Pilot {
        std::string name;
        bool rig = false;
        // An aircraft folder (models/NAME) read by the game's loader.
        std::string aircraftFolder;
        float mass = 1;
        Vec3 moi;
        float edge = 1;
    };
    // Before step `step` + 1 (after `step` steps), channel `channel` of the
    // pilot's mixer is commanded `value`.
    struct ChannelCommand {
        int step = 0;
        int pilot = 0;
        int channel = 0;
        int value = 0;
    };
    // Before step `step` + 1, the pilot is raised by `height` and given
    // `speed` along its nose, its spin stopped.
    struct Launch {
        int step = 0;
        int pilot = 0;
        float height = 0;
        float speed = 0;
    };

    bool hasGround = false;
    float groundHeight = 0;
    float groundSize = 0;
    std::vector<Start> starts;
    std::vector<Body> bodies;
    std::vector<Pilot> pilots;
    std::vector<ChannelCommand> commands;
    std::vector<Launch> launches;
    // Printed states list every part of every pilot too.
    bool printParts = false;
    uint32_t seed = 1;
    int steps = 0;
    // Print the state every this many steps.
    int printEvery = 1;
};

// Limits that keep a script's run bounded.
inline constexpr int kFlightScriptMaxSteps = 10000000;
inline constexpr size_t kFlightScriptMaxObjects = 1000;
inline constexpr size_t kFlightScriptMaxName = 63;
// Sizes the physics integrates sensibly (ODE aborts on the states that
// values far beyond them lead to): coordinates within 100 km, boxes up to
// 1 km, masses and inertias up to 10^6.
inline constexpr float kFlightScriptMaxCoordinate = 100000;
inline constexpr float kFlightScriptMaxEdge = 1000;
inline constexpr float kFlightScriptMaxMass = 1e6f;
// Channel commands of the sticks are -1000..1000; a script may go beyond,
// as the mixer does not clamp, up to this.
inline constexpr int kFlightScriptMaxCommand = 10000;

// False with "name, line N: why" in `error` for the first bad line.
bool parseFlightScript(std::string_view text, const std::string& name, FlightScript& out, std::string& error);
