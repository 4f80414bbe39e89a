#pragma once
// Whole-file reads and replacing writes: the one copy for every data file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/system/ResultCodes.h"

// Data files larger than this are refused before anything is allocated.
inline constexpr size_t kMaxDataFileBytes = size_t{256} << 20;

// RC_FAIL with a reason when the file cannot be opened or read or is larger
// than `limit`.
Result readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                     size_t limit = kMaxDataFileBytes);

// Writes the bytes to a temporary file in the same folder, then renames it
// over `path`: either the whole new file is there or the old one is kept.
Result writeFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
