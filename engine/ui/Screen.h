#pragma once
// The root of every screen. `run` holds the program's only message loop:
// between window messages it polls input, handles it, updates, renders and
// presents a frame. Screens nest: a parent runs a child inside one of its
// frame operations (`runModal`) and goes on when the child returns.
#include <cstdint>

#include "platform/system/ResultCodes.h"

class Texture;
class ScreenElement;

class Screen {
public:
    Screen() = default;
    // Frees nothing of a derived screen: each derived destructor calls its
    // own release.
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // release, createDevice, load. A failed device creation is reported
    // and ends the program (the loops unwind); nothing is loaded then.
    virtual void restore();
    // A new graphics device and render context for the main window.
    virtual Result createDevice();
    // The two button textures from the "pics" folder; 0 or the loader's
    // error. Leaves the current folder at "pics".
    virtual Result load();
    virtual void release();
    virtual int32_t run();
    virtual void onEnter() {}
    virtual void pollInput() {}
    virtual void handleInput();
    virtual void update() {}
    virtual void render() {}

    // While the window is inactive the loop sleeps until the next message,
    // or at most this long when a screen has a deadline (negative: none);
    // when the wait runs out without a message it calls onWake.
    virtual int32_t msUntilWake() const { return -1; }
    virtual void onWake() {}

    // The blank button texture drawn untinted, then the button face over it.
    void drawButton(ScreenElement* element);

    // A modal child: this screen's release, the child's run, the child
    // deleted, this screen's load. Returns the child's result.
    int32_t runModal(Screen* child);

    uint8_t done = 0;
    int32_t result = 0;
    uint8_t paused = 0;
    int32_t mouseX = 0, mouseY = 0;
    Texture* buttonTexture = nullptr;
    Texture* buttonBlankTexture = nullptr;
};

// The face of a button: green while the mouse is over it, dark otherwise;
// grey when disabled.
void drawButtonFace(ScreenElement* element);

// The debug display switch: typing Q U A K T O V turns it on for the rest of
// the run. Called every frame through handleInput.
void checkDebugKeys();

// The letter-by-letter rule on its own: `anyPressed` says whether a key went
// down this frame, `pressed(scanCode)` whether that key did.
class DebugKeySequence {
public:
    static constexpr int kLength = 7;
    // Scan codes of Q U A K T O V.
    static constexpr int kScanCodes[kLength] = {16, 22, 30, 37, 20, 24, 47};

    // One frame; true when the display is to switch on.
    template <class Pressed>
    bool step(bool anyPressed, Pressed pressed) {
        if (progress_ == kLength) return true;
        if (anyPressed) progress_ = pressed(kScanCodes[progress_]) ? progress_ + 1 : 0;
        return false;
    }
    int progress() const { return progress_; }
    void reset() { progress_ = 0; }

private:
    int progress_ = 0;
};

// The sequence checkDebugKeys uses (tests reset it).
DebugKeySequence& debugKeySequence();
