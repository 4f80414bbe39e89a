#pragma once
// What a scene reader makes from a landscape's lines: the scene itself (a
// plain Scene unless a layer above passes its own, such as the physics
// scene) and one maker per object type. A type without a maker skips its
// line. Classes register from the layer that defines them, one line each:
//
//     makers.add(ObjectType::WINDMILL, [](Scene&) { return std::make_unique<Windmill>(); });
//
// The precipitation and sound rows of the header are handed to the hooks
// below when set; without them the rows are read, checked and dropped.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "world/scene/SceneObject.h"

class RenderContext;
class Scene;
class SoundDevice;
struct LandscapeLoadOptions;
struct PrecipitationRow;
struct SceneSoundRow;

class SceneMakers {
public:
    using ObjectMaker = std::function<std::unique_ptr<SceneObject>(Scene& scene)>;
    // The scene for a landscape folder; `capacity` is the file's first value.
    using SceneFactory = std::function<std::unique_ptr<Scene>(RenderContext& context, const LandscapeLoadOptions& options,
                                                              const std::string& landscapeFolder, int capacity)>;
    // Called once the header is read, before any object line.
    using PrecipitationHook = std::function<void(Scene& scene, const PrecipitationRow& row)>;
    using SoundsHook = std::function<void(Scene& scene, const std::vector<SceneSoundRow>& rows, SoundDevice* device)>;

    // Replaces the maker of the type.
    void add(ObjectType type, ObjectMaker maker) { makers_[static_cast<size_t>(type)] = std::move(maker); }
    void remove(ObjectType type) { makers_[static_cast<size_t>(type)] = nullptr; }
    // Null for a code without a maker or outside the list.
    const ObjectMaker* find(int code) const {
        if (code < 0 || code >= kObjectTypeCount || !makers_[static_cast<size_t>(code)]) return nullptr;
        return &makers_[static_cast<size_t>(code)];
    }
    bool has(ObjectType type) const { return find(static_cast<int>(type)) != nullptr; }

    SceneFactory sceneFactory;
    PrecipitationHook precipitation;
    SoundsHook sounds;

private:
    std::array<ObjectMaker, kObjectTypeCount> makers_;
};
