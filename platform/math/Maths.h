#pragma once
// The maths functions of every layer, on the types of MathTypes.h. Direct3D
// conventions throughout: left-handed frame, row vectors transformed as v * M,
// so a product A * B applies A first. Angles are in radians.
#include <cmath>

#include "platform/math/MathTypes.h"

// --- Operators -------------------------------------------------------------

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
inline Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline Vec3 operator/(Vec3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
inline Vec3& operator*=(Vec3& a, float s) { return a = a * s; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vec4 operator*(Vec4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }

// --- Vectors -----------------------------------------------------------------

inline Vec3 vec3Add(Vec3 a, Vec3 b) { return a + b; }
inline Vec3 vec3Subtract(Vec3 a, Vec3 b) { return a - b; }
inline Vec3 vec3Scale(Vec3 v, float s) { return v * s; }
inline float vec3Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 vec3Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float vec3LengthSq(Vec3 v) { return vec3Dot(v, v); }
inline float vec3Length(Vec3 v) { return std::sqrt(vec3LengthSq(v)); }
// A zero vector stays zero.
inline Vec3 vec3Normalize(Vec3 v) {
    float length = vec3Length(v);
    if (length == 0.0f) return {};
    return v / length;
}
// a + (b - a) * t
inline Vec3 vec3Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec4 vec4Transform(Vec4 v, const Matrix& m) {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int c = 0; c < 4; ++c) {
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
    }
    return {out[0], out[1], out[2], out[3]};
}
// (x, y, z, 1) * M with its w kept.
inline Vec4 vec3Transform(Vec3 v, const Matrix& m) { return vec4Transform({v.x, v.y, v.z, 1.0f}, m); }
// (x, y, z, 1) * M, divided by the resulting w.
inline Vec3 vec3TransformCoord(Vec3 v, const Matrix& m) {
    Vec4 r = vec3Transform(v, m);
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}
// (x, y, z, 0) * M: rotation and scale only, no translation.
inline Vec3 vec3TransformNormal(Vec3 v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

inline float vec2Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float vec2Length(Vec2 v);
Vec2 vec2Normalize(Vec2 v);
inline Vec2 vec2Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

inline float vec4Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float vec4Length(Vec4 v);
Vec4 vec4Normalize(Vec4 v);
inline Vec4 vec4Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

// --- Matrices ----------------------------------------------------------------

inline Matrix matrixIdentity() { return Matrix{}; }
bool matrixIsIdentity(const Matrix& m);
// a * b: a's transform first, then b's.
inline Matrix matrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                          a.m[r][3] * b.m[3][c];
        }
    }
    return out;
}
inline Matrix operator*(const Matrix& a, const Matrix& b) { return matrixMultiply(a, b); }
Matrix matrixTranspose(const Matrix& m);
float matrixDeterminant(const Matrix& m);
// Writes the inverse into `out` and returns true; a singular matrix leaves
// `out` untouched and returns false. `determinant`, when given, always
// receives the determinant.
bool matrixInverse(Matrix& out, float* determinant, const Matrix& m);
Matrix matrixScaling(float sx, float sy, float sz);
Matrix matrixTranslation(float x, float y, float z);
Matrix matrixRotationX(float angle);
Matrix matrixRotationY(float angle);
Matrix matrixRotationZ(float angle);
// About an axis through the origin; the axis need not be unit length.
Matrix matrixRotationAxis(Vec3 axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix matrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix matrixRotationQuaternion(const Quat& q);
// View matrix of an eye at `eye` looking at `at`; +z points into the screen.
Matrix matrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up);
// Projection with vertical field of view `fovY`; depth maps zNear..zFar to 0..1.
Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix matrixOrthoLH(float width, float height, float zNear, float zFar);
// Mirror in a plane; the plane is normalised first.
Matrix matrixReflect(const Plane& plane);

// --- Planes ------------------------------------------------------------------

// Normal from (b - a) x (c - a), normalised; d puts `a` on the plane.
inline Plane planeFromPoints(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = vec3Normalize(vec3Cross(b - a, c - a));
    return {n.x, n.y, n.z, -vec3Dot(n, a)};
}
Plane planeFromPointNormal(Vec3 point, Vec3 normal);
// Scales the plane so that its normal has unit length; a zero normal gives a
// zero plane.
Plane planeNormalize(const Plane& p);
inline float planeDotCoord(const Plane& p, Vec3 v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
inline float planeDotNormal(const Plane& p, Vec3 v) { return p.a * v.x + p.b * v.y + p.c * v.z; }
// Where the line through a and b (not limited to the segment) meets the
// plane; false, with `out` untouched, when the line is parallel to it.
bool planeIntersectLine(Vec3& out, const Plane& p, Vec3 a, Vec3 b);

// --- Quaternions ---------------------------------------------------------------

inline Quat quatIdentity() { return Quat{}; }
inline float quatDot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float quatLength(const Quat& q);
// A zero quaternion stays zero.
Quat quatNormalize(const Quat& q);
inline Quat quatConjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
// The rotation of `a` followed by that of `b` (the order of matrixMultiply).
Quat quatMultiply(const Quat& a, const Quat& b);
Quat quatRotationAxis(Vec3 axis, float angle);
// The rotation part of a matrix whose upper 3x3 is orthonormal.
Quat quatRotationMatrix(const Matrix& m);
// Spherical interpolation along the shorter arc: t = 0 gives a, t = 1 gives b
// (or -b, the same rotation).
Quat quatSlerp(const Quat& a, const Quat& b, float t);
