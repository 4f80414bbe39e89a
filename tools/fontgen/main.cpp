// Writes the bitmap fonts into a fonts folder, with the licence of the face
// they are drawn from beside them: fontgen <fonts folder>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/fontgen/BitmapFontGen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontgen <fonts folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const BitmapFontSpec& spec : standardBitmapFonts()) {
        const std::string face = bitmapFontFaceFile(spec.bold);
        if (face.empty()) {
            std::fprintf(stderr, "fontgen: DejaVu Sans is not installed (fonts-dejavu-core)\n");
            return 1;
        }
        FontImage image;
        if (!renderBitmapFont(spec, face, image)) {
            std::fprintf(stderr, "fontgen: cannot render %s from %s\n", spec.fileName.c_str(), face.c_str());
            return 1;
        }
        const std::string path = (folder / spec.fileName).string();
        if (!writeTga(path, image)) {
            std::fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::filesystem::copy_file(bitmapFontLicenceFile(), folder / "DejaVu-LICENSE.txt",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "fontgen: cannot copy the font licence: %s\n", error.message().c_str());
        return 1;
    }
    return 0;
}
