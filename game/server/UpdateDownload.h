#pragma once
// The start-up screen's update download, polled once a frame: the installer
// is fetched on the HTTP worker into the private file of an UpdateInstaller,
// then its signature ("<path>.sig", as text), then the file is verified and
// started. Nothing waits on the worker while it runs; a download given up
// (the screen ends, "Skip") is cancelled, joined and deleted.
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/system/HttpRequest.h"
#include "game/server/UpdateInstaller.h"

class UpdateDownload {
public:
    enum class State {
        Idle,
        Downloading,        // the installer is arriving
        FetchingSignature,  // the installer is whole; its signature is asked for
        Started,            // the installer runs: end the program (exit code 0)
        Failed,             // statusText() says why; the file is gone
    };
    static constexpr int kSignatureTimeoutMs = 10000;

    // Verifies with the key built into the program.
    UpdateDownload();
    explicit UpdateDownload(std::unique_ptr<UpdateInstaller> installer);
    UpdateDownload(const UpdateDownload&) = delete;
    UpdateDownload& operator=(const UpdateDownload&) = delete;
    ~UpdateDownload();

    // Starts downloading the installer at `address` (scheme "//" host [":"
    // port] "/" path), announced as `version`. The port is `defaultPort` when
    // the address names none. Without a time-out, as a large file may take
    // long; the player can always skip. False, with the state Failed and the
    // status kInvalidLocationText, for an address that is not valid.
    bool start(std::string_view address, int32_t version, int defaultPort, std::string_view tempBase = {});

    // Moves the download on; call once a frame.
    State poll();

    State state() const { return state_; }
    // The progress line while downloading, else the outcome's text.
    const std::string& statusText() const { return status_; }
    // The started installer's process.
    pid_t child() const { return child_; }

private:
    void fail(const std::string& status);
    void endRequest();

    std::unique_ptr<UpdateInstaller> installer_;
    std::unique_ptr<HttpRequest> request_;
    State state_ = State::Idle;
    std::string status_;
    int port_ = 80;
    pid_t child_ = 0;
};
