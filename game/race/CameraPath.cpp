#include "game/race/CameraPath.h"

#include <cmath>

namespace {

float cosineEase(float x) { return (1.0f - std::cos(x * 180.0f * 0.017453292f)) * 0.5f; }

Vector3 blend(Vector3 from, Vector3 to, float fraction) {
    return from.scaled(1.0f - fraction).plus(to.scaled(fraction));
}

}  // namespace

float easeCurve(int timeMs, int startMs, int durationMs, int kind) {
    const long long elapsed = static_cast<long long>(timeMs) - startMs;
    float x;
    if (durationMs == 0) {
        x = elapsed >= 0 ? 1.0f : 0.0f;
    } else {
        x = static_cast<float>(elapsed) / static_cast<float>(durationMs);
        if (x > 1.0f) x = 1.0f;
        if (x < 0.0f) x = 0.0f;
    }
    switch (kind) {
    case 1: return cosineEase(x);
    case 2: return x * x;
    case 3: return 1.0f - (1.0f - x) * (1.0f - x);
    case 5: return cosineEase(cosineEase(x));
    case 6: return x * x * x * x;
    case 7: {
        const float rest = 1.0f - x;
        return 1.0f - rest * rest * rest * rest;
    }
    default: return x;
    }
}

bool CameraPath::addKey(Vector3 position, Vector3 target, Vector3 up, int timeMs, int positionEasing,
                        int targetEasing) {
    if (keyCount_ >= kMaxKeys) return false;
    if (keyCount_ > 0 && timeMs < keys_[keyCount_ - 1].timeMs) return false;
    keys_[keyCount_++] = Key{position, target, up, timeMs, positionEasing, targetEasing};
    return true;
}

Vector3 CameraPath::directionTowards(Vector3 from, Vector3 to) {
    const Vector3 d = to.minus(from);
    const float length = std::sqrt(dotProduct(d, d));
    if (length > 0.0f && std::isfinite(length)) lastDirection_ = Vector3(d.x / length, d.y / length, d.z / length);
    return lastDirection_;
}

CameraView CameraPath::evaluate(int timeMs) {
    CameraView view;
    if (keyCount_ == 0) return view;
    if (keyCount_ == 1) {
        view.position = keys_[0].position;
        view.direction = directionTowards(keys_[0].position, keys_[0].target);
        view.up = keys_[0].up;
        return view;
    }
    int i = keyCount_ - 2;
    for (int k = 1; k < keyCount_; ++k) {
        if (keys_[k].timeMs >= timeMs) {
            i = k - 1;
            break;
        }
    }
    const Key& from = keys_[i];
    const Key& to = keys_[i + 1];
    const int duration = to.timeMs - from.timeMs;
    const float p = easeCurve(timeMs, from.timeMs, duration, from.positionEasing);
    const float q = easeCurve(timeMs, from.timeMs, duration, from.targetEasing);
    view.position = blend(from.position, to.position, p);
    view.direction = directionTowards(view.position, blend(from.target, to.target, q));
    view.up = blend(from.up, to.up, q);
    return view;
}

void buildIntroPath(CameraPath& path, Vector3 position, Vector3 right, Vector3 forward, Vector3 cameraEye,
                    int viewType, int countdownLengthMs) {
    constexpr int kEasing = 5;
    const Vector3 up(0, 1, 0);
    const Vector3 highAhead = position.plus(forward.scaled(15)).minus(right.scaled(7)).plus(Vector3(0, 30, 0));
    const Vector3 lowAhead = position.plus(forward.scaled(4)).plus(right.scaled(1.5f)).plus(Vector3(0, 1, 0));
    const Vector3 finalTarget = viewType == 2 ? position : position.plus(forward.scaled(10));
    path = CameraPath();
    path.addKey(highAhead, position, up, 0, kEasing, kEasing);
    path.addKey(lowAhead, position, up, countdownLengthMs / 2, kEasing, kEasing);
    path.addKey(cameraEye, finalTarget, up, countdownLengthMs, kEasing, kEasing);
}
