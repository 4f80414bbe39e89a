// Any text read as the sound list of a scene file either is refused with a
// reason naming its line, or fills at most the table's 128 entries with the
// four impact sounds loaded; updating and playing never fail.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/TokenReader.h"
#include "world/scene/SceneSounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TokenReader reader(text, "fuzz.scn");
    SceneSounds sounds(nullptr, "/nonexistent-landscape", 80);
    if (!sounds.readSounds(reader)) {
        if (reader.error().rfind("fuzz.scn, line ", 0) != 0) std::abort();
        return 0;
    }
    if (sounds.count() > SceneSounds::kCapacity) std::abort();
    for (int i = 0; i < 4; ++i)
        if (sounds.impactIndex(static_cast<SceneSounds::Impact>(i)) < 0) std::abort();
    for (int i = 0; i < sounds.count(); ++i) {
        const SceneSound& e = sounds.entry(i);
        Vec3 p = sounds.nearestSoundPoint(Vec3{1, 2, 3}, e);
        (void)p;
    }
    sounds.updateSounds(Vec3{}, 100);
    sounds.playSoundAt(0, Vec3{});
    return 0;
}
