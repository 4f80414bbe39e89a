// The text box's editing rules and the mouse edges read from the real input
// manager over its scripted back end.
#include <gtest/gtest.h>

#include "engine/input/InputManager.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/TextEntry.h"
#include "platform/input/ScriptedInputBackend.h"

TEST(InputManagerInput, ElementsReadTheInputManager) {
    auto backend = std::make_unique<ScriptedInputBackend>();
    auto script = backend->script();
    InputManager manager(std::move(backend));
    ASSERT_EQ(manager.createInputSystem(), RC_OK);
    ASSERT_EQ(manager.createKeyboard(), RC_OK);
    ASSERT_EQ(manager.createMouse(true, false), RC_OK);
    InputManagerInput input(manager);

    TextEntry entry;
    scriptKey(*script, scan::RightShift, true);
    scriptKey(*script, 30, true);  // A
    manager.pollKeyboard(16);
    entry.applyKeys(input, {});
    EXPECT_EQ(entry.text(), "A");
    // Held without a repeat pulse yet: nothing more.
    manager.pollKeyboard(16);
    entry.applyKeys(input, {});
    EXPECT_EQ(entry.text(), "A");
    scriptKey(*script, 30, false);
    scriptKey(*script, scan::RightShift, false);
    scriptKey(*script, 3, true);  // 2
    manager.pollKeyboard(16);
    entry.applyKeys(input, {});
    EXPECT_EQ(entry.text(), "A2");

    manager.setMousePosition(120, 45);
    scriptMouseButton(*script, 0, true);
    manager.pollMouse(16);
    EXPECT_EQ(input.mouseX(), 120);
    EXPECT_EQ(input.mouseY(), 45);
    EXPECT_TRUE(input.wasMouseButtonPressed(0));
    scriptMouseButton(*script, 0, false);
    manager.pollMouse(16);
    EXPECT_FALSE(input.wasMouseButtonPressed(0));
    EXPECT_TRUE(input.wasMouseButtonReleased(0));

    // The program-wide view follows theInputManager, and is harmless without one.
    InputManager* saved = theInputManager;
    theInputManager = nullptr;
    EXPECT_EQ(programInput()->mouseX(), 0);
    EXPECT_FALSE(programInput()->wasMouseButtonReleased(0));
    theInputManager = &manager;
    EXPECT_EQ(programInput()->mouseX(), 120);
    EXPECT_TRUE(programInput()->wasMouseButtonReleased(0));
    theInputManager = saved;
}
