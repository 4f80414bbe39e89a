#pragma once
// Ed25519 signatures of update files (libsodium's multi-part form, Ed25519ph,
// so that a file is read in pieces, never held whole). The signed message is
// a header naming the announced version, the file name and the size, followed
// by the file's bytes: a signed file cannot be passed off under another
// version or name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace update {

using PublicKey = std::array<uint8_t, 32>;
using SecretKey = std::array<uint8_t, 64>;
using Signature = std::array<uint8_t, 64>;

// Starts the library once; false when it cannot be used.
bool cryptoReady();

bool makeKeyPair(PublicKey& publicKey, SecretKey& secretKey);

// The text signed before the file's bytes.
std::string signedHeader(int32_t version, std::string_view fileName, uint64_t size);

// Signs or verifies the whole file behind `fd` (read from offset 0 with
// pread, so the descriptor's position does not matter). Verification is
// false on any read error, a size that changed while reading, or a mismatch.
bool signFile(int fd, int32_t version, std::string_view fileName, const SecretKey& secretKey,
              Signature& signature);
bool verifyFile(int fd, int32_t version, std::string_view fileName, const PublicKey& publicKey,
                const Signature& signature);

// The signature file: "skimmerdash-signature-1 " and 128 lower-case hex
// digits, then a line feed. Reading allows a missing line feed or CR LF and
// upper-case digits, nothing else.
std::string signatureText(const Signature& signature);
bool parseSignatureText(std::string_view text, Signature& signature);

// Lower-case hex of bytes, and its reverse for exactly `size` bytes.
std::string hexText(const uint8_t* bytes, size_t size);
bool parseHex(std::string_view text, uint8_t* bytes, size_t size);

// Wipes key material.
void wipe(void* bytes, size_t size);

}  // namespace update
