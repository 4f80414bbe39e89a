#include "platform/update/UpdateSignature.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace update {

namespace {

constexpr std::string_view kSignaturePrefix = "skimmerdash-signature-1 ";

// Feeds the header and the file to `state`; false on a read error or when the
// file's size changes underneath.
bool hashFile(crypto_sign_state& state, int fd, int32_t version, std::string_view fileName) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
    uint64_t size = static_cast<uint64_t>(info.st_size);
    std::string header = signedHeader(version, fileName, size);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(header.data()), header.size());
    unsigned char buffer[65536];
    uint64_t offset = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        crypto_sign_update(&state, buffer, static_cast<unsigned long long>(n));
        offset += static_cast<uint64_t>(n);
        if (offset > size) return false;
    }
    return offset == size;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool cryptoReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

bool makeKeyPair(PublicKey& publicKey, SecretKey& secretKey) {
    if (!cryptoReady()) return false;
    return crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

std::string signedHeader(int32_t version, std::string_view fileName, uint64_t size) {
    std::string header = "skimmerdash update\nversion ";
    header += std::to_string(version);
    header += "\nname ";
    header += fileName;
    header += "\nsize ";
    header += std::to_string(size);
    header += "\n\n";
    return header;
}

bool signFile(int fd, int32_t version, std::string_view fileName, const SecretKey& secretKey,
              Signature& signature) {
    if (!cryptoReady()) return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hashFile(state, fd, version, fileName)) return false;
    return crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.data()) == 0;
}

bool verifyFile(int fd, int32_t version, std::string_view fileName, const PublicKey& publicKey,
                const Signature& signature) {
    if (!cryptoReady()) return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hashFile(state, fd, version, fileName)) return false;
    Signature copy = signature;
    return crypto_sign_final_verify(&state, copy.data(), publicKey.data()) == 0;
}

std::string hexText(const uint8_t* bytes, size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

bool parseHex(std::string_view text, uint8_t* bytes, size_t size) {
    if (text.size() != size * 2) return false;
    for (size_t i = 0; i < size; ++i) {
        int high = hexValue(text[2 * i]), low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

std::string signatureText(const Signature& signature) {
    return std::string(kSignaturePrefix) + hexText(signature.data(), signature.size()) + "\n";
}

bool parseSignatureText(std::string_view text, Signature& signature) {
    if (text.substr(0, kSignaturePrefix.size()) != kSignaturePrefix) return false;
    text.remove_prefix(kSignaturePrefix.size());
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    Signature read{};
    if (!parseHex(text, read.data(), read.size())) return false;
    signature = read;
    return true;
}

void wipe(void* bytes, size_t size) { sodium_memzero(bytes, size); }

}  // namespace update
