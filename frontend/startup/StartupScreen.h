#pragma once
// The first screen: one status line and a "Skip" button over the start
// picture. From the third frame it asks the web server of the settings for
// the newest version; a newer one is downloaded, verified and started, and
// the program ends. A current version, "Skip", or 3000 ms after a failed
// check go on to the main menu, which runs nested inside goOn. With no server
// host set the check is not made and the screen goes on at once.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/system/HttpRequest.h"
#include "engine/ui/MenuScreen.h"
#include "game/server/UpdateDownload.h"

class StartupScreen : public MenuScreen {
public:
    static constexpr int kVersionTimeoutMs = 10000;
    static constexpr int32_t kLocalStartDelayMs = 3000;
    static constexpr int kCheckSleepMs = 10;

    StartupScreen();
    // A request still in flight is cancelled and joined.
    ~StartupScreen() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void update() override;
    void render() override;

    void startVersionCheck();
    void startDownload(const std::string& address);
    void runUpdate();
    void goOn();

    // The text of the status line (kept while the line is not loaded).
    const std::string& statusText() const { return status_; }

    Label* statusLabel = nullptr;
    Button* skipButton = nullptr;
    std::unique_ptr<HttpRequest> request;
    std::unique_ptr<UpdateDownload> download;
    uint8_t checkStarted = 0;
    uint8_t checkRunning = 0;
    uint8_t downloading = 0;
    int32_t waitTime = 0;
    int32_t newestVersion = 0;

protected:
    // The main menu, made, run and deleted.
    virtual void runMainMenu();
    // The installer runs: the program ends at once with exit code 0, without
    // saving the settings or releasing the devices.
    virtual void endForUpdate();
    // The update download; tests verify with their own key.
    virtual std::unique_ptr<UpdateDownload> makeDownload();
    // The folder the private download folder is made in (empty: the system's).
    std::string downloadBase;
    // The version request's clock (null: the program clock).
    HttpRequest::Clock requestClock = nullptr;

private:
    void setStatus(const std::string& text);
    void pollVersionCheck();
    void pollDownload();
    void endRequest();
    void openGamePort();

    std::string status_;
    bool wentOn_ = false;
};
