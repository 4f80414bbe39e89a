#pragma once
// A key-framed camera flight: the fly-by the race screens show during the
// countdown. Each key holds a camera position, the point looked at, an up
// vector and a time; on the way to the next key the position eases by the
// key's position easing, the target and the up vector by its target easing.
#include "engine/system/Vector3.h"

// The fraction of the way at `timeMs` through a stretch of `durationMs` that
// starts at `startMs`, clamped to 0..1 (a stretch of no length is done from
// its start on), then shaped by easing `kind`:
//   1 (1 - cos(pi x)) / 2     2 x^2     3 1 - (1 - x)^2
//   5 kind 1 applied twice    6 x^4     7 1 - (1 - x)^4     any other: x
float easeCurve(int timeMs, int startMs, int durationMs, int kind);

struct CameraView {
    Vector3 position;
    // Unit length.
    Vector3 direction{0, 0, 1};
    // Eased between the keys' ups, not normalised.
    Vector3 up{0, 1, 0};
};

class CameraPath {
public:
    static constexpr int kMaxKeys = 128;

    // Appends a key. False, and nothing stored, once kMaxKeys are held or
    // when `timeMs` is before the last key's time.
    bool addKey(Vector3 position, Vector3 target, Vector3 up, int timeMs, int positionEasing, int targetEasing);

    // The camera at `timeMs`. Before the second key the first stretch is
    // used, after the last key the last stretch at its end. One key gives
    // that key; no key gives the origin looking along +z, up +y. A target on
    // the camera position keeps the direction of the previous evaluation.
    CameraView evaluate(int timeMs);

    int keyCount() const { return keyCount_; }

private:
    struct Key {
        Vector3 position;
        Vector3 target;
        Vector3 up;
        int timeMs = 0;
        int positionEasing = 0;
        int targetEasing = 0;
    };

    Vector3 directionTowards(Vector3 from, Vector3 to);

    Key keys_[kMaxKeys];
    int keyCount_ = 0;
    Vector3 lastDirection_{0, 0, 1};
};

// The countdown's fly-by around the player's aircraft, replacing any keys of
// `path`: from high up ahead and to the left, down to just ahead of its right
// side at half time, to the player's camera eye at `countdownLengthMs`. `position` is the aircraft's,
// `right` and `forward` its main part's axes in the world; the last key looks
// ahead of the aircraft, or at it in view type 2 (chase).
void buildIntroPath(CameraPath& path, Vector3 position, Vector3 right, Vector3 forward, Vector3 cameraEye,
                    int viewType, int countdownLengthMs);
