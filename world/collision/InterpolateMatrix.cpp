#include "world/collision/InterpolateMatrix.h"

#include "platform/math/Maths.h"

Matrix interpolateMatrix(const Matrix& a, const Matrix& b, float t) {
    Quat qa = quatRotationMatrix(a);
    Quat qb = quatRotationMatrix(b);
    Matrix out = matrixRotationQuaternion(quatSlerp(qa, qb, t));
    for (int c = 0; c < 3; ++c) out.m[3][c] = a.m[3][c] + (b.m[3][c] - a.m[3][c]) * t;
    return out;
}
