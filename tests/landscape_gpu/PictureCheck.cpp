// Checks that a screenshot shows something: not one colour, and with enough
// distinct colours and spread of brightness that terrain, sky and objects
// can all be seen. Prints what it measured.
#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/image/ImageDecode.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: landscape_picture_check picture.png\n");
        return 2;
    }
    Image image;
    if (failed(loadImageFile(argv[1], image)) || image.empty()) {
        std::fprintf(stderr, "landscape_picture_check: cannot read %s\n", argv[1]);
        return 1;
    }
    std::set<uint32_t> colours;
    int darkest = 255, brightest = 0;
    for (uint32_t p : image.pixels) {
        colours.insert(p & 0xffffff);
        int luma = static_cast<int>((((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10);
        darkest = std::min(darkest, luma);
        brightest = std::max(brightest, luma);
    }
    std::printf("%s: %d x %d, %zu colours, brightness %d to %d\n", argv[1], image.width, image.height, colours.size(),
                darkest, brightest);
    if (colours.size() < 256 || brightest - darkest < 48) {
        std::fprintf(stderr, "landscape_picture_check: %s is nearly uniform\n", argv[1]);
        return 1;
    }
    return 0;
}
