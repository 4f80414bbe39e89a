#pragma once
// racedemo's network mode: a network race of two machines without the lobby.
// The host listens and waits for one client; each flies its own aircraft
// (optionally by its computer pilot), the host also the four computer pilots.
// Every second each prints its step counter, the newest step the other has
// sent, the position error of the tracked aircraft and its message counts.
#include <cstdint>
#include <string>

struct NetworkDemoOptions {
    bool host = true;
    uint16_t port = 4001;       // host: 0 picks a free port and prints it
    std::string address;        // client: the host's address
    bool computerPilot = false;
    int seconds = 0;            // 0: until closed
};

// 0 when the race ran; 1 when the connection or the race failed.
int runNetworkDemo(const NetworkDemoOptions& options);
