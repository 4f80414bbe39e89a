// Any text read as the common fields of a scene line either is refused with
// a reason naming its line, or gives an object with finite placement whose
// written line reads back to the same line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/render/RenderContext.h"
#include "platform/system/TokenReader.h"
#include "world/scene/Scene.h"

namespace {

Scene& scene() {
    static RenderContext context(nullptr);
    // A folder that holds nothing: every mesh name fails to load.
    static Scene made(context, LandscapeLoadOptions{}, "/nonexistent-scene-folder");
    return made;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TokenReader reader(text, "fuzz.scn");
    SceneObject object;
    if (!object.readSceneLine(reader, scene())) {
        if (reader.error().rfind("fuzz.scn, line ", 0) != 0) std::abort();
        return 0;
    }
    if (!finite(object.position()) || !finite(object.orientation()) || !finite(object.scale())) std::abort();
    if (object.scale().x < 0.05f || object.scale().y < 0.05f || object.scale().z < 0.05f) std::abort();
    if (!std::isfinite(object.radius())) std::abort();

    std::ostringstream first;
    object.writeSceneLine(first);
    std::string written = first.str();
    std::string_view common(written);
    common.remove_prefix(common.find("ALPHA"));
    TokenReader again(common, "again.scn");
    SceneObject back;
    if (!back.readSceneLine(again, scene())) std::abort();
    std::ostringstream second;
    back.writeSceneLine(second);
    if (second.str() != written) std::abort();
    return 0;
}
