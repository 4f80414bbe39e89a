#pragma once
// A gun round: a free BULLET part that flies ballistically under gravity
// and reacts to its first contact: a splash on water, else smoke and the
// impact sound. A bullet that hit marks itself finished and the scene
// removes it after its object loop; one found below the terrain passed
// through it within a step and hit it there; one that hits nothing goes
// after 5 s. Its mesh is the scene's shared bullet mesh.
#include "flight/parts/Part.h"

class Bullet : public Part {
public:
    // Seconds a bullet that hits nothing lives.
    static constexpr float kLifetime = 5.0f;

    explicit Bullet(OdeWorld& world);

    // Hit, outlived or below the terrain: handed to the scene for deletion
    // (with its body).
    void advance(float dt) override;
    // Not with a never-colliding object, another bullet, a missile, or a
    // part of an aircraft whose owner id is this bullet's owner.
    bool canCollideWith(SceneObject& other) override;
    void onContacts(const Vec3* points, const Vec3* normals, const float* depths, int count,
                    SceneObject* other) override;
    // Always visible.
    void updateCameraDistance(const Vec3& eye) override;
    // The shared mesh, not owned, with one sphere round it.
    void setSharedMesh(Mesh* mesh);

    bool hit() const { return hit_; }
    bool finished() const { return finished_; }
    float age() const { return age_; }

private:
    // Smoke and the impact sound at the point.
    void impact(Vec3 at);

    bool hit_ = false;
    bool finished_ = false;
    float age_ = 0;
};
