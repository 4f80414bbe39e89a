#pragma once
// The program's input manager on a scripted back end, with keyboard and
// mouse, for tests that drive screens or bindings by script.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputManager.h"
#include "platform/input/ScriptedInputBackend.h"

// Makes theInputManager; `script` is what the test writes each frame.
inline void openScriptedInputManager(std::shared_ptr<ScriptedInputBackend::Script>& script) {
    auto backend = std::make_unique<ScriptedInputBackend>();
    script = backend->script();
    theInputManager = new InputManager(std::move(backend));
    ASSERT_EQ(theInputManager->createInputSystem(), RC_OK);
    ASSERT_EQ(theInputManager->createKeyboard(), RC_OK);
    ASSERT_EQ(theInputManager->createMouse(true, false), RC_OK);
}

inline void closeScriptedInputManager() {
    delete theInputManager;
    theInputManager = nullptr;
}
