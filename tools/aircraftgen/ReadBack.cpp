#include "tools/aircraftgen/ReadBack.h"

#include "engine/render/Mesh.h"
#include "flight/parts/Part.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"

namespace aircraftgen {

namespace {

// A sequence of reads: 'k' a keyword, 'f' a float, 'i' an integer, 'w' any
// word.
bool tokens(TokenReader& r, const char* pattern) {
    for (const char* c = pattern; *c; ++c) {
        float f = 0;
        int i = 0;
        std::string_view w;
        bool ok = *c == 'k' ? r.skip() : *c == 'f' ? r.readFloat(f, "a number") : *c == 'i' ? r.readInt(i, "a whole number") : r.read(w, "a word");
        if (!ok) return false;
    }
    return true;
}

bool wingBlock(TokenReader& r) {
    for (int row = 0; row < 9; ++row)
        if (!tokens(r, "ffffffff")) return false;
    return tokens(r, "ffffff") && tokens(r, "ffffffff");
}

bool rotorBlock(TokenReader& r) {
    return wingBlock(r) && tokens(r, "kffffif") && tokens(r, "kffffffiffffff") && tokens(r, "kffi") && tokens(r, "kff") &&
           tokens(r, "kffff") && tokens(r, "kff") && tokens(r, "kff") && tokens(r, "kff") && tokens(r, "kff") &&
           tokens(r, "kffffi") && tokens(r, "kff") && tokens(r, "ki") && tokens(r, "kff");
}

bool engineBlock(TokenReader& r) {
    return tokens(r, "kifffffffifffffffffff") && tokens(r, "kffffffffff") && tokens(r, "ki") &&
           tokens(r, "kfkfkfkfkfkfkf") && tokens(r, "kfffkfff") && tokens(r, "kww") && tokens(r, "kiki");
}

bool jointRecord(TokenReader& r, int& type) {
    if (!r.skip() || !r.readInt(type, "a joint type")) return false;
    if (type == 0) return true;
    int inputs = 0;
    if (!tokens(r, "kikikfffkfffkfffkfkfkfkfk") || !r.readIntIn(inputs, 0, 4, "an input count")) return false;
    for (int i = 0; i < inputs; ++i)
        if (!tokens(r, "ii")) return false;
    return tokens(r, "ffi") && tokens(r, "kifffii");
}

bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

bool readBackPhysicsFile(const std::string& text, const Design& d, OdeWorld& world, std::string& why) {
    TokenReader r(text, d.name + ".kwm");
    int kind = 0, kept = 0, category = 0, flag = 0, count = 0;
    if (!r.expect("Copyright_2004_Kestrelworks_Physics_File_v4") || !r.readInt(kind, "the kind") ||
        !r.readInt(kept, "a header integer") || !r.readInt(category, "the category") || !r.skip() ||
        !r.readInt(flag, "the start flag") || !tokens(r, "ffk")) {
        why = r.error();
        return false;
    }
    for (int i = 0; i < 8; ++i)
        if (!tokens(r, "ff")) return why = r.error(), false;
    if (!r.readInt(count, "the part count")) return why = r.error(), false;
    if (kind != d.kind || category != 1 || count != int(d.parts.size())) {
        why = "the header does not match the design";
        return false;
    }
    Part::Files files;
    files.mesh = [](const std::string&) { return std::unique_ptr<Mesh>(); };
    files.shape = [](const std::string&, const Mesh&) { return std::unique_ptr<CollisionBody>(); };
    for (int k = 0; k < count; ++k) {
        const PartDesign& p = d.parts[size_t(k)];
        int type = 0;
        if (!r.skip() || !r.readInt(type, "a part type")) return why = r.error(), false;
        Part part(world);
        if (type != p.type || part.readRecord(r, nullptr, files) != 0) {
            why = "part " + p.name + ": " + (r.failed() ? r.error() : "wrong type");
            return false;
        }
        const PartRecord& rec = part.record();
        bool inputsMatch = rec.inputCount == int(p.inputs.size());
        for (int i = 0; inputsMatch && i < rec.inputCount; ++i)
            inputsMatch = rec.inputs[size_t(i)].channel == p.inputs[size_t(i)].channel &&
                          rec.inputs[size_t(i)].gain == p.inputs[size_t(i)].gain;
        if (rec.name != p.name || rec.parentIndex != p.parent || !same(rec.offset, p.offset) || rec.mass != p.mass ||
            !same(rec.moi, p.moi) || rec.inc != p.inc || rec.di != p.di || rec.material != p.material || !inputsMatch) {
            why = "part " + p.name + ": the record does not read back as designed";
            return false;
        }
        bool ok = true;
        switch (type) {
            case 2: ok = wingBlock(r); break;
            case 3: ok = engineBlock(r); break;
            case 4: ok = rotorBlock(r); break;
            case 5: ok = tokens(r, "kikfkfkfkf"); break;
            default: break;
        }
        int joint = -1;
        if (!ok || !jointRecord(r, joint)) return why = "part " + p.name + ": " + r.error(), false;
        if (joint != (k == 0 ? 0 : 7)) return why = "part " + p.name + ": wrong joint type", false;
    }
    if (!r.skip()) return why = r.error(), false;
    for (int c = 0; c < 8; ++c)
        if (!tokens(r, "iiiiii")) return why = r.error(), false;
    if (!tokens(r, "kffiikiikffkf")) return why = r.error(), false;
    if (!r.atEnd()) return why = "tokens after the mixer block", false;
    return true;
}

}  // namespace aircraftgen
