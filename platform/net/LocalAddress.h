#pragma once
// The machine's own IPv4 address as other machines should see it. It comes
// from the network interfaces, never from the host name, which on many
// systems names a loopback address such as 127.0.1.1.
#include <cstdint>
#include <vector>

namespace net {

struct InterfaceAddress {
    uint32_t ip = 0;  // host byte order
    bool up = false;
    bool loopback = false;
};

// The IPv4 addresses of the interfaces, in the order the system lists them.
std::vector<InterfaceAddress> interfaceAddresses();

// The first address of an interface that is up and not loopback; 127.0.0.1
// when there is none.
uint32_t chooseLocalAddress(const std::vector<InterfaceAddress>& interfaces);

// chooseLocalAddress over interfaceAddresses().
uint32_t machineAddress();

}  // namespace net
