// The start-up screen's frames without window or device: a scripted host
// gives the clock, update() is called as the loop would, and the stand-in
// web server answers the version check and the download.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "frontend/startup/StartupScreen.h"
#include "game/server/ServerPaths.h"
#include "game/server/VersionCheck.h"
#include "tests/server/StandInWebServer.h"
#include "tests/server/UpdateTestSeam.h"
#include "tests/shell/ScriptedHost.h"

namespace {

using Behaviour = StandInWebServer::Behaviour;

std::atomic<uint32_t> requestTime{0};
uint32_t requestClock() { return requestTime.load(); }

class TestStartupScreen : public StartupScreen {
public:
    explicit TestStartupScreen(const update::PublicKey& key, std::string base) : key_(key) {
        downloadBase = std::move(base);
        requestClock = &::requestClock;
    }
    int mainMenuRuns = 0;
    int updateExits = 0;
    pid_t installer = 0;

protected:
    void runMainMenu() override { ++mainMenuRuns; }
    void endForUpdate() override {
        ++updateExits;
        installer = download->child();
    }
    std::unique_ptr<UpdateDownload> makeDownload() override {
        return std::make_unique<UpdateDownload>(UpdateInstallerTestSeam::make(key_));
    }

private:
    update::PublicKey key_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartupScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = theGameSettings;
        theGameSettings.serverHost = "127.0.0.1";
        theGameSettings.serverPort = server.port;
        theGameSettings.onlineEnabled = 1;
        theGameSettings.gamePort = 0;
        theScreenHost = &host;
        requestTime = 0;
        ASSERT_TRUE(buildVersionCheckPath(versionPath, theGameSettings.version));
        ASSERT_TRUE(update::makeKeyPair(publicKey, secretKey));
        char basePattern[] = "/tmp/sd-startup-base-XXXXXX";
        char workPattern[] = "/tmp/sd-startup-work-XXXXXX";
        ASSERT_TRUE(::mkdtemp(basePattern));
        ASSERT_TRUE(::mkdtemp(workPattern));
        base = basePattern;
        work = workPattern;
        screen = std::make_unique<TestStartupScreen>(publicKey, base);
        screen->onEnter();
    }
    void TearDown() override {
        screen.reset();
        theScreenHost = nullptr;
        theGameSettings = saved;
        std::string command = "rm -rf '" + base + "' '" + work + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // One frame of the loop, `ms` after the last.
    void frame(uint32_t ms = 20) {
        host.clock += ms;
        screen->update();
    }
    // Frames until `until` holds; the worker is real, so each frame also
    // gives it a moment (bounded in all).
    template <class Until>
    bool framesUntil(Until until, uint32_t ms = 20) {
        for (int i = 0; i < 5000 && !screen->done; ++i) {
            if (until()) return true;
            frame(ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return until();
    }
    bool checkOver() {
        return framesUntil([&] { return screen->checkStarted && !screen->checkRunning; });
    }
    void answerVersion(const std::string& body) { server.route(versionPath, StandInWebServer::ok(body)); }

    std::string sign(const std::string& bytes, int32_t version, const std::string& name) {
        std::string path = work + "/signing";
        std::ofstream(path, std::ios::binary) << bytes;
        int fd = ::open(path.c_str(), O_RDONLY);
        update::Signature signature{};
        EXPECT_TRUE(update::signFile(fd, version, name, secretKey, signature));
        ::close(fd);
        ::unlink(path.c_str());
        return update::signatureText(signature);
    }
    std::string installerAddress() const { return "http://127.0.0.1:" + std::to_string(server.port) + "/dl/setup.sh"; }

    StandInWebServer server;
    ScriptedHost host;
    GameSettings saved;
    std::string versionPath, base, work;
    update::PublicKey publicKey{};
    update::SecretKey secretKey{};
    std::unique_ptr<TestStartupScreen> screen;
};

TEST_F(StartupScreenTest, TheCheckIsMadeOnceOnTheThirdFrameAndACurrentVersionGoesOn) {
    answerVersion("ok\n102\nhttp://127.0.0.1/dl/setup.sh\n");
    frame();
    frame();
    EXPECT_FALSE(screen->checkStarted);
    EXPECT_FALSE(screen->request);
    frame();
    EXPECT_TRUE(screen->checkStarted);
    EXPECT_TRUE(screen->checkRunning);
    ASSERT_TRUE(screen->request);
    ASSERT_TRUE(framesUntil([&] { return screen->done != 0; }));
    EXPECT_EQ(screen->mainMenuRuns, 1);
    EXPECT_EQ(screen->result, 0);
    EXPECT_FALSE(screen->request);
    EXPECT_EQ(theGameSettings.onlineEnabled, 1);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(screen->mainMenuRuns, 1);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{versionPath});
}

TEST_F(StartupScreenTest, AnOlderServerVersionGoesOnAtOnceWithoutADownload) {
    answerVersion("ok\n101\nhttp://127.0.0.1/dl/setup.sh\n");
    ASSERT_TRUE(framesUntil([&] { return screen->done != 0; }));
    EXPECT_EQ(screen->mainMenuRuns, 1);
    EXPECT_EQ(server.requestedPaths().size(), 1u);
}

TEST_F(StartupScreenTest, NoServerHostPassesTheScreenOnTheThirdFrame) {
    theGameSettings.serverHost.clear();
    frame();
    frame();
    EXPECT_FALSE(screen->done);
    frame();
    EXPECT_TRUE(screen->done);
    EXPECT_EQ(screen->mainMenuRuns, 1);
    EXPECT_FALSE(screen->request);
    EXPECT_EQ(theGameSettings.onlineEnabled, 0);
    EXPECT_EQ(screen->statusText(), versionCheckFailedText(kNoServerStatus));
    EXPECT_TRUE(server.requestedPaths().empty());
}

TEST_F(StartupScreenTest, ADotIsAddedEvery500MsWhileTheCheckRuns) {
    server.route(versionPath, "", Behaviour::Silent);
    // 50 ms frames: frame n has counted 50 n ms since the screen was entered.
    for (int n = 1; n <= 3; ++n) frame(50);
    ASSERT_TRUE(screen->checkRunning);
    for (int n = 4; n <= 60; ++n) {
        frame(50);
        ASSERT_TRUE(screen->request->isRunning());
        EXPECT_EQ(screen->statusText(), "Checking version." + std::string((50 * n / 500) % 5, '.')) << n;
    }
}

TEST_F(StartupScreenTest, ACheckThatTimesOutAfter10sStartsLocally3sLater) {
    server.route(versionPath, "", Behaviour::Silent);
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(screen->request);
    // The time-out counts from the connection's start.
    ASSERT_TRUE(framesUntil([&] { return screen->request->getStatusText() == "Retrieving data..."; }));
    requestTime = 9999;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(screen->checkRunning) << "the time-out is not shorter than 10 s";
    requestTime = 10000;
    ASSERT_TRUE(checkOver());
    EXPECT_EQ(screen->statusText(), versionCheckFailedText("Request timed out. Please try again."));
    EXPECT_EQ(theGameSettings.onlineEnabled, 0);
    EXPECT_FALSE(screen->request);

    // 20 ms frames: the wait passes 3000 ms on the 151st frame counted.
    int frames = screen->waitTime / 20;
    while (!screen->done && frames < 151) {
        frame();
        ++frames;
        EXPECT_EQ(screen->done != 0, frames == 151) << frames;
    }
    EXPECT_EQ(screen->mainMenuRuns, 1);
}

TEST_F(StartupScreenTest, FailedChecksShowTheReasonAndStartLocally) {
    struct Case {
        const char* what;
        std::string reply;
        Behaviour behaviour;
        std::string reason;  // empty: the request's own text, not checked
    } cases[] = {
        {"server busy", StandInWebServer::ok("0Server busy"), Behaviour::Answer, "Server busy"},
        {"missing lines", StandInWebServer::ok("ok\n103\n"), Behaviour::Answer, kBadVersionReplyStatus},
        {"bad version line", StandInWebServer::ok("ok\n1O3\nhttp://h/s.sh\n"), Behaviour::Answer,
         kBadVersionReplyStatus},
        {"over the buffer", StandInWebServer::ok("ok\n103\nhttp://h/s.sh\n" + std::string(9000, 'x')),
         Behaviour::Answer, kBadVersionReplyStatus},
        {"404 page", StandInWebServer::notFound(), Behaviour::Answer, ""},
        {"early close", "", Behaviour::CloseEarly, ""},
    };
    for (const Case& c : cases) {
        server.route(versionPath, c.reply, c.behaviour);
        theGameSettings.onlineEnabled = 1;
        screen = std::make_unique<TestStartupScreen>(publicKey, base);
        screen->onEnter();
        ASSERT_TRUE(checkOver()) << c.what;
        const std::string& status = screen->statusText();
        if (!c.reason.empty()) {
            EXPECT_EQ(status, versionCheckFailedText(c.reason)) << c.what;
        } else {
            EXPECT_EQ(status.rfind("Version check failed: ", 0), 0u) << c.what << ": " << status;
            EXPECT_NE(status, versionCheckFailedText("")) << c.what;
        }
        EXPECT_EQ(theGameSettings.onlineEnabled, 0) << c.what;
        EXPECT_FALSE(screen->done) << c.what;
        ASSERT_TRUE(framesUntil([&] { return screen->done != 0; })) << c.what;
        EXPECT_EQ(screen->mainMenuRuns, 1) << c.what;
    }
}

TEST_F(StartupScreenTest, SkipDuringTheCheckGoesOnAndTheRequestIsCancelledAtTheEnd) {
    server.route(versionPath, "", Behaviour::Silent);
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_TRUE(screen->request);
    screen->goOn();
    EXPECT_TRUE(screen->done);
    EXPECT_EQ(screen->mainMenuRuns, 1);
    HttpRequest* request = screen->request.get();
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->isRunning());
    screen.reset();  // cancels and joins; a hang would be caught by the test's time limit
}

TEST_F(StartupScreenTest, AnInvalidInstallerAddressWaitsForSkip) {
    const char* addresses[] = {"no-double-slash/setup.sh", "http://host-without-path", "http://h/a/..",
                               "http://h/a/b\\c", "http://h/a/-rf"};
    for (const char* address : addresses) {
        answerVersion(std::string("ok\n103\n") + address + "\n");
        screen = std::make_unique<TestStartupScreen>(publicKey, base);
        screen->onEnter();
        ASSERT_TRUE(checkOver()) << address;
        EXPECT_EQ(screen->statusText(), kInvalidLocationText) << address;
        EXPECT_FALSE(screen->downloading);
        for (int i = 0; i < 200; ++i) frame();
        EXPECT_FALSE(screen->done) << "only Skip goes on";
        screen->goOn();
        EXPECT_EQ(screen->mainMenuRuns, 1);
    }
    EXPECT_EQ(server.requestedPaths().size(), std::size(addresses)) << "nothing was downloaded";
}

TEST_F(StartupScreenTest, ASignedUpdateIsDownloadedVerifiedAndStarted) {
    std::string marker = work + "/marker";
    std::string script = "#!/bin/sh\necho updated > '" + marker + "'\n";
    answerVersion("ok\n103\n" + installerAddress() + "\n");
    // No Content-Length: the progress counts kilobytes only.
    server.route("/dl/setup.sh", "HTTP/1.0 200 OK\r\n\r\n" + script);
    server.route("/dl/setup.sh.sig", StandInWebServer::ok(sign(script, 103, "setup.sh")));
    ASSERT_TRUE(checkOver());
    EXPECT_TRUE(screen->downloading);
    EXPECT_EQ(screen->statusText(), "Downloading update...0 kb");
    ASSERT_TRUE(framesUntil([&] { return screen->updateExits > 0 || !screen->downloading; }))
        << screen->statusText() << " " << int(screen->done);
    ASSERT_EQ(screen->updateExits, 1) << screen->statusText();
    EXPECT_EQ(screen->mainMenuRuns, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(screen->installer, &status, 0), screen->installer);
    EXPECT_EQ(readFile(marker), "updated\n");
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{versionPath, "/dl/setup.sh", "/dl/setup.sh.sig"}));
}

TEST_F(StartupScreenTest, ABadUpdateIsNeverStartedAndSkipStillWorks) {
    std::string marker = work + "/marker";
    std::string script = "#!/bin/sh\necho updated > '" + marker + "'\n";
    std::string tampered = script + "echo more\n";
    struct Case {
        const char* what;
        std::string installer;
        std::string signature;
        std::string status;  // empty: the request's own text
    } cases[] = {
        {"tampered", StandInWebServer::ok(tampered), StandInWebServer::ok(sign(script, 103, "setup.sh")),
         UpdateInstaller::kRejectedText},
        {"signed for the old version", StandInWebServer::ok(script),
         StandInWebServer::ok(sign(script, 102, "setup.sh")), UpdateInstaller::kRejectedText},
        {"unsigned", StandInWebServer::ok(script), StandInWebServer::notFound(), UpdateInstaller::kUnsignedText},
        {"installer missing", StandInWebServer::notFound(), StandInWebServer::ok(sign(script, 103, "setup.sh")),
         ""},
        {"short body", "HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n" + script,
         StandInWebServer::ok(sign(script, 103, "setup.sh")), ""},
    };
    for (const Case& c : cases) {
        answerVersion("ok\n103\n" + installerAddress() + "\n");
        server.route("/dl/setup.sh", c.installer);
        server.route("/dl/setup.sh.sig", c.signature);
        screen = std::make_unique<TestStartupScreen>(publicKey, base);
        screen->onEnter();
        ASSERT_TRUE(checkOver()) << c.what;
        ASSERT_TRUE(framesUntil([&] { return !screen->downloading; })) << c.what;
        EXPECT_EQ(screen->updateExits, 0) << c.what;
        if (!c.status.empty()) {
            EXPECT_EQ(screen->statusText(), c.status) << c.what;
        }
        EXPECT_FALSE(screen->statusText().empty()) << c.what;
        EXPECT_NE(screen->statusText().rfind("Downloading", 0), 0u) << c.what << ": " << screen->statusText();
        for (int i = 0; i < 200; ++i) frame();
        EXPECT_FALSE(screen->done) << c.what << ": only Skip goes on";
        screen->goOn();
        EXPECT_EQ(screen->mainMenuRuns, 1) << c.what;
        EXPECT_NE(::access(marker.c_str(), F_OK), 0) << c.what;
        std::string command = "test -z \"$(ls -A '" + base + "')\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.what << ": the refused file is deleted";
    }
}

}  // namespace
