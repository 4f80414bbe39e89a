// Release signing of update installers.
//   updatesign keygen SECRET-KEY-FILE   (name it *-secret.key: git ignores those)
//       makes a key pair; the secret key is written (mode 0600, never over an
//       existing file) as hex, the public key is printed for the program's
//       built-in key (game/server/UpdateKey.cpp).
//   updatesign sign SECRET-KEY-FILE INSTALLER VERSION
//       writes INSTALLER.sig for the installer published as version VERSION
//       under its own file name.
//   updatesign verify PUBLIC-KEY-HEX INSTALLER VERSION
// Secret keys belong outside every repository.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/update/UpdateSignature.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: updatesign keygen SECRET-KEY-FILE\n"
                 "       updatesign sign SECRET-KEY-FILE INSTALLER VERSION\n"
                 "       updatesign verify PUBLIC-KEY-HEX INSTALLER VERSION\n");
    return 2;
}

bool parseVersion(const char* text, int32_t& version) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > INT32_MAX) return false;
    version = static_cast<int32_t>(value);
    return true;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int keygen(const char* secretPath) {
    update::PublicKey publicKey{};
    update::SecretKey secretKey{};
    if (!update::makeKeyPair(publicKey, secretKey)) {
        std::fprintf(stderr, "updatesign: no key pair could be made\n");
        return 1;
    }
    int fd = ::open(secretPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "updatesign: %s: %s\n", secretPath, std::strerror(errno));
        update::wipe(secretKey.data(), secretKey.size());
        return 1;
    }
    std::string text = update::hexText(secretKey.data(), secretKey.size()) + "\n";
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    update::wipe(text.data(), text.size());
    update::wipe(secretKey.data(), secretKey.size());
    if (!ok) {
        std::fprintf(stderr, "updatesign: %s could not be written\n", secretPath);
        ::unlink(secretPath);
        return 1;
    }
    std::printf("public key: %s\n", update::hexText(publicKey.data(), publicKey.size()).c_str());
    std::printf("const update::PublicKey kReleasePublicKey = {");
    for (size_t i = 0; i < publicKey.size(); ++i) std::printf("%s0x%02x", i ? ", " : "", publicKey[i]);
    std::printf("};\n");
    return 0;
}

bool readSecretKey(const char* path, update::SecretKey& secretKey) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    char buffer[256] = {};
    ssize_t n = -1;
    if (::fstat(fd, &info) == 0) {
        if (info.st_mode & 077)
            std::fprintf(stderr, "updatesign: warning: %s is readable by others\n", path);
        n = ::read(fd, buffer, sizeof buffer - 1);
    }
    ::close(fd);
    std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    update::wipe(buffer, sizeof buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    bool ok = update::parseHex(text, secretKey.data(), secretKey.size());
    update::wipe(text.data(), text.size());
    return ok;
}

int sign(const char* secretPath, const std::string& installer, const char* versionText) {
    int32_t version = 0;
    if (!parseVersion(versionText, version)) return usage();
    update::SecretKey secretKey{};
    if (!readSecretKey(secretPath, secretKey)) {
        std::fprintf(stderr, "updatesign: %s holds no secret key\n", secretPath);
        return 1;
    }
    int fd = ::open(installer.c_str(), O_RDONLY | O_CLOEXEC);
    update::Signature signature{};
    bool ok = fd >= 0 && update::signFile(fd, version, baseName(installer), secretKey, signature);
    if (fd >= 0) ::close(fd);
    update::wipe(secretKey.data(), secretKey.size());
    if (!ok) {
        std::fprintf(stderr, "updatesign: %s could not be signed\n", installer.c_str());
        return 1;
    }
    std::string sigPath = installer + ".sig";
    int out = ::open(sigPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0 || !writeAll(out, update::signatureText(signature))) {
        std::fprintf(stderr, "updatesign: %s could not be written\n", sigPath.c_str());
        if (out >= 0) ::close(out);
        return 1;
    }
    ::close(out);
    std::printf("%s\n", sigPath.c_str());
    return 0;
}

int verify(const char* publicHex, const std::string& installer, const char* versionText) {
    int32_t version = 0;
    if (!parseVersion(versionText, version)) return usage();
    update::PublicKey publicKey{};
    if (!update::parseHex(publicHex, publicKey.data(), publicKey.size())) return usage();
    std::string sigPath = installer + ".sig";
    char buffer[1024] = {};
    int sigFd = ::open(sigPath.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = sigFd >= 0 ? ::read(sigFd, buffer, sizeof buffer) : -1;
    if (sigFd >= 0) ::close(sigFd);
    update::Signature signature{};
    if (n <= 0 || !update::parseSignatureText(std::string(buffer, static_cast<size_t>(n)), signature)) {
        std::fprintf(stderr, "updatesign: %s holds no signature\n", sigPath.c_str());
        return 1;
    }
    int fd = ::open(installer.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && update::verifyFile(fd, version, baseName(installer), publicKey, signature);
    if (fd >= 0) ::close(fd);
    std::printf("%s\n", ok ? "good signature" : "BAD signature");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "keygen") == 0) return keygen(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "sign") == 0) return sign(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "verify") == 0) return verify(argv[2], argv[3], argv[4]);
    return usage();
}
