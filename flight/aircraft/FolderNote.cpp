#include "flight/aircraft/FolderNote.h"

#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/FileBytes.h"
#include "platform/system/TokenReader.h"

bool writeFolderNote(const std::string& path, const std::string& text) {
    std::string error;
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return writeFileReplacing(path, bytes, error) == RC_OK;
}

bool keepErrDat(const std::string& folder, long physicsFileLength) {
    const std::string path = folder + "/err.dat";
    const long wanted = physicsFileLength + kErrDatAddend;
    std::string text, error;
    if (readTextFile(path, text, error)) {
        TokenReader reader(text, "err.dat");
        int held = 0;
        if (reader.readInt(held, "a number") && reader.atEnd() && long(held) == wanted) return true;
    }
    return writeFolderNote(path, std::to_string(wanted) + "\n");
}
