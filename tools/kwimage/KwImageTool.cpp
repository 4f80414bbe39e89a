// kwimage: writes the game's own image files from PNG, JPEG, BMP or TGA files.
//   kwimage kwi <image> <out.kwi> [--block <size>]
//   kwimage kwj [<colour image>] <out.kwj> [--alpha <image>] [--tint <AARRGGBB>]
// A .kwi below 32 pixels in either direction is written raw, else in blocks of
// the given size (16 by default). A .kwj holds the image files as they are.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: kwimage kwi <image> <out.kwi> [--block <size>]\n"
                 "       kwimage kwj [<colour image>] <out.kwj> [--alpha <image>] [--tint <AARRGGBB>]\n");
    return 2;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// The file's bytes, checked to be an image the game can read.
std::optional<std::vector<uint8_t>> readImageBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    if (readFileBytes(path, bytes) != RC_OK || decodeImage(bytes, image) != RC_OK) {
        std::fprintf(stderr, "kwimage: %s is not a readable image\n", path.c_str());
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string alphaPath;
    uint32_t tint = 0;
    int blockSize = 16;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--alpha" || arg == "--tint" || arg == "--block") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--alpha") alphaPath = value;
            if (arg == "--tint") tint = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
            if (arg == "--block") blockSize = std::atoi(value.c_str());
        } else {
            positional.push_back(arg);
        }
    }
    if (argc < 2) return usage();
    std::string mode = argv[1];
    std::vector<uint8_t> out;
    if (mode == "kwi" && positional.size() == 2) {
        Image image;
        if (loadImageFile(positional[0], image) != RC_OK) {
            std::fprintf(stderr, "kwimage: %s is not a readable image\n", positional[0].c_str());
            return 1;
        }
        out = encodeKwi(image, blockSize);
        if (out.empty()) {
            std::fprintf(stderr, "kwimage: block size %d does not fit %dx%d\n", blockSize, image.width, image.height);
            return 1;
        }
    } else if (mode == "kwj" && (positional.size() == 1 || positional.size() == 2)) {
        std::optional<std::vector<uint8_t>> colour, alpha;
        if (positional.size() == 2 && !(colour = readImageBytes(positional[0]))) return 1;
        if (!alphaPath.empty() && !(alpha = readImageBytes(alphaPath))) return 1;
        if (!colour && !(alpha && tint != 0)) {
            std::fprintf(stderr, "kwimage: a .kwj without a colour image needs --alpha and --tint\n");
            return 1;
        }
        out = encodeKwj(colour, alpha, tint);
    } else {
        return usage();
    }
    if (!writeFile(positional.back(), out)) {
        std::fprintf(stderr, "kwimage: cannot write %s\n", positional.back().c_str());
        return 1;
    }
    return 0;
}
