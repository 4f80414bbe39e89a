#pragma once
// The number reading and writing every part-record block shares: floats are
// written so that they read back to the same value, and read values beyond
// what the physics can integrate are refused with the field's name.
#include <string>

#include "platform/math/MathTypes.h"

class TokenReader;

// Record values beyond this size take the physics outside what ODE can
// integrate (it aborts on the non-finite states they lead to).
inline constexpr float kMaxRecordValue = 1e6f;

// "%.9g": reads back to the same float.
std::string recordNumber(float v);
std::string recordTriple(Vec3 v);

bool readRecordFloat(TokenReader& reader, float& v, const char* what);
bool readRecordVec(TokenReader& reader, Vec3& v, const char* what);
// A keyword (read, not compared), then a float.
bool readKeywordFloat(TokenReader& reader, float& v, const char* what);
bool readKeywordInt(TokenReader& reader, int& v, const char* what);
