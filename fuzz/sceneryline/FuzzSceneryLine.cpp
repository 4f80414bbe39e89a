// Lines of the sky, water and scenery classes: the first token names the
// type, the rest is read by that class. A line is refused with a reason
// naming its line, or gives an object whose meshes keep to 16-bit indices
// and whose written line reads back to the same line.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/system/TokenReader.h"
#include "world/objects/SceneryObjects.h"
#include "world/scene/Scene.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string lineOf(const SceneObject& o) {
    std::ostringstream out;
    o.writeSceneLine(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RenderContext context(nullptr);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TokenReader reader(text, "fuzz.scn");
    std::string_view name;
    if (!reader.next(name)) return 0;
    int code = objectTypeFromName(name);
    if (code < 0) return 0;
    std::unique_ptr<SceneObject> object = makeSceneryObject(static_cast<ObjectType>(code));
    if (!object) return 0;
    // A folder that holds nothing: every mesh and texture name fails to load.
    Scene scene(context, LandscapeLoadOptions{}, "/nonexistent-scenery-folder");
    if (!object->readSceneLine(reader, scene)) {
        check(reader.error().rfind("fuzz.scn, line ", 0) == 0);
        return 0;
    }
    if (Mesh* mesh = object->mesh()) check(mesh->getVertexCount() <= static_cast<int32_t>(kMaxMeshVertices));

    std::string written = lineOf(*object);
    std::string_view rest(written);
    check(rest.rfind("TYPE ", 0) == 0);
    rest.remove_prefix(5);
    TokenReader again(rest, "again.scn");
    std::string_view typeName;
    check(again.next(typeName) && objectTypeFromName(typeName) == code);
    std::unique_ptr<SceneObject> back = makeSceneryObject(static_cast<ObjectType>(code));
    check(back->readSceneLine(again, scene));
    check(lineOf(*back) == written);
    return 0;
}
