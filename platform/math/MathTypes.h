#pragma once
// The maths types of every layer: row vectors, left-handed frame, v * M.
// Plain aggregates so that vertex and constant data can be copied as bytes.

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// ax + by + cz + d = 0
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
};

// Row-major 4x4 matrix; m[3][0..2] is the translation.
struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Colour with float channels 0..1 (materials and lights).
struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
};
