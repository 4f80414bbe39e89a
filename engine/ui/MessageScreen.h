#pragma once
// The modal dialogs: a text with an OK button, and a yes/no question that
// answers no by itself after a time-out. Both run over the dark start picture
// without title and bottom buttons, as modal children of another screen.
#include <string>

#include "engine/ui/MenuScreen.h"

inline constexpr size_t kDialogTextLength = 1023;

class MessageScreen : public MenuScreen {
public:
    // Keeps a copy of at most 1023 characters.
    explicit MessageScreen(const char* text);
    ~MessageScreen() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void render() override;

    const std::string& text() const { return text_; }

    Button* okButton = nullptr;
    Label* textLabel = nullptr;
    ScreenElement* panel = nullptr;

private:
    std::string text_;
};

class ConfirmScreen : public MenuScreen {
public:
    // `result` is 1 for yes and 0 for no; no once `timeoutMs` have passed
    // since the dialog was entered.
    ConfirmScreen(const char* text, int32_t timeoutMs);
    ~ConfirmScreen() override;

    Result load() override;
    void release() override;
    void onEnter() override;
    void pollInput() override;
    void handleInput() override;
    void update() override;
    void render() override;
    // The time-out also ends the dialog while the window is inactive.
    int32_t msUntilWake() const override;
    void onWake() override;

    const std::string& text() const { return text_; }

    Button* yesButton = nullptr;
    Button* noButton = nullptr;
    Label* textLabel = nullptr;
    ScreenElement* panel = nullptr;
    uint32_t startTime = 0;
    int32_t elapsed = 0;
    int32_t timeoutMs;

private:
    bool checkTimeout();
    std::string text_;
};
