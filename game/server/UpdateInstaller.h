#pragma once
// The verified update, in the steps the start-up screen drives:
//   1. prepare(address, version): checks the installer's address and makes
//      the private download file (status kInvalidLocationText on a bad
//      address);
//   2. the screen fetches location().path into downloadDescriptor() (at most
//      sizeLimit() bytes) and signaturePath() as text, by its own requests;
//   3. verifyAndStart(signature text): checks the signature over the file's
//      bytes, the announced version and the file name with the key built
//      into the program, then starts the same open file.
// A file that fails any step is never started and is deleted; statusText()
// says why. discard() ends an update whose download failed.
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "game/server/VersionCheck.h"
#include "platform/update/PrivateDownload.h"
#include "platform/update/UpdateSignature.h"

// The public half of the release signing key (tools/updatesign).
extern const update::PublicKey kReleasePublicKey;

class UpdateInstaller {
public:
    static constexpr int64_t kMaxInstallerBytes = int64_t{256} << 20;
    static constexpr size_t kMaxSignatureBytes = 1024;

    static constexpr const char* kStoreFailedText =
        "Error: The update could not be stored in a private temporary folder.";
    static constexpr const char* kUnsignedText =
        "Error: The downloaded update carries no valid signature. It was deleted.";
    static constexpr const char* kSizeText =
        "Error: The downloaded update is empty or too large. It was deleted.";
    static constexpr const char* kRejectedText =
        "Error: The downloaded update failed verification (damaged, incomplete or not ours). "
        "It was deleted.";

    // Verifies with the built-in release key.
    UpdateInstaller();
    UpdateInstaller(const UpdateInstaller&) = delete;
    UpdateInstaller& operator=(const UpdateInstaller&) = delete;
    // Deletes a file that was not started.
    ~UpdateInstaller();

    // `tempBase`: the folder the private folder is made in (empty: $TMPDIR
    // or /tmp).
    bool prepare(std::string_view address, int32_t announcedVersion, std::string_view tempBase = {});

    const InstallerLocation& location() const { return location_; }
    std::string signaturePath() const { return location_.path + ".sig"; }
    int downloadDescriptor() const { return download_.writeDescriptor(); }
    int64_t sizeLimit() const { return kMaxInstallerBytes; }
    // The local file's path, for display only: nothing reopens it by name.
    const std::string& localFile() const { return download_.path(); }

    // True once the installer runs (its process id in `child` when given);
    // the caller then ends the program. False: statusText() tells why.
    bool verifyAndStart(std::string_view signatureReply, pid_t* child = nullptr);

    // Deletes the file of a failed download; `status` becomes the text.
    void discard(std::string_view status);

    const std::string& statusText() const { return status_; }

private:
    friend struct UpdateInstallerTestSeam;
    explicit UpdateInstaller(const update::PublicKey& key);
    bool refuse(const char* status);

    update::PublicKey key_;
    update::PrivateDownload download_;
    InstallerLocation location_;
    int32_t version_ = 0;
    bool prepared_ = false;
    std::string status_;
};
