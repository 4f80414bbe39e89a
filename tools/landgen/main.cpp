// landgen: the four sample landscapes of the program folder.
//   landgen <landscapes/3d folder> <pics folder>   writes Arizona, Mars, Siberia
//                                                 and Wales, and pics/bulletmesh.x
//   landgen --check <program folder>               checks the generated content
//   landgen --compare <folder> <other folder>      every file of the first is in
//                                                 the second with the same bytes
//   landgen --sheet <out.png> <image>...           the images side by side, for
//                                                 looking at what was made
//   landgen --view <landscape folder> <out.png> x y z yaw pitch
//                                                 the ground seen from a point
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "platform/image/KwImage.h"
#include "platform/system/FileBytes.h"
#include "tools/landgen/GroundView.h"
#include "tools/landgen/Landscape.h"
#include "tools/landgen/SelfCheck.h"
#include "tools/picturekit/PictureKit.h"

using namespace landgen;

namespace {

int generate(const std::string& landscapes, const std::string& pics) {
    const Land lands[] = {Land::Arizona, Land::Mars, Land::Siberia, Land::Wales};
    std::vector<std::string> errors(4);
    std::vector<int> ok(4, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] { ok[k] = writeLandscape(lands[k], landscapes + "/" + landName(lands[k]), errors[k]); });
    for (std::thread& t : threads) t.join();
    int result = 0;
    for (int k = 0; k < 4; ++k)
        if (!ok[k]) {
            std::fprintf(stderr, "landgen: %s: %s\n", landName(lands[k]), errors[k].c_str());
            result = 1;
        }
    std::string error;
    if (!writeBulletMesh(pics, error)) {
        std::fprintf(stderr, "landgen: %s\n", error.c_str());
        result = 1;
    }
    return result;
}

int report(const std::vector<std::string>& problems, const char* what) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (problems.empty()) std::printf("landgen: %s: no problems\n", what);
    return problems.empty() ? 0 : 1;
}

// Each image scaled into a 512 x 512 cell, four to a row, on grey.
int sheet(const std::string& out, const std::vector<std::string>& files) {
    const int cell = 512, perRow = std::min<int>(4, static_cast<int>(files.size()));
    const int rows = (static_cast<int>(files.size()) + perRow - 1) / perRow;
    Image page(cell * perRow, cell * rows);
    for (uint32_t& p : page.pixels) p = 0xFF404040u;
    for (size_t k = 0; k < files.size(); ++k) {
        std::vector<uint8_t> bytes;
        std::string error;
        Image img;
        bool kwi = files[k].size() > 4 && files[k].substr(files[k].size() - 4) == ".kwi";
        if (failed(readWholeFile(files[k], bytes, error)) ||
            failed(kwi ? decodeKwi(bytes.data(), bytes.size(), img) : decodeImage(bytes, img))) {
            std::fprintf(stderr, "landgen: %s: cannot read\n", files[k].c_str());
            continue;
        }
        float s = std::min(static_cast<float>(cell) / img.width, static_cast<float>(cell) / img.height);
        int ox = static_cast<int>(k % perRow) * cell, oy = static_cast<int>(k / perRow) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                int sx = static_cast<int>(x / s), sy = static_cast<int>(y / s);
                if (sx >= img.width || sy >= img.height) continue;
                uint32_t p = img.pixel(sx, sy);
                bool check = ((x / 16) + (y / 16)) % 2;
                uint32_t back = check ? 0xFF909090u : 0xFFB0B0B0u;
                float a = alphaOf(p) / 255.0f;
                auto ch = [&](int shift) {
                    return static_cast<uint32_t>(((p >> shift) & 0xFF) * a + ((back >> shift) & 0xFF) * (1 - a));
                };
                page.setPixel(ox + x, oy + y, makeArgb(255, ch(16), ch(8), ch(0)));
            }
    }
    return picturekit::writePicture(out, page) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return report(checkProgramFolder(argv[2]), "check");
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) return report(compareTrees(argv[2], argv[3]), "compare");
    if (argc == 9 && std::strcmp(argv[1], "--view") == 0) {
        Image view(640, 400);
        std::string error;
        float v[5];
        for (int k = 0; k < 5; ++k) v[k] = std::strtof(argv[4 + k], nullptr);
        if (!viewGround(argv[2], v[0], v[1], v[2], v[3], v[4], view, error)) {
            std::fprintf(stderr, "landgen: %s\n", error.c_str());
            return 1;
        }
        return picturekit::writePicture(argv[3], view) ? 0 : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--sheet") == 0) return sheet(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc == 3 && argv[1][0] != '-') return generate(argv[1], argv[2]);
    std::fprintf(stderr,
                 "usage: landgen <landscapes/3d folder> <pics folder>\n"
                 "       landgen --check <program folder>\n"
                 "       landgen --compare <folder> <other folder>\n");
    return 2;
}
