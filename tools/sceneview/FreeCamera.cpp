#include "tools/sceneview/FreeCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"
#include "world/scene/Scene.h"

namespace viewer {

namespace {

constexpr float kRadians = 3.14159265f / 180.0f;
constexpr float kSpeed = 40;        // metres a second
constexpr float kTurnSpeed = 60;    // degrees a second
constexpr float kStartHeight = 40;  // metres over the start point
constexpr float kDegreesPerPixel = 0.25f;

// PC scan codes.
enum : int {
    kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21,
    kLeftShift = 0x2A, kUp = 200, kPageUp = 201, kLeft = 203, kRight = 205, kDown = 208, kPageDown = 209,
};

}  // namespace

Vec3 FreeCamera::forward() const {
    float yaw = yawDeg * kRadians, pitch = pitchDeg * kRadians;
    return Vec3{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

Vec3 FreeCamera::target() const { return position + forward(); }

void FreeCamera::move(const uint8_t keys[256], float seconds, const Scene& scene) {
    auto down = [&](int code) { return (keys[code] & 0x80) != 0; };
    float speed = kSpeed * seconds * (down(kLeftShift) ? 10.0f : 1.0f);
    float yaw = yawDeg * kRadians;
    Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    if (down(kW) || down(kUp)) position += forward() * speed;
    if (down(kS) || down(kDown)) position -= forward() * speed;
    if (down(kD)) position += right * speed;
    if (down(kA)) position -= right * speed;
    if (down(kQ) || down(kPageUp)) position.y += speed;
    if (down(kE) || down(kPageDown)) position.y -= speed;
    if (down(kLeft)) yawDeg -= kTurnSpeed * seconds;
    if (down(kRight)) yawDeg += kTurnSpeed * seconds;
    if (down(kR)) pitchDeg = std::min(89.0f, pitchDeg + kTurnSpeed * seconds);
    if (down(kF)) pitchDeg = std::max(-89.0f, pitchDeg - kTurnSpeed * seconds);
    scene.keepAboveSurface(position);
}

void FreeCamera::look(float dxPixels, float dyPixels) {
    yawDeg += dxPixels * kDegreesPerPixel;
    pitchDeg = std::clamp(pitchDeg - dyPixels * kDegreesPerPixel, -89.0f, 89.0f);
}

FreeCamera cameraOverStart(const Scene& scene) {
    StartPoint start = scene.defaultStartPoint();
    FreeCamera camera;
    camera.position = start.position + Vec3{0, kStartHeight, 0};
    camera.yawDeg = std::atan2(start.direction.x, start.direction.z) / kRadians;
    camera.pitchDeg = -10;
    scene.keepAboveSurface(camera.position);
    return camera;
}

}  // namespace viewer
