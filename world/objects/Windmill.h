#pragma once
// A windmill (WINDMILL): a fixed mesh and a second object, its rotor, that
// turns about an axis through the model's origin (ROT: axis in the model's
// space and radians per second). The rotor's mesh is the windmill's with
// "2" before the extension (mill.kwx gives mill2.kwx); it is a plain object
// of the scene, not saved to file, drawn by the scene like any other, and
// its collision body turns with it so the swept test sees the blades move.
#include <string>
#include <string_view>

#include "world/scene/SceneObject.h"

// The rotor's mesh name: "2" before the last "." of the file part, or
// appended to a name without one ("NULL" gives "NULL2").
std::string rotorMeshName(std::string_view meshName);

class WindmillRotor;

class Windmill : public SceneObject {
public:
    Windmill();
    ~Windmill() override;

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void update(float dt) override;
    void updateWorldMatrix() override;
    void writeSceneLine(std::ostream& out) const override;
    // Reads the line, then makes the rotor and adds it to the scene.
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    // Null once the rotor is deleted.
    SceneObject* rotor() const;
    const Matrix& rotorMatrix() const { return rotorMatrix_; }
    float rotationAngle() const { return rotationAngle_; }

private:
    friend class WindmillRotor;
    void drawWith(RenderContext& context, const Matrix& world);

    // Owned by the scene's object list; windmill and rotor forget each other
    // when either is deleted.
    WindmillRotor* rotor_ = nullptr;
    Matrix rotorRotation_;
    Matrix rotorMatrix_;
    Matrix unscaled_;
    Vec3 rotationAxis_{0, 0, 1};
    float rotationSpeed_ = 31.415927f;
    float rotationAngle_ = 0;
};
