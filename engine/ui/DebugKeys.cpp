#include "engine/input/InputManager.h"
#include "engine/system/Globals.h"
#include "engine/ui/Screen.h"

DebugKeySequence& debugKeySequence() {
    static DebugKeySequence sequence;
    return sequence;
}

void checkDebugKeys() {
    if (debugDisplayOn || !theInputManager) return;
    const InputManager& input = *theInputManager;
    if (debugKeySequence().step(input.wasAnyKeyPressed(), [&](int code) { return input.wasKeyPressed(code); }))
        debugDisplayOn = 1;
}
