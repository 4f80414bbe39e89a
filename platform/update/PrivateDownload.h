#pragma once
// One downloaded file in a folder of its own: the folder is made by mkdtemp
// (mode 0700), the file inside it with O_CREAT | O_EXCL | O_NOFOLLOW, so no
// other user can place or swap it. The same open file is written, then
// reopened read-only (through the descriptor, not the name), checked, made
// executable and started: nothing between check and start goes by name.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace update {

class PrivateDownload {
public:
    PrivateDownload() = default;
    PrivateDownload(const PrivateDownload&) = delete;
    PrivateDownload& operator=(const PrivateDownload&) = delete;
    // Deletes the file and its folder unless they were kept.
    ~PrivateDownload();

    // Makes the folder below `baseFolder` (empty: $TMPDIR when it is an
    // absolute path, else /tmp) and the empty file `fileName` in it, which
    // must be a plain name. False with `error` set on any failure.
    bool create(std::string_view fileName, std::string_view baseFolder, std::string& error);

    // Where the download is written; -1 before create or after seal.
    int writeDescriptor() const { return writeFd_; }

    // Ends writing: opens the same file read-only and closes the writable
    // descriptor (an executable must have no writer left).
    bool seal(std::string& error);
    // The sealed file; -1 before seal.
    int readDescriptor() const { return readFd_; }
    // Size of the file now; -1 when unknown.
    int64_t size() const;

    // Makes the sealed file executable by its owner and starts it with the
    // argument vector { file name } and this process's environment, with no
    // shell in between. True once the new program is running (its process id
    // in `child`); false, with `error`, when it could not be started.
    bool start(pid_t& child, std::string& error);

    // Closes the descriptors and deletes the file and the folder.
    void remove();

    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }

private:
    void closeDescriptors();

    std::string folder_;
    std::string fileName_;
    std::string path_;
    int folderFd_ = -1;
    int writeFd_ = -1;
    int readFd_ = -1;
};

}  // namespace update
