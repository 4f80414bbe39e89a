#pragma once
// SDL's virtual joysticks, for tests that drive the SDL back end without
// hardware. Each one shows up among the attached controllers like a device.
#include <cstdint>
#include <string>

class VirtualJoystick {
public:
    VirtualJoystick(const std::string& name, int axes, int buttons, int hats);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    bool attached() const { return handle_ != nullptr; }
    void setAxis(int axis, int16_t value);
    void setButton(int button, bool down);
    // SDL hat bits: 1 up, 2 right, 4 down, 8 left.
    void setHat(int hat, uint8_t bits);
    void detach();

private:
    int deviceIndex_ = -1;
    void* handle_ = nullptr;
    int32_t instanceId_ = -1;
};

// Starts SDL's joystick and event subsystems for a test, and stops them.
bool startJoystickSubsystem();
void stopJoystickSubsystem();
