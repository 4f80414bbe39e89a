#pragma once
// The one include of ODE. The flight model is written for ODE's double build:
// dReal is double, so vectors, rotations and contacts handed to and read from
// ODE are doubles while the parts keep floats; conversions happen where the
// two meet. Only flight/ includes this.
#include <ode/ode.h>

#if !defined(dDOUBLE) || defined(dSINGLE)
#error "the flight model needs ODE built with double precision (dDOUBLE)"
#endif

#include "platform/math/MathTypes.h"

inline Vec3 toVec3(const dReal* v) { return {float(v[0]), float(v[1]), float(v[2])}; }
