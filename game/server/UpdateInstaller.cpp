#include "game/server/UpdateInstaller.h"

UpdateInstaller::UpdateInstaller() : key_(kReleasePublicKey) {}

UpdateInstaller::UpdateInstaller(const update::PublicKey& key) : key_(key) {}

UpdateInstaller::~UpdateInstaller() { download_.remove(); }

bool UpdateInstaller::prepare(std::string_view address, int32_t announcedVersion, std::string_view tempBase) {
    download_.remove();
    prepared_ = false;
    InstallerLocation location;
    if (!splitInstallerAddress(address, location)) return refuse(kInvalidLocationText);
    std::string error;
    if (!download_.create(location.fileName, tempBase, error)) return refuse(kStoreFailedText);
    location_ = location;
    version_ = announcedVersion;
    prepared_ = true;
    status_.clear();
    return true;
}

bool UpdateInstaller::verifyAndStart(std::string_view signatureReply, pid_t* child) {
    if (!prepared_) return refuse(kRejectedText);
    update::Signature signature{};
    if (signatureReply.size() > kMaxSignatureBytes || !update::parseSignatureText(signatureReply, signature))
        return refuse(kUnsignedText);
    std::string error;
    if (!download_.seal(error)) return refuse(kRejectedText);
    int64_t size = download_.size();
    if (size <= 0 || size > kMaxInstallerBytes) return refuse(kSizeText);
    if (!update::verifyFile(download_.readDescriptor(), version_, location_.fileName, key_, signature))
        return refuse(kRejectedText);
    pid_t pid = 0;
    if (!download_.start(pid, error)) return refuse(kExecuteErrorText);
    if (child) *child = pid;
    // The running installer holds its own reference to the file.
    download_.remove();
    prepared_ = false;
    status_.clear();
    return true;
}

void UpdateInstaller::discard(std::string_view status) {
    download_.remove();
    prepared_ = false;
    status_ = std::string(status);
}

bool UpdateInstaller::refuse(const char* status) {
    download_.remove();
    prepared_ = false;
    status_ = status;
    return false;
}
