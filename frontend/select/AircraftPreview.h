#pragma once
// The turning aircraft of the aircraft selection: a physics scene of its own
// (the program's one ODE world while the screen is loaded) holding one free
// aircraft at the origin, drawn into a viewport of the back buffer with a
// camera of its own. The scene is made at load and destroyed at release, so
// a race scene made after the screen never meets it.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"

class Aircraft;
class PhysicsScene;
struct LandscapeLoadOptions;

class AircraftPreview {
public:
    AircraftPreview();
    ~AircraftPreview();
    AircraftPreview(const AircraftPreview&) = delete;
    AircraftPreview& operator=(const AircraftPreview&) = delete;

    // The reflection texture side of the `reflections` setting: 0, 128, 256,
    // then 512 for 3 and above.
    static int reflectionSize(int reflectionsSetting);
    // The scene's load options: everything off but the reflection size and
    // the object cut-off.
    static LandscapeLoadOptions options(int reflectionsSetting);

    // The scene with its fields; false with `error` (a physics scene already
    // exists, or there is no render context).
    bool createScene(int reflectionsSetting, std::string& error);
    // Aircraft `name` from the program's models folder into the scene; false
    // with the reason when it does not load (nothing is left in the scene).
    bool loadAircraft(const std::string& name, std::string& why);
    // The aircraft out of the scene and deleted.
    void removeAircraft();
    // The aircraft first, then the scene.
    void destroy();

    bool hasScene() const { return scene_ != nullptr; }
    bool hasAircraft() const { return aircraft_ != nullptr; }
    PhysicsScene* scene() const { return scene_.get(); }
    Aircraft* aircraft() const { return aircraft_.get(); }
    float scale() const { return scale_; }
    float lowestPoint() const { return lowest_; }
    Vec3 centre() const { return centre_; }

    // The aircraft at `angle` about the vertical axis, its main part's
    // bounding sphere scaled to 1.25 and its lowest point on the ground,
    // drawn into the viewport (back-buffer fractions) over the clear colour.
    void render(float angle, float x, float y, float width, float height);

private:
    std::unique_ptr<PhysicsScene> scene_;
    std::unique_ptr<Aircraft> aircraft_;
    // Each part's world matrix as loaded; the turn is applied on top.
    std::vector<Matrix> partMatrices_;
    Vec3 mainCentre_;
    float scale_ = 0, lowest_ = 0;
    Vec3 centre_;
};
