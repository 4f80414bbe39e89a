// Message boxes, the controller check, the instance lock and the small rules
// of the screens that need no device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "engine/input/InputManager.h"
#include "engine/system/GameSettings.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Globals.h"
#include "engine/ui/MenuScreen.h"
#include "engine/ui/MessageScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/shell/ExternalProgram.h"
#include "platform/shell/InstanceLock.h"
#include "platform/shell/MessageBox.h"

namespace {

class Environment {
public:
    Environment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) old_ = old;
        had_ = old != nullptr;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

TEST(MessageBoxes, SuppressedByEitherVariableAndAnsweredWithTheFirstButton) {
    Environment ci("CI", nullptr);
    Environment own("SKIMMERDASH_NO_DIALOGS", nullptr);
    EXPECT_FALSE(dialogsSuppressed());
    {
        Environment set("CI", "true");
        EXPECT_TRUE(dialogsSuppressed());
    }
    Environment set("SKIMMERDASH_NO_DIALOGS", "1");
    EXPECT_TRUE(dialogsSuppressed());
    struct Case {
        MessageBoxButtons buttons;
        MessageBoxAnswer answer;
    };
    for (Case c : {Case{MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
                   Case{MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Abort},
                   Case{MessageBoxButtons::YesNo, MessageBoxAnswer::Yes}}) {
        MessageBoxRequest r{"Caption", "The text\nof two lines", MessageBoxIcon::Warning, c.buttons};
        testing::internal::CaptureStderr();
        EXPECT_EQ(showMessageBox(nullptr, r), c.answer);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Caption"), std::string::npos);
        EXPECT_NE(err.find("The text\nof two lines"), std::string::npos);
    }
}

TEST(MessageBoxes, AHookedBoxIsStillWrittenToStderr) {
    setMessageBoxHook([](const MessageBoxRequest&) { return MessageBoxAnswer::Ignore; });
    testing::internal::CaptureStderr();
    MessageBoxRequest r{"Caption", "Hooked", MessageBoxIcon::Question, MessageBoxButtons::AbortRetryIgnore};
    EXPECT_EQ(showMessageBox(nullptr, r), MessageBoxAnswer::Ignore);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Hooked"), std::string::npos);
    EXPECT_NE(err.find("Ignore"), std::string::npos);
    setMessageBoxHook(nullptr);
}

class ScriptedInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(SD_DIST_DIR), 0);
        ASSERT_TRUE(loadLanguageFile("English"));
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend->script();
        theInputManager = new InputManager(std::move(backend));
        ASSERT_EQ(theInputManager->createInputSystem(), RC_OK);
        theInputManager->enumerateControllers();
        theGameSettings = GameSettings();
        theGameSettings.firstUse = 0;
        // The elevator on the second game controller (source 7).
        theGameSettings.bindings[2] = InputBinding{InputBinding::ChannelHalf, 7 | 1 << 8};
        theGameSettings.bindings[9] = InputBinding{InputBinding::ChannelHalf, 13 | 1 << 8};
        setMessageBoxHook([this](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            MessageBoxAnswer a = answers.empty() ? MessageBoxAnswer::Abort : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            if (a == MessageBoxAnswer::Retry && attachOnRetry) {
                script->controllers.resize(2);
            }
            return a;
        });
    }
    void TearDown() override {
        setMessageBoxHook(nullptr);
        delete theInputManager;
        theInputManager = nullptr;
        theGameSettings = GameSettings();
    }
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::vector<MessageBoxAnswer> answers;
    std::vector<std::string> asked;
    bool attachOnRetry = false;
};

TEST_F(ScriptedInput, ControllerCheckAbortEndsTheStart) {
    answers = {MessageBoxAnswer::Abort};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(checkControllers());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], languageTable.text(364));
}

TEST_F(ScriptedInput, ControllerCheckRetryLooksAgainAndIgnoreRestoresTheDefaultKeys) {
    answers = {MessageBoxAnswer::Retry, MessageBoxAnswer::Ignore};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(checkControllers());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked.size(), 2u);
    GameSettings defaults;
    defaults.setDefaultKeys();
    for (int a = 0; a < kGameActionCount; ++a) {
        EXPECT_EQ(theGameSettings.bindings[a].kind, defaults.bindings[a].kind) << a;
        EXPECT_EQ(theGameSettings.bindings[a].code, defaults.bindings[a].code) << a;
    }
}

TEST_F(ScriptedInput, ControllerCheckRetryFindsTheControllerOnceAttached) {
    attachOnRetry = true;
    answers = {MessageBoxAnswer::Retry};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(checkControllers());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(theGameSettings.bindings[2].code, 7 | 1 << 8);
}

TEST_F(ScriptedInput, ControllerCheckAsksNothingOnFirstUseOrWithTheControllersPresent) {
    theGameSettings.firstUse = 1;
    EXPECT_FALSE(checkControllers());
    theGameSettings.firstUse = 0;
    script->controllers.resize(2);
    theInputManager->releaseControllers();
    theInputManager->enumerateControllers();
    EXPECT_FALSE(checkControllers());
    // Only the eight flight actions count: action 9 on source 13 is not asked about.
    EXPECT_TRUE(asked.empty());
}

TEST_F(ScriptedInput, ControllerChoicesAreLimitedToTheSourcesThatExist) {
    script->controllers.resize(2);
    theInputManager->releaseControllers();
    theInputManager->enumerateControllers();
    struct Case {
        int32_t source, one, two;
        int32_t source_, one_, two_;
    };
    // Two controllers: sources 0 to 7 exist.
    for (Case c : {Case{7, 7, 0, 7, 7, 0}, Case{8, 8, -1, 0, 7, 0}, Case{-1, 20, 3, 0, 7, 3}}) {
        theGameSettings.controllerSource = c.source;
        theGameSettings.twoPilotSettings.controller1 = c.one;
        theGameSettings.twoPilotSettings.controller2 = c.two;
        limitSettingsToHardware();
        EXPECT_EQ(theGameSettings.controllerSource, c.source_) << c.source;
        EXPECT_EQ(theGameSettings.twoPilotSettings.controller1, c.one_) << c.one;
        EXPECT_EQ(theGameSettings.twoPilotSettings.controller2, c.two_) << c.two;
    }
}

TEST_F(ScriptedInput, DebugSequenceTypedOnTheKeyboard) {
    ASSERT_EQ(theInputManager->createKeyboard(), RC_OK);
    // Each letter: a frame with the key down, then a frame with it up.
    auto type = [&](const std::vector<int>& keys) {
        for (int key : keys) {
            scriptKey(*script, key, true);
            theInputManager->pollKeyboard(20);
            checkDebugKeys();
            scriptKey(*script, key, false);
            theInputManager->pollKeyboard(20);
            checkDebugKeys();
        }
    };
    debugKeySequence().reset();
    debugDisplayOn = 0;
    type({16, 22, 30, 16, 22, 30, 37, 20, 24, 47});  // Q U A Q U A K T O V
    EXPECT_EQ(debugDisplayOn, 0);
    type({16, 22, 30, 37, 20, 24, 47});  // Q U A K T O V
    EXPECT_EQ(debugDisplayOn, 1);
    debugDisplayOn = 0;
    debugKeySequence().reset();
}

TEST(InstanceLockTest, ASecondLockOnTheSameFileIsRefusedUntilTheFirstGoes) {
    char pattern[] = "/tmp/sd-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/sub/skimmerdash.lock";
    std::unique_ptr<InstanceLock> first, second;
    EXPECT_EQ(InstanceLock::acquire(path, &first), InstanceLock::Outcome::Acquired);
    EXPECT_EQ(InstanceLock::acquire(path, &second), InstanceLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second);
    first.reset();
    EXPECT_EQ(InstanceLock::acquire(path, &second), InstanceLock::Outcome::Acquired);
    second.reset();
    std::string error;
    EXPECT_EQ(InstanceLock::acquire("/proc/no-such/x.lock", &first, &error), InstanceLock::Outcome::Failed);
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(pattern);
}

TEST(OutsidePrograms, StartedWithTheirArgumentsOrReportedMissing) {
    char pattern[] = "/tmp/sd-spawn-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string marker = std::string(pattern) + "/a b;$(touch x)";
    // The argument reaches the program as one word: no shell reads it.
    ASSERT_TRUE(startProgram({"touch", marker}));
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) ::usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(std::string(pattern) + "/x"));
    EXPECT_FALSE(startProgram({"no-such-program-of-skimmerdash"}));
    EXPECT_FALSE(startProgram({}));
    reapPrograms();
    std::filesystem::remove_all(pattern);
}

TEST(DialogTexts, LongTextsAreCutTo1023Characters) {
    std::string longText(1500, 'x');
    MessageScreen message(longText.c_str());
    ConfirmScreen confirm(longText.c_str(), 7000);
    EXPECT_EQ(message.text().size(), 1023u);
    EXPECT_EQ(confirm.text().size(), 1023u);
    MessageScreen exact(std::string(1023, 'y').c_str());
    EXPECT_EQ(exact.text().size(), 1023u);
    MessageScreen none(nullptr);
    EXPECT_EQ(none.text(), "");
}

TEST(SelectionArrows, PreviousAndNextWrap) {
    struct Case {
        int32_t index, count, previous, next;
    };
    for (Case c : {Case{0, 5, 4, 1}, Case{4, 5, 3, 0}, Case{2, 5, 1, 3}, Case{0, 1, 0, 0}, Case{0, 0, -1, 0}}) {
        int32_t p = c.index, n = c.index;
        MenuScreen::previousIndex(p, c.count);
        MenuScreen::nextIndex(n, c.count);
        EXPECT_EQ(p, c.previous) << c.index << "/" << c.count;
        EXPECT_EQ(n, c.next) << c.index << "/" << c.count;
    }
}

TEST(WebAddresses, OnlyPlainHttpAddressesAreOpened) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"http://www.example.com/ad.htm", true},
        {"https://games.example.org:8080/cgi-bin/list.cgi?a=1&b=2", true},
        {"http://[2001:db8::1]/ad.htm", true},
        {"http://host", true},
        {"", false},
        {"ftp://host/x", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"http://-oProxyCommand=x/", false},
        {"http://host/a b", false},
        {"http://host/$(reboot)", false},
        {"http://host/`id`", false},
        {"http://host/\"x", false},
        {"http://host:/x", false},
        {"http://host:123456/x", false},
        {"http://ho st/", false},
        {"http://host/\n", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isComposedWebAddress(c.address), c.accepted) << c.address;
}

}  // namespace
