// Any text after a first byte choosing the kind ('M' a missile, else a
// pickup) read as a PICKUP or MISSILE line either is refused with a reason
// naming its line, or gives an object with at most 16 path points whose
// written line reads back to the same line.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/render/RenderContext.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pickups/Missile.h"
#include "flight/pickups/Pickup.h"
#include "platform/system/TokenReader.h"

namespace {

PhysicsScene& scene() {
    static RenderContext context(nullptr);
    static std::unique_ptr<PhysicsScene> made = [] {
        std::string error;
        // A folder that holds nothing: every mesh name fails to load.
        auto s = PhysicsScene::create(context, LandscapeLoadOptions{}, "/nonexistent-scene-folder", error);
        if (!s) std::abort();
        return s;
    }();
    return *made;
}

std::unique_ptr<Pickup> make(bool missile) {
    if (missile) return std::make_unique<Missile>(scene().odeWorld());
    return std::make_unique<Pickup>(scene().odeWorld());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool missile = data[0] == 'M';
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    TokenReader reader(text, "fuzz.scn");
    std::unique_ptr<Pickup> object = make(missile);
    if (!object->readSceneLine(reader, scene())) {
        if (reader.error().rfind("fuzz.scn, line ", 0) != 0) std::abort();
        return 0;
    }
    if (object->pathCount() < 0 || object->pathCount() > Pickup::kMaxPathPoints) std::abort();
    if (object->type() != ObjectType::BODY) std::abort();

    std::ostringstream first;
    object->writeSceneLine(first);
    std::string written = first.str();
    std::string_view fields(written);
    fields.remove_prefix(fields.find('\t') + 1);
    TokenReader again(fields, "again.scn");
    std::unique_ptr<Pickup> back = make(missile);
    if (!back->readSceneLine(again, scene())) std::abort();
    std::ostringstream second;
    back->writeSceneLine(second);
    if (second.str() != written) std::abort();
    return 0;
}
