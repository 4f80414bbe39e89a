#include "flight/parts/RecordText.h"

#include <cmath>
#include <cstdio>

#include "platform/system/TokenReader.h"

std::string recordNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

std::string recordTriple(Vec3 v) { return recordNumber(v.x) + " " + recordNumber(v.y) + " " + recordNumber(v.z); }

bool readRecordFloat(TokenReader& reader, float& v, const char* what) {
    if (!reader.readFloat(v, what)) return false;
    if (std::fabs(v) > kMaxRecordValue) return reader.fail(std::string(what) + " is beyond 1000000 in size");
    return true;
}

bool readRecordVec(TokenReader& reader, Vec3& v, const char* what) {
    return readRecordFloat(reader, v.x, what) && readRecordFloat(reader, v.y, what) &&
           readRecordFloat(reader, v.z, what);
}

bool readKeywordFloat(TokenReader& reader, float& v, const char* what) {
    return reader.skip(what) && readRecordFloat(reader, v, what);
}

bool readKeywordInt(TokenReader& reader, int& v, const char* what) {
    return reader.skip(what) && reader.readInt(v, what);
}
