#pragma once
// Three floats, used by the flight model, the computer pilot and the camera
// path. The full maths library (matrices, quaternions) is platform/math.

struct Vector3 {
    float x = 0, y = 0, z = 0;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void copyFrom(const Vector3& other) { *this = other; }
    Vector3 plus(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 minus(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vector3 scaled(float factor) const { return {x * factor, y * factor, z * factor}; }
    Vector3 negated() const { return {-x, -y, -z}; }
};

inline float dotProduct(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// `value` limited to [-limit, limit].
inline float clampToLimit(float value, float limit) {
    if (value > limit) return limit;
    if (value < -limit) return -limit;
    return value;
}
