// Scene files from landscape folders: arbitrary bytes are read as the 3D and
// the photo header, then the object lines' first tokens are walked the way
// the loader walks them. An accepted header keeps every limit: at most 8
// start points a list, 16 thermals, 6 layers and 124 sounds, grids of 1 to
// 1024 cells, 0 < near < far, finite numbers, names inside the folder and no
// longer than 255 characters, precipitation only within its limits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/scene/SceneFile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkName(const std::string& name) {
    check(!name.empty() && name.size() <= TokenReader::kDefaultMaxToken && paths::staysInside(name));
}

void checkHeader(const SceneFileHeader& h) {
    for (const auto& list : h.startLists) {
        check(list.size() <= SceneFileHeader::kStartPointsKept);
        for (const StartPoint& p : list) check(finite(p.position) && finite(p.direction));
    }
    check(h.thermals.size() <= SceneFileHeader::kThermalsKept);
    check(h.layerNames.size() <= SceneFileHeader::kLayersKept);
    check(h.sounds.size() <= SceneFileHeader::kSoundsKept);
    for (const std::string& name : h.layerNames) checkName(name);
    for (const SceneSoundRow& s : h.sounds) checkName(s.name);
    check(h.bounds.gridColumns >= 1 && h.bounds.gridColumns <= SceneFileHeader::kMaxGridCells);
    check(h.bounds.gridRows >= 1 && h.bounds.gridRows <= SceneFileHeader::kMaxGridCells);
    check(h.nearPlane > 0 && h.nearPlane < h.farPlane && std::isfinite(h.farPlane));
    check(finite(h.bounds.boxMin) && finite(h.bounds.boxSize) && finite(h.sunPosition));
    if (h.precipitation.present)
        check(h.precipitation.count >= 1 && h.precipitation.count <= PrecipitationRow::kMaxParticles &&
              h.precipitation.boxSize > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        TokenReader reader(text, "fuzz.scn", TokenReader::Comments::Slashes);
        SceneFileHeader h;
        if (readSceneHeader(reader, h)) {
            checkHeader(h);
            // The object lines: a keyword and a type name each, comments skipped.
            std::string_view token;
            int tokens = 0;
            while (reader.next(token)) {
                check(!token.empty() && token.size() <= TokenReader::kDefaultMaxToken);
                check(!token.starts_with("//") && !token.starts_with("/*"));
                ++tokens;
            }
            check(tokens >= 0);
        } else {
            check(reader.failed() && reader.error().starts_with("fuzz.scn, line "));
        }
    }
    TokenReader photo(text, "fuzz.scn", TokenReader::Comments::Slashes);
    PhotoSceneHeader p;
    if (readPhotoSceneHeader(photo, p)) check(p.size > 0 && std::isfinite(p.size) && finite(p.sunPosition));
    return 0;
}
