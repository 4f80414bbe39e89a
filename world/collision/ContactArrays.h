#pragma once
// A contact is a point, a unit normal and a depth at one index of three
// parallel arrays owned by the caller. The normal points from the other body
// towards the body whose operation was called (moving that body along it
// separates the two); the depth is the penetration along the normal.
//
// Every contact operation appends at `count` and never writes at or beyond
// `capacity`: a contact that does not fit is dropped.
#include <array>
#include <cstdint>

#include "platform/math/MathTypes.h"

struct ContactArrays {
    Vec3* points = nullptr;
    Vec3* normals = nullptr;
    float* depths = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;

    bool full() const { return count >= capacity; }
    // Appends one contact; false (and nothing written) when full.
    bool append(Vec3 point, Vec3 normal, float depth) {
        if (count < 0 || count >= capacity) return false;
        points[count] = point;
        normals[count] = normal;
        depths[count] = depth;
        ++count;
        return true;
    }
    // The other body's view of the contacts from index `from` on.
    void negateNormals(int32_t from = 0) {
        for (int32_t i = from; i < count; ++i) normals[i] = {-normals[i].x, -normals[i].y, -normals[i].z};
    }
};

// Storage for the contacts of one pair or one terrain test: the scene's 128.
struct ContactBuffer {
    static constexpr int32_t kCapacity = 128;
    std::array<Vec3, kCapacity> points{};
    std::array<Vec3, kCapacity> normals{};
    std::array<float, kCapacity> depths{};

    // A view with count 0 over the whole storage.
    ContactArrays arrays() { return {points.data(), normals.data(), depths.data(), kCapacity, 0}; }
};
