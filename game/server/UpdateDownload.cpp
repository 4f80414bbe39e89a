#include "game/server/UpdateDownload.h"

UpdateDownload::UpdateDownload() : UpdateDownload(std::make_unique<UpdateInstaller>()) {}

UpdateDownload::UpdateDownload(std::unique_ptr<UpdateInstaller> installer) : installer_(std::move(installer)) {}

UpdateDownload::~UpdateDownload() {
    if (request_) request_->cancelRequested = true;
    endRequest();
}

void UpdateDownload::endRequest() {
    if (!request_) return;
    // The worker watches the cancel flag in short slices, so this returns soon;
    // a request that will not end is left to its own destructor's join.
    request_->join();
    request_.reset();
}

bool UpdateDownload::start(std::string_view address, int32_t version, int defaultPort, std::string_view tempBase) {
    if (request_ || state_ == State::Started) return false;
    if (!installer_->prepare(address, version, tempBase)) {
        fail(installer_->statusText());
        return false;
    }
    const InstallerLocation& location = installer_->location();
    port_ = location.port ? location.port : defaultPort;
    request_ = std::make_unique<HttpRequest>();
    request_->setRequest(location.host, location.path, port_);
    request_->setTimeout(0);
    request_->setOutputDescriptor(installer_->downloadDescriptor());
    request_->setBodyLimit(installer_->sizeLimit());
    if (!request_->start()) {
        request_.reset();
        installer_->discard("");
        fail("The download could not be started.");
        return false;
    }
    state_ = State::Downloading;
    status_ = downloadProgressText(0, 0);
    return true;
}

UpdateDownload::State UpdateDownload::poll() {
    if (!request_ || request_->isRunning()) {
        if (request_ && state_ == State::Downloading)
            status_ = downloadProgressText(request_->bytesReceived(), request_->contentLength);
        return state_;
    }
    bool failed = request_->failed;
    std::string requestStatus = request_->getStatusText();
    std::string reply = failed ? std::string() : request_->getReplyText();
    endRequest();

    if (state_ == State::Downloading) {
        if (failed) {
            fail(requestStatus);
            return state_;
        }
        request_ = std::make_unique<HttpRequest>();
        request_->setRequest(installer_->location().host, installer_->signaturePath(), port_);
        request_->setTimeout(kSignatureTimeoutMs);
        request_->setBodyLimit(static_cast<int64_t>(UpdateInstaller::kMaxSignatureBytes));
        if (!request_->start()) {
            request_.reset();
            fail("The download could not be started.");
            return state_;
        }
        state_ = State::FetchingSignature;
        return state_;
    }

    if (state_ == State::FetchingSignature) {
        if (failed) {
            fail(UpdateInstaller::kUnsignedText);
            return state_;
        }
        if (installer_->verifyAndStart(reply, &child_)) {
            state_ = State::Started;
            status_.clear();
        } else {
            state_ = State::Failed;
            status_ = installer_->statusText();
        }
    }
    return state_;
}

void UpdateDownload::fail(const std::string& status) {
    installer_->discard(status);
    state_ = State::Failed;
    status_ = status;
}
