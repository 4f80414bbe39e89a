#pragma once
// The input manager as the screen elements read it.
#include "engine/ui/ElementInput.h"

// Forwards to theInputManager; reads as "nothing pressed" while there is none.
ElementInput* screenInput();
