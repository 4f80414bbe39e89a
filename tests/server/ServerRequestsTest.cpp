// The requests of the version check, the game list, the listing removal and
// the update download against the stand-in web server.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "StandInWebServer.h"
#include "UpdateTestSeam.h"
#include "engine/system/GameSettings.h"
#include "engine/system/HttpRequest.h"
#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "game/server/ServerReplies.h"
#include "game/server/UpdateDownload.h"
#include "game/server/VersionCheck.h"

namespace {

using Behaviour = StandInWebServer::Behaviour;

// Points the settings' web server at the stand-in for one test.
class ServerSettings {
public:
    explicit ServerSettings(uint16_t port) : saved_(theGameSettings) {
        theGameSettings.serverHost = "127.0.0.1";
        theGameSettings.serverPort = port;
    }
    ~ServerSettings() { theGameSettings = saved_; }

private:
    GameSettings saved_;
};

// Runs a request made with the settings' server to its end (bounded).
void runServerRequest(HttpRequest& request, const std::string& path) {
    request.setServerRequest(path);
    request.setTimeout(10000);
    ASSERT_TRUE(request.start());
    ASSERT_TRUE(request.join(15000)) << request.getStatusText();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServerRequests, VersionCheckThroughTheServerPort) {
    StandInWebServer server;
    ServerSettings settings(server.port);
    std::string path;
    ASSERT_TRUE(buildVersionCheckPath(path, 102));

    struct Case {
        const char* what;
        std::string reply;
        bool requestFails;
        VersionDecision decision;
        std::string status;
    } cases[] = {
        {"current", StandInWebServer::ok("ok\n102\nhttp://h/setup.sh\n"), false, VersionDecision::Current, ""},
        {"newer", StandInWebServer::ok("ok\n103\nhttp://h/a/b/setup.sh\n"), false, VersionDecision::Newer, ""},
        {"missing lines", StandInWebServer::ok("ok\n103\n"), false, VersionDecision::Failed, ""},
        {"bad version line", StandInWebServer::ok("ok\n1O3\nhttp://h/setup.sh\n"), false, VersionDecision::Failed, ""},
        {"busy", StandInWebServer::ok("0Server busy"), true, VersionDecision::Failed, "Server busy"},
        {"not found", StandInWebServer::notFound(), true, VersionDecision::Failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.route(path, c.reply);
        HttpRequest request;
        runServerRequest(request, path);
        EXPECT_EQ(server.requestedPaths().back(), "/cgi-bin/skimmerdash.cgi?action=1&data=102");
        EXPECT_EQ(static_cast<bool>(request.failed), c.requestFails) << request.getStatusText();
        if (c.requestFails) {
            if (!c.status.empty()) {
                EXPECT_EQ(request.getStatusText(), c.status);
            }
            continue;
        }
        VersionReply reply;
        EXPECT_EQ(decideVersion(request.getReplyText(), 102, reply), c.decision);
    }
    EXPECT_EQ(versionCheckFailedText("Server busy"), "Version check failed: Server busy\nStarting program locally...");
}

TEST(ServerRequests, GameListAndListingRemoval) {
    StandInWebServer server;
    ServerSettings settings(server.port);

    std::string address = "10.0.0.1", path;
    ASSERT_TRUE(padAddress(address));
    ASSERT_TRUE(buildGameListPath(path, address, "skimdash", 6, 30));
    server.route(path, StandInWebServer::ok("game\n2\n010.000.000.007\n1234\n"));
    HttpRequest list;
    runServerRequest(list, path);
    ASSERT_FALSE(list.failed) << list.getStatusText();
    EXPECT_EQ(server.requestedPaths().back(),
              "/cgi-bin/gameconnect.cgi?addr=010.000.000.001&id=skimdash&players=6&time=30");
    GameListReply game;
    ASSERT_EQ(readGameListReply(list.getReplyText(), game), GameListResult::Ok);
    EXPECT_EQ(game.players, 2);
    EXPECT_EQ(game.hostIp, 0x0A000007u);
    EXPECT_EQ(game.timestamp, 1234);

    ASSERT_TRUE(buildRemoveGamePath(path, "Pilot 1", "skimdash", ""));
    server.route(path, StandInWebServer::ok("1"));
    HttpRequest removal;
    runServerRequest(removal, path);
    EXPECT_FALSE(removal.failed) << removal.getStatusText();
    EXPECT_EQ(server.requestedPaths().back(), "/cgi-bin/skimmerdash.cgi?action=41&data=07Pilot%20108skimdash00");
}

class UpdateDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(update::makeKeyPair(publicKey, secretKey));
        char basePattern[] = "/tmp/sd-download-test-XXXXXX";
        char workPattern[] = "/tmp/sd-download-work-XXXXXX";
        ASSERT_TRUE(::mkdtemp(basePattern));
        ASSERT_TRUE(::mkdtemp(workPattern));
        base = basePattern;
        work = workPattern;
        marker = work + "/marker";
        script = "#!/bin/sh\necho updated > '" + marker + "'\n";
        address = "http://127.0.0.1:" + std::to_string(server.port) + "/dl/setup.sh";
    }
    void TearDown() override {
        std::string command = "rm -rf '" + base + "' '" + work + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string sign(const std::string& bytes, int32_t version) {
        std::string path = work + "/signing";
        std::ofstream(path, std::ios::binary) << bytes;
        int fd = ::open(path.c_str(), O_RDONLY);
        update::Signature signature{};
        EXPECT_TRUE(update::signFile(fd, version, "setup.sh", secretKey, signature));
        ::close(fd);
        ::unlink(path.c_str());
        return update::signatureText(signature);
    }

    std::unique_ptr<UpdateDownload> makeDownload() {
        return std::make_unique<UpdateDownload>(UpdateInstallerTestSeam::make(publicKey));
    }

    // Polls as the screen does until the download has an outcome (bounded).
    UpdateDownload::State finish(UpdateDownload& download) {
        for (int i = 0; i < 10000; ++i) {
            UpdateDownload::State state = download.poll();
            if (state != UpdateDownload::State::Downloading && state != UpdateDownload::State::FetchingSignature)
                return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return download.state();
    }

    bool baseEmpty() const {
        std::string command = "test -z \"$(ls -A '" + base + "')\"";
        return std::system(command.c_str()) == 0;
    }

    StandInWebServer server;
    update::PublicKey publicKey{};
    update::SecretKey secretKey{};
    std::string base, work, marker, script, address;
};

TEST_F(UpdateDownloadTest, ASignedInstallerIsDownloadedVerifiedAndStarted) {
    server.route("/dl/setup.sh", StandInWebServer::ok(script));
    server.route("/dl/setup.sh.sig", StandInWebServer::ok(sign(script, 103)));
    auto download = makeDownload();
    ASSERT_TRUE(download->start(address, 103, 80, base));
    EXPECT_EQ(download->statusText(), "Downloading update...0 kb");
    ASSERT_EQ(finish(*download), UpdateDownload::State::Started) << download->statusText();
    int status = -1;
    ASSERT_EQ(::waitpid(download->child(), &status, 0), download->child());
    EXPECT_EQ(readFile(marker), "updated\n");
    EXPECT_TRUE(baseEmpty());
    std::vector<std::string> paths = server.requestedPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/dl/setup.sh");
    EXPECT_EQ(paths[1], "/dl/setup.sh.sig");
}

TEST_F(UpdateDownloadTest, MisbehavingServersStartNothing) {
    std::string tampered = script + "rm -rf /\n";
    std::string shortBody = "HTTP/1.0 200 OK\r\nContent-Length: 4000\r\n\r\n" + script;
    struct Case {
        const char* what;
        std::string installer;
        Behaviour installerBehaviour;
        std::string signature;
        const char* status;  // empty: the request's own failure text
    } cases[] = {
        {"installer not found", StandInWebServer::notFound(), Behaviour::Answer, "", ""},
        {"installer cut short", shortBody, Behaviour::Answer, "", ""},
        {"connection closed at once", "", Behaviour::CloseEarly, "", ""},
        {"no signature", StandInWebServer::ok(script), Behaviour::Answer, StandInWebServer::notFound(),
         UpdateInstaller::kUnsignedText},
        {"busy server instead of a signature", StandInWebServer::ok(script), Behaviour::Answer,
         StandInWebServer::ok("0Server busy"), UpdateInstaller::kUnsignedText},
        {"tampered installer", StandInWebServer::ok(tampered), Behaviour::Answer,
         StandInWebServer::ok(sign(script, 103)), UpdateInstaller::kRejectedText},
        {"an old installer replayed", StandInWebServer::ok(script), Behaviour::Answer,
         StandInWebServer::ok(sign(script, 102)), UpdateInstaller::kRejectedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.route("/dl/setup.sh", c.installer, c.installerBehaviour);
        server.route("/dl/setup.sh.sig", c.signature);
        auto download = makeDownload();
        ASSERT_TRUE(download->start(address, 103, 80, base));
        EXPECT_EQ(finish(*download), UpdateDownload::State::Failed);
        EXPECT_FALSE(download->statusText().empty());
        if (*c.status) {
            EXPECT_EQ(download->statusText(), c.status);
        }
        EXPECT_TRUE(baseEmpty());
        EXPECT_NE(::access(marker.c_str(), F_OK), 0);
    }
}

TEST_F(UpdateDownloadTest, AnInvalidLocationRequestsNothing) {
    auto download = makeDownload();
    EXPECT_FALSE(download->start("127.0.0.1/dl/setup.sh", 103, 80, base));
    EXPECT_EQ(download->state(), UpdateDownload::State::Failed);
    EXPECT_EQ(download->statusText(), kInvalidLocationText);
    EXPECT_TRUE(server.requestedPaths().empty());
    EXPECT_TRUE(baseEmpty());
}

TEST_F(UpdateDownloadTest, GivingUpOnASilentServerCancelsAndDeletes) {
    server.route("/dl/setup.sh", "", Behaviour::Silent);
    auto download = makeDownload();
    ASSERT_TRUE(download->start(address, 103, 80, base));
    EXPECT_EQ(download->poll(), UpdateDownload::State::Downloading);
    download.reset();
    EXPECT_TRUE(baseEmpty());
}

}  // namespace
