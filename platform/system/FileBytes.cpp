#include "platform/system/FileBytes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

Result readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t limit) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return RC_FAIL;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        if (bytes.size() + got > limit) {
            error = path + " is too large to read";
            return RC_FAIL;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (std::ferror(file.get())) {
        error = "cannot read " + path;
        return RC_FAIL;
    }
    out = std::move(bytes);
    return RC_OK;
}

Result writeFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    std::string temp = path + ".part" + std::to_string(::getpid());
    {
        FilePtr file(std::fopen(temp.c_str(), "wb"));
        if (!file) {
            error = "cannot create " + path + ": " + std::strerror(errno);
            return RC_FAIL;
        }
        bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        ok = std::fflush(file.get()) == 0 && ok;
        std::FILE* raw = file.release();
        ok = std::fclose(raw) == 0 && ok;
        if (!ok) {
            std::remove(temp.c_str());
            error = "cannot write " + path;
            return RC_FAIL;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return RC_FAIL;
    }
    return RC_OK;
}
