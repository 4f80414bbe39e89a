// selectcheck <program folder>: the content the selection screens show, read
// through the game's own image and info.txt readers. Every landscape folder
// needs preview.jpg, course1.tga .. course4.tga and <Name>Thumb.tga; every
// racing aircraft <Name>Thumb.tga and an info.txt that reads; pics/ the shared
// background and the bar texture. Prints each fault; exit 1 on any, or when
// there is no landscape or no racing aircraft.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/Names.h"
#include "frontend/select/AircraftInfo.h"
#include "game/raceutil/RacingList.h"
#include "platform/image/ImageDecode.h"
#include "platform/system/Paths.h"

namespace {

namespace fs = std::filesystem;

int faults = 0;

void fault(const std::string& what) {
    std::fprintf(stderr, "selectcheck: %s\n", what.c_str());
    ++faults;
}

std::vector<std::string> subfolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    sortNames(names);
    return names;
}

// `file` in `folder`, in exact letter case, decoded.
void checkImage(const fs::path& folder, const std::string& file) {
    const fs::path path = folder / file;
    if (!fs::is_regular_file(path)) {
        fault(path.string() + " is missing");
        return;
    }
    Image image;
    if (loadImageFile(path.string(), image) != RC_OK || image.empty()) fault(path.string() + " does not read");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: selectcheck <program folder>\n");
        return 2;
    }
    const fs::path program = argv[1];
    checkImage(program / "pics", "selectscreen.jpg");
    checkImage(program / "pics", "statBar.tga");

    const std::vector<std::string> landscapes = subfolders(program / "landscapes/3d");
    if (landscapes.empty()) fault("no landscape folders");
    for (const std::string& name : landscapes) {
        const fs::path folder = program / "landscapes/3d" / name;
        checkImage(folder, "preview.jpg");
        for (int d = 1; d <= 4; ++d) checkImage(folder, "course" + std::to_string(d) + ".tga");
        checkImage(folder, name + "Thumb.tga");
    }

    const std::vector<std::string> racing = racingAircraftNames(subfolders(program / "models"), program.string());
    if (racing.empty()) fault("no racing aircraft");
    for (const std::string& name : racing) {
        const fs::path folder = program / "models" / name;
        checkImage(folder, name + "Thumb.tga");
        const fs::path info = folder / "info.txt";
        if (!fs::is_regular_file(info)) {
            fault(info.string() + " is missing");
        } else if (readAircraftInfo(info.string()).classText == "Error") {
            fault(info.string() + " does not read");
        }
    }
    std::printf("selectcheck: %zu landscapes, %zu racing aircraft, %d faults\n", landscapes.size(), racing.size(),
                faults);
    return faults == 0 ? 0 : 1;
}
