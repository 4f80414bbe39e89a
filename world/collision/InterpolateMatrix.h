#pragma once
// Blends two rigid matrices (rotation and translation only): the rotation by
// spherical interpolation of their quaternions, the translation linearly.
// t = 0 gives a's pose and t = 1 b's. The swept collision test places bodies
// with it, and the network race blends shown poses with it.
#include "platform/math/MathTypes.h"

Matrix interpolateMatrix(const Matrix& a, const Matrix& b, float t);
