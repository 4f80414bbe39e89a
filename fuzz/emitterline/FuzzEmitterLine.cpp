// Any text read as a PART_EMIT line either is refused with a reason naming
// its line, or gives an emitter that runs its timer and emits into its scene
// within the per-step cap, and writes a line that reads again.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/render/RenderContext.h"
#include "platform/system/TokenReader.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RenderContext context(nullptr);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A folder that holds nothing: every mesh and image name fails to load.
    Scene scene(context, LandscapeLoadOptions{}, "/nonexistent-scene-folder");
    TokenReader reader(text, "fuzz.scn");
    ParticleEmitter emitter;
    if (!emitter.readSceneLine(reader, scene)) {
        if (reader.error().rfind("fuzz.scn, line ", 0) != 0) std::abort();
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        int before = scene.objectCount();
        emitter.advance(0.02f);
        if (scene.objectCount() - before > ParticleEmitter::kMaxPerAdvance) std::abort();
        scene.step(0.02f);
        scene.updateObjects(0);
    }
    std::ostringstream out;
    emitter.writeSceneLine(out);
    std::string written = out.str();
    if (written.rfind("TYPE PART_EMIT  \t", 0) != 0) std::abort();
    TokenReader again(written, "again.scn");
    std::string_view token;
    again.next(token);
    again.next(token);
    ParticleEmitter back;
    if (!back.readSceneLine(again, scene)) std::abort();
    return 0;
}
