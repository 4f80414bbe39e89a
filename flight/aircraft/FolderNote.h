#pragma once
// Small notes the game leaves in an aircraft's folder ("err.dat", the
// computer pilot's "tmp.txt"). Nothing depends on them being written: a
// read-only folder or a full disk leaves the old note (or none) and the
// game goes on. Writes replace the file whole, never half.
#include <string>

// The text written over `path` (a replacing write); false when it could not
// be written, which callers may ignore.
bool writeFolderNote(const std::string& path, const std::string& text);

// What "err.dat" holds: the physics file's length plus this.
inline constexpr long kErrDatAddend = 4096;

// "err.dat" in `folder` holds one integer, the physics file's length plus
// kErrDatAddend; it is left alone when it holds that and rewritten when it
// holds anything else or cannot be read. Answers whether it holds the right
// number afterwards.
bool keepErrDat(const std::string& folder, long physicsFileLength);
