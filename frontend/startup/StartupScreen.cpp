#include "frontend/startup/StartupScreen.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/render/GraphicsDevice.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "frontend/menu/MainMenuScreen.h"
#include "game/server/ServerPaths.h"
#include "game/server/ServerReplies.h"
#include "game/server/VersionCheck.h"
#include "platform/net/Socket.h"

namespace {

// Installer addresses are absolute web addresses: without a port they name
// the web's own.
constexpr int kWebPort = 80;

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

}  // namespace

StartupScreen::StartupScreen() {
    backgroundFile = ".\\blankscreen.jpg";
    showLeftButton = 0;
    showRightButton = 0;
}

StartupScreen::~StartupScreen() {
    if (request) request->cancelRequested = true;
    endRequest();
    download.reset();
    StartupScreen::release();
}

Result StartupScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    if (titleLabel) titleLabel->setText("");
    if (!statusLabel) {
        statusLabel = new Label(status_.c_str(), 0.30f, 0.46f, 0.40f, 0.03f, theGraphicsDevice, programInput());
        statusLabel->setTextColours(0xFFFF0000, 0xFF000000);
        statusLabel->setTextScale(1.25f);
    }
    if (!skipButton)
        skipButton = new Button("Skip", 0.44f, 0.552f, 0.119f, 0.048f, theGraphicsDevice, buttonTexture,
                                programInput());
    return RC_OK;
}

void StartupScreen::release() {
    deleteAndNull(statusLabel);
    deleteAndNull(skipButton);
    MenuScreen::release();
}

void StartupScreen::render() {
    MenuScreen::render();
    if (!theGraphicsDevice) return;
    if (skipButton) drawButton(skipButton);
    if (statusLabel) statusLabel->draw(theGraphicsDevice, 0xFFFFFFFF);
}

void StartupScreen::handleInput() {
    MenuScreen::handleInput();
    if (done) return;
    if (skipButton && skipButton->wasClicked()) goOn();
}

void StartupScreen::update() {
    MenuScreen::update();
    pollVersionCheck();
    if (done) return;
    pollDownload();
    if (done) return;
    if (!theGameSettings.onlineEnabled) {
        waitTime += frameMs;
        if (waitTime > kLocalStartDelayMs) {
            goOn();
            return;
        }
    }
    if (!checkStarted && frameCount > 2) {
        checkStarted = 1;
        startVersionCheck();
    }
}

void StartupScreen::setStatus(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    if (statusLabel) statusLabel->setText(status_.c_str());
}

void StartupScreen::endRequest() {
    if (!request) return;
    request->join();
    request.reset();
}

void StartupScreen::startVersionCheck() {
    if (request || download) return;
    if (theGameSettings.serverHost.empty()) {
        // No server to ask: the check has failed, and there is nothing to
        // wait for.
        setStatus(versionCheckFailedText(kNoServerStatus));
        theGameSettings.onlineEnabled = 0;
        goOn();
        return;
    }
    std::string path;
    if (!buildVersionCheckPath(path, theGameSettings.version)) {
        setStatus(versionCheckFailedText(kBadVersionReplyStatus));
        theGameSettings.onlineEnabled = 0;
        return;
    }
    request = std::make_unique<HttpRequest>();
    if (requestClock) request->setClock(requestClock);
    request->setServerRequest(path);
    request->setTimeout(kVersionTimeoutMs);
    if (!request->start()) {
        request.reset();
        setStatus(versionCheckFailedText("The request could not be started."));
        theGameSettings.onlineEnabled = 0;
        return;
    }
    checkRunning = 1;
}

void StartupScreen::pollVersionCheck() {
    if (!checkRunning || !request) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kCheckSleepMs));
    if (request->isRunning()) {
        setStatus(checkingVersionText(static_cast<uint32_t>(elapsedMs)));
        return;
    }
    if (request->failed) {
        setStatus(versionCheckFailedText(request->getStatusText()));
        theGameSettings.onlineEnabled = 0;
        endRequest();
        checkRunning = 0;
        return;
    }
    std::string reply = request->getReplyText();
    bool truncated = request->replyTruncated;
    endRequest();
    checkRunning = 0;

    VersionReply read;
    VersionDecision decision =
        truncated ? VersionDecision::Failed : decideVersion(reply, theGameSettings.version, read);
    switch (decision) {
    case VersionDecision::Newer:
        newestVersion = read.newestVersion;
        startDownload(read.installerAddress);
        break;
    case VersionDecision::Current: goOn(); break;
    case VersionDecision::Failed:
        setStatus(versionCheckFailedText(kBadVersionReplyStatus));
        theGameSettings.onlineEnabled = 0;
        break;
    }
}

std::unique_ptr<UpdateDownload> StartupScreen::makeDownload() { return std::make_unique<UpdateDownload>(); }

void StartupScreen::startDownload(const std::string& address) {
    if (request || download) return;
    download = makeDownload();
    if (!download->start(address, newestVersion, kWebPort, downloadBase)) {
        setStatus(download->statusText());
        download.reset();
        return;
    }
    setStatus(download->statusText());
    downloading = 1;
}

void StartupScreen::pollDownload() {
    if (!downloading || !download) return;
    switch (download->poll()) {
    case UpdateDownload::State::Idle:
    case UpdateDownload::State::Downloading:
    case UpdateDownload::State::FetchingSignature: setStatus(download->statusText()); break;
    case UpdateDownload::State::Failed:
        setStatus(download->statusText());
        download.reset();
        downloading = 0;
        break;
    case UpdateDownload::State::Started: runUpdate(); break;
    }
}

void StartupScreen::runUpdate() {
    downloading = 0;
    // The installer was verified and started by the download; what is left
    // is to make way for it.
    if (download && download->state() == UpdateDownload::State::Started) endForUpdate();
}

void StartupScreen::endForUpdate() {
    std::fflush(nullptr);
    ::_exit(0);
}

void StartupScreen::openGamePort() {
    // Listening once makes the system ask early, outside a race, whether
    // the game may take network connections; a failure changes nothing.
    int32_t port = theGameSettings.gamePort;
    if (port < 1 || port > 65535) return;
    net::Address local;
    local.ip = net::kAnyIp;
    local.port = static_cast<uint16_t>(port);
    net::SocketHandle socket = net::listenTcp(local);
    if (socket != net::kNoSocket) net::closeSocket(socket);
}

void StartupScreen::runMainMenu() {
    MainMenuScreen* menu = new MainMenuScreen();
    menu->run();
    delete menu;
}

void StartupScreen::goOn() {
    if (wentOn_) return;
    wentOn_ = true;
    release();
    openGamePort();
    runMainMenu();
    done = 1;
    result = 0;
}
