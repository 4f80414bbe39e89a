#include "platform/input/VirtualJoystick.h"

#include <SDL2/SDL.h>

VirtualJoystick::VirtualJoystick(const std::string& name, int axes, int buttons, int hats) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name.c_str();
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) return;
    instanceId_ = SDL_JoystickGetDeviceInstanceID(deviceIndex_);
    handle_ = SDL_JoystickOpen(deviceIndex_);
}

VirtualJoystick::~VirtualJoystick() { detach(); }

void VirtualJoystick::detach() {
    if (!handle_) return;
    SDL_JoystickClose(static_cast<SDL_Joystick*>(handle_));
    handle_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickUpdate();
}

void VirtualJoystick::setAxis(int axis, int16_t value) {
    if (handle_) SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(handle_), axis, value);
}

void VirtualJoystick::setButton(int button, bool down) {
    if (handle_) SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(handle_), button, down ? 1 : 0);
}

void VirtualJoystick::setHat(int hat, uint8_t bits) {
    if (handle_) SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(handle_), hat, bits);
}

bool startJoystickSubsystem() { return SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) == 0; }

void stopJoystickSubsystem() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS); }
