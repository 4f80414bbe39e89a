#include "platform/mesh/XFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <variant>

#include "platform/math/Maths.h"
#include "platform/system/FileBytes.h"
#include "platform/mesh/MeshGeometry.h"

namespace {

// Frames deeper than this are refused rather than followed.
constexpr int kMaxFrameDepth = 64;

enum class Tok { Name, Number, String, LBrace, RBrace, Semi, Comma, Guid, End, Bad };

struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    int line = 1;
};

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : s(text) {}

    const Token& peek() {
        if (!hasPeeked) {
            peeked = scan();
            hasPeeked = true;
        }
        return peeked;
    }

    Token next() {
        Token t = peek();
        hasPeeked = false;
        return t;
    }

    size_t remaining() const { return s.size() - pos; }

private:
    Token scan() {
        for (;;) {
            while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n')) {
                if (s[pos] == '\n') ++line;
                ++pos;
            }
            if (pos < s.size() && (s[pos] == '#' || (s[pos] == '/' && pos + 1 < s.size() && s[pos + 1] == '/'))) {
                while (pos < s.size() && s[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        Token t;
        t.line = line;
        if (pos >= s.size()) return t;
        size_t start = pos;
        char c = s[pos];
        auto single = [&](Tok kind) {
            ++pos;
            t.kind = kind;
            t.text = s.substr(start, 1);
            return t;
        };
        switch (c) {
        case '{': return single(Tok::LBrace);
        case '}': return single(Tok::RBrace);
        case ';': return single(Tok::Semi);
        case ',': return single(Tok::Comma);
        case '"': {
            size_t end = s.find('"', pos + 1);
            if (end == std::string_view::npos) {
                t.kind = Tok::Bad;
                pos = s.size();
                return t;
            }
            for (size_t i = pos; i < end; ++i)
                if (s[i] == '\n') ++line;
            t.kind = Tok::String;
            t.text = s.substr(pos + 1, end - pos - 1);
            pos = end + 1;
            return t;
        }
        case '<': {
            size_t end = s.find('>', pos + 1);
            if (end == std::string_view::npos) {
                t.kind = Tok::Bad;
                pos = s.size();
                return t;
            }
            t.kind = Tok::Guid;
            t.text = s.substr(pos, end - pos + 1);
            pos = end + 1;
            return t;
        }
        default: break;
        }
        if (isNameStart(c)) {
            while (pos < s.size() && isNameChar(s[pos])) ++pos;
            t.kind = Tok::Name;
        } else if (isNumberChar(c)) {
            while (pos < s.size() && isNumberChar(s[pos])) ++pos;
            t.kind = Tok::Number;
        } else {
            ++pos;
            t.kind = Tok::Bad;
        }
        t.text = s.substr(start, pos - start);
        return t;
    }

    std::string_view s;
    size_t pos = 0;
    int line = 1;
    Token peeked;
    bool hasPeeked = false;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One polygon corner: a vertex and, when the mesh has normals, a normal.
struct Corner {
    uint32_t vertex = 0;
    uint32_t normal = 0;
};

struct MeshPart {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<Vec3> normals;
    std::vector<uint32_t> polygonSizes;
    std::vector<Corner> corners;
    bool hasNormals = false;
    std::vector<uint32_t> polygonMaterials;
    std::vector<MeshMaterial> materials;
};

struct Frame {
    Matrix local;
    // Meshes (index into the part list) and child frames, in file order.
    std::vector<std::variant<size_t, std::unique_ptr<Frame>>> items;
};

class Parser {
public:
    explicit Parser(std::string_view text) : lex(text) {}

    bool parse() {
        for (;;) {
            Token t = lex.next();
            switch (t.kind) {
            case Tok::End: return true;
            case Tok::Semi:
            case Tok::Comma: continue;
            case Tok::LBrace:
                if (!skipBlock()) return false;
                continue;
            case Tok::Name:
                if (t.text == "template") {
                    if (!expectName() || !openBlock() || !skipBlock()) return false;
                    continue;
                }
                if (!parseObject(t, root, 0)) return false;
                continue;
            default: return fail(t, "unexpected token");
            }
        }
    }

    Frame root;
    std::vector<MeshPart> parts;
    std::string error;

private:
    bool fail(const Token& t, const std::string& why) {
        if (error.empty()) {
            error = "line " + std::to_string(t.line) + ": " + why;
            if (t.kind == Tok::End) error += " (the file ends early)";
        }
        return false;
    }
    bool fail(const std::string& why) { return fail(lex.peek(), why); }

    bool expectName() {
        Token t = lex.next();
        if (t.kind != Tok::Name) return fail(t, "a name was expected");
        return true;
    }

    // Reads "[name] {" and an optional identifier in braces' first place.
    bool openBlock(std::string* name = nullptr) {
        if (lex.peek().kind == Tok::Name) {
            Token n = lex.next();
            if (name) *name = std::string(n.text);
        }
        Token t = lex.next();
        if (t.kind != Tok::LBrace) return fail(t, "'{' was expected");
        if (lex.peek().kind == Tok::Guid) lex.next();
        return true;
    }

    // Skips to the brace that closes the one just read.
    bool skipBlock() {
        int depth = 1;
        while (depth > 0) {
            Token t = lex.next();
            if (t.kind == Tok::End || t.kind == Tok::Bad) return fail(t, "unbalanced braces");
            if (t.kind == Tok::LBrace) ++depth;
            if (t.kind == Tok::RBrace) --depth;
        }
        return true;
    }

    void skipSeparators() {
        while (lex.peek().kind == Tok::Semi || lex.peek().kind == Tok::Comma) lex.next();
    }

    bool readUInt(uint32_t& value) {
        skipSeparators();
        Token t = lex.next();
        if (t.kind != Tok::Number) return fail(t, "a whole number was expected");
        auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
        if (ec != std::errc() || end != t.text.data() + t.text.size()) return fail(t, "a whole number was expected");
        return true;
    }

    bool readFloat(float& value) {
        skipSeparators();
        Token t = lex.next();
        std::string_view text = t.text;
        if (t.kind == Tok::Number && !text.empty() && text[0] == '+') text.remove_prefix(1);
        if (t.kind != Tok::Number) return fail(t, "a number was expected");
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            return fail(t, "a number was expected");
        return true;
    }

    bool readCount(uint32_t& count, const char* what, size_t tokensEach) {
        if (!readUInt(count)) return false;
        // Every entry takes at least one character per token: a count the rest
        // of the text cannot hold is refused before anything is allocated.
        if (tokensEach && count > lex.remaining() / tokensEach) return fail(std::string("too many ") + what);
        return true;
    }

    bool closeBlock() {
        skipSeparators();
        Token t = lex.next();
        if (t.kind != Tok::RBrace) return fail(t, "'}' was expected");
        return true;
    }

    // Reads the rest of a data object whose type token has been read.
    bool parseObject(const Token& type, Frame& frame, int depth) {
        std::string name;
        if (!openBlock(&name)) return false;
        if (equalsIgnoringCase(type.text, "Frame")) {
            if (depth >= kMaxFrameDepth) return fail(type, "frames are nested too deeply");
            auto child = std::make_unique<Frame>();
            if (!parseFrameBody(*child, depth + 1)) return false;
            frame.items.emplace_back(std::move(child));
            return true;
        }
        if (equalsIgnoringCase(type.text, "Mesh")) {
            MeshPart part;
            if (!parseMeshBody(part)) return false;
            parts.push_back(std::move(part));
            frame.items.emplace_back(parts.size() - 1);
            return true;
        }
        if (equalsIgnoringCase(type.text, "Material")) {
            MeshMaterial material;
            if (!parseMaterialBody(material)) return false;
            if (!name.empty()) namedMaterials[name] = material;
            return true;
        }
        return skipBlock();
    }

    bool parseFrameBody(Frame& frame, int depth) {
        for (;;) {
            Token t = lex.next();
            switch (t.kind) {
            case Tok::RBrace: return true;
            case Tok::Semi:
            case Tok::Comma: continue;
            case Tok::LBrace:
                if (!skipBlock()) return false;
                continue;
            case Tok::Name:
                if (equalsIgnoringCase(t.text, "FrameTransformMatrix")) {
                    if (!openBlock()) return false;
                    for (int i = 0; i < 16; ++i)
                        if (!readFloat(frame.local.m[i / 4][i % 4])) return false;
                    if (!closeBlock()) return false;
                    continue;
                }
                if (!parseObject(t, frame, depth)) return false;
                continue;
            default: return fail(t, "unexpected token in a frame");
            }
        }
    }

    bool parseMeshBody(MeshPart& part) {
        uint32_t vertexCount;
        if (!readCount(vertexCount, "vertices", 6)) return false;
        if (vertexCount > kMaxMeshVertices) return fail("more vertices than 16-bit indices can address");
        part.positions.resize(vertexCount);
        for (Vec3& p : part.positions)
            if (!readFloat(p.x) || !readFloat(p.y) || !readFloat(p.z)) return false;
        uint32_t faceCount;
        if (!readCount(faceCount, "faces", 8)) return false;
        part.polygonSizes.reserve(faceCount);
        for (uint32_t f = 0; f < faceCount; ++f) {
            uint32_t size;
            if (!readUInt(size)) return false;
            if (size < 3) return fail("a face has fewer than three corners");
            if (size > lex.remaining() / 2) return fail("a face has more corners than the file holds");
            part.polygonSizes.push_back(size);
            for (uint32_t k = 0; k < size; ++k) {
                Corner c;
                if (!readUInt(c.vertex)) return false;
                if (c.vertex >= vertexCount) return fail("a face names a vertex beyond the vertex count");
                part.corners.push_back(c);
            }
        }
        part.uvs.resize(vertexCount);
        part.polygonMaterials.assign(faceCount, 0);
        bool hadMaterials = false;
        for (;;) {
            Token t = lex.next();
            switch (t.kind) {
            case Tok::RBrace:
                if (!hadMaterials) part.materials.push_back(defaultMaterial());
                return true;
            case Tok::Semi:
            case Tok::Comma: continue;
            case Tok::LBrace:
                if (!skipBlock()) return false;
                continue;
            case Tok::Name:
                if (equalsIgnoringCase(t.text, "MeshNormals")) {
                    if (!openBlock() || !parseNormals(part) || !closeBlock()) return false;
                } else if (equalsIgnoringCase(t.text, "MeshTextureCoords")) {
                    if (!openBlock() || !parseTextureCoords(part) || !closeBlock()) return false;
                } else if (equalsIgnoringCase(t.text, "MeshMaterialList")) {
                    if (hadMaterials) return fail(t, "a mesh has two material lists");
                    if (!openBlock() || !parseMaterialList(part)) return false;
                    hadMaterials = true;
                } else {
                    if (!openBlock() || !skipBlock()) return false;
                }
                continue;
            default: return fail(t, "unexpected token in a mesh");
            }
        }
    }

    bool parseNormals(MeshPart& part) {
        uint32_t normalCount;
        if (!readCount(normalCount, "normals", 6)) return false;
        part.normals.resize(normalCount);
        for (Vec3& n : part.normals)
            if (!readFloat(n.x) || !readFloat(n.y) || !readFloat(n.z)) return false;
        uint32_t faceCount;
        if (!readUInt(faceCount)) return false;
        if (faceCount != part.polygonSizes.size()) return fail("the normals name a different number of faces");
        size_t corner = 0;
        for (uint32_t size : part.polygonSizes) {
            uint32_t count;
            if (!readUInt(count)) return false;
            if (count != size) return fail("a face has a different number of normals than corners");
            for (uint32_t k = 0; k < size; ++k) {
                uint32_t index;
                if (!readUInt(index)) return false;
                if (index >= normalCount) return fail("a face names a normal beyond the normal count");
                part.corners[corner++].normal = index;
            }
        }
        part.hasNormals = true;
        return true;
    }

    bool parseTextureCoords(MeshPart& part) {
        uint32_t count;
        if (!readUInt(count)) return false;
        if (count != part.positions.size()) return fail("texture coordinates do not match the vertex count");
        for (Vec2& uv : part.uvs)
            if (!readFloat(uv.x) || !readFloat(uv.y)) return false;
        return true;
    }

    bool parseMaterialList(MeshPart& part) {
        uint32_t materialCount, indexCount;
        if (!readCount(materialCount, "materials", 4) || !readUInt(indexCount)) return false;
        if (indexCount > part.polygonSizes.size()) return fail("the material list names more faces than the mesh has");
        uint32_t last = 0;
        for (uint32_t f = 0; f < indexCount; ++f) {
            if (!readUInt(last)) return false;
            if (last >= materialCount) return fail("a face names a material beyond the material count");
            part.polygonMaterials[f] = last;
        }
        // Faces the list leaves out take its last entry.
        for (size_t f = indexCount; f < part.polygonMaterials.size(); ++f) part.polygonMaterials[f] = last;
        for (;;) {
            Token t = lex.next();
            switch (t.kind) {
            case Tok::RBrace:
                if (part.materials.size() < materialCount) return fail(t, "the material list holds too few materials");
                part.materials.resize(materialCount);
                if (materialCount == 0) part.materials.push_back(defaultMaterial());
                return true;
            case Tok::Semi:
            case Tok::Comma: continue;
            case Tok::LBrace: {
                Token ref = lex.next();
                if (ref.kind != Tok::Name) return fail(ref, "a material reference was expected");
                auto found = namedMaterials.find(std::string(ref.text));
                if (found == namedMaterials.end()) return fail(ref, "unknown material " + std::string(ref.text));
                part.materials.push_back(found->second);
                if (!skipBlock()) return false;
                continue;
            }
            case Tok::Name:
                if (equalsIgnoringCase(t.text, "Material")) {
                    std::string name;
                    MeshMaterial material;
                    if (!openBlock(&name) || !parseMaterialBody(material)) return false;
                    if (!name.empty()) namedMaterials[name] = material;
                    part.materials.push_back(std::move(material));
                } else {
                    if (!openBlock() || !skipBlock()) return false;
                }
                continue;
            default: return fail(t, "unexpected token in a material list");
            }
        }
    }

    // After "Material [name] {": face colour, power, specular, emissive, then
    // an optional TextureFilename.
    bool parseMaterialBody(MeshMaterial& out) {
        SurfaceMaterial& m = out.material;
        if (!readFloat(m.diffuse.r) || !readFloat(m.diffuse.g) || !readFloat(m.diffuse.b) || !readFloat(m.diffuse.a))
            return false;
        if (!readFloat(m.power)) return false;
        if (!readFloat(m.specular.r) || !readFloat(m.specular.g) || !readFloat(m.specular.b)) return false;
        if (!readFloat(m.emissive.r) || !readFloat(m.emissive.g) || !readFloat(m.emissive.b)) return false;
        // The file holds no ambient colour; the diffuse colour stands for it.
        m.ambient = m.diffuse;
        m.specular.a = 1;
        m.emissive.a = 1;
        for (;;) {
            Token t = lex.next();
            switch (t.kind) {
            case Tok::RBrace: return true;
            case Tok::Semi:
            case Tok::Comma: continue;
            case Tok::LBrace:
                if (!skipBlock()) return false;
                continue;
            case Tok::Name:
                if (equalsIgnoringCase(t.text, "TextureFilename")) {
                    if (!openBlock()) return false;
                    skipSeparators();
                    Token name = lex.next();
                    if (name.kind != Tok::String) return fail(name, "a quoted texture file name was expected");
                    out.textureFileName = std::string(name.text);
                    if (!closeBlock()) return false;
                } else {
                    if (!openBlock() || !skipBlock()) return false;
                }
                continue;
            default: return fail(t, "unexpected token in a material");
            }
        }
    }

    static MeshMaterial defaultMaterial() {
        MeshMaterial m;
        m.material.diffuse = {1, 1, 1, 1};
        m.material.ambient = {1, 1, 1, 1};
        m.material.specular = {0, 0, 0, 1};
        m.material.emissive = {0, 0, 0, 1};
        return m;
    }

    Lexer lex;
    std::unordered_map<std::string, MeshMaterial> namedMaterials;
};

// Normals follow the inverse transpose of the matrix's 3 × 3 part, which is its
// cofactor matrix up to a positive factor once the determinant's sign is kept.
Vec3 transformNormal(const Vec3& n, const Matrix& m) {
    Vec3 r0{m.m[0][0], m.m[0][1], m.m[0][2]}, r1{m.m[1][0], m.m[1][1], m.m[1][2]}, r2{m.m[2][0], m.m[2][1], m.m[2][2]};
    Vec3 c0 = vec3Cross(r1, r2), c1 = vec3Cross(r2, r0), c2 = vec3Cross(r0, r1);
    float det = r0.x * c0.x + r0.y * c0.y + r0.z * c0.z;
    float sign = det < 0 ? -1.0f : 1.0f;
    Vec3 out{sign * (n.x * c0.x + n.y * c1.x + n.z * c2.x), sign * (n.x * c0.y + n.y * c1.y + n.z * c2.y),
             sign * (n.x * c0.z + n.y * c1.z + n.z * c2.z)};
    float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    if (length > 0 && std::isfinite(length)) return {out.x / length, out.y / length, out.z / length};
    return n;
}

bool appendPart(const MeshPart& part, const Matrix& world, MeshArrays& out, std::string& error) {
    std::vector<MeshVertex> vertices(part.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3 p = vec3TransformCoord(part.positions[i], world);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            error = "a frame transform moves a vertex beyond the range of numbers";
            return false;
        }
        vertices[i].x = p.x;
        vertices[i].y = p.y;
        vertices[i].z = p.z;
        vertices[i].u = part.uvs[i].x;
        vertices[i].v = part.uvs[i].y;
    }
    // A vertex keeps the first normal it is used with; each further normal
    // gets a copy of the vertex.
    std::vector<int64_t> firstNormal(vertices.size(), -1);
    std::unordered_map<uint64_t, uint32_t> copies;
    auto vertexFor = [&](const Corner& c, uint32_t& index) {
        if (!part.hasNormals) {
            index = c.vertex;
            return true;
        }
        if (firstNormal[c.vertex] < 0) {
            firstNormal[c.vertex] = c.normal;
            Vec3 n = transformNormal(part.normals[c.normal], world);
            vertices[c.vertex].nx = n.x;
            vertices[c.vertex].ny = n.y;
            vertices[c.vertex].nz = n.z;
        }
        if (firstNormal[c.vertex] == c.normal) {
            index = c.vertex;
            return true;
        }
        uint64_t key = (uint64_t{c.vertex} << 32) | c.normal;
        auto found = copies.find(key);
        if (found != copies.end()) {
            index = found->second;
            return true;
        }
        if (out.vertices.size() + vertices.size() >= kMaxMeshVertices) return false;
        MeshVertex copy = vertices[c.vertex];
        Vec3 n = transformNormal(part.normals[c.normal], world);
        copy.nx = n.x;
        copy.ny = n.y;
        copy.nz = n.z;
        index = static_cast<uint32_t>(vertices.size());
        vertices.push_back(copy);
        copies.emplace(key, index);
        return true;
    };

    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    uint32_t materialBase = static_cast<uint32_t>(out.materials.size());
    size_t first = 0;
    for (size_t f = 0; f < part.polygonSizes.size(); ++f) {
        uint32_t size = part.polygonSizes[f];
        uint32_t fan[3];
        for (uint32_t k = 1; k + 1 < size; ++k) {
            if (!vertexFor(part.corners[first], fan[0]) || !vertexFor(part.corners[first + k], fan[1]) ||
                !vertexFor(part.corners[first + k + 1], fan[2])) {
                error = "the mesh needs more vertices than 16-bit indices can address";
                return false;
            }
            for (uint32_t i : fan) indices.push_back(static_cast<uint16_t>(i + out.vertices.size()));
            attributes.push_back(materialBase + part.polygonMaterials[f]);
        }
        first += size;
    }
    if (out.vertices.size() + vertices.size() > kMaxMeshVertices) {
        error = "the meshes hold more vertices than 16-bit indices can address";
        return false;
    }
    if (!part.hasNormals) {
        std::vector<uint16_t> local(indices);
        for (uint16_t& i : local) i = static_cast<uint16_t>(i - out.vertices.size());
        computeVertexNormals(vertices, local);
    }
    out.vertices.insert(out.vertices.end(), vertices.begin(), vertices.end());
    out.indices.insert(out.indices.end(), indices.begin(), indices.end());
    out.attributes.insert(out.attributes.end(), attributes.begin(), attributes.end());
    out.materials.insert(out.materials.end(), part.materials.begin(), part.materials.end());
    return true;
}

bool flatten(const Frame& frame, const Matrix& parent, const std::vector<MeshPart>& parts, MeshArrays& out,
             std::string& error) {
    Matrix world = matrixMultiply(frame.local, parent);
    for (const auto& item : frame.items) {
        if (const size_t* part = std::get_if<size_t>(&item)) {
            if (!appendPart(parts[*part], world, out, error)) return false;
        } else if (!flatten(*std::get<std::unique_ptr<Frame>>(item), world, parts, out, error)) {
            return false;
        }
    }
    return true;
}

void appendFloat(std::string& text, float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

Result parseXText(std::string_view text, MeshArrays& out, std::string& error) {
    if (text.size() < 16 || text.substr(0, 4) != "xof ") {
        error = "not a .x mesh file";
        return GFXXERR_INVALIDDATA;
    }
    std::string_view format = text.substr(8, 4);
    if (format == "bin ") {
        error = "binary .x files are not supported; save the mesh in the text format";
        return GFXXERR_INVALIDDATA;
    }
    if (format == "tzip" || format == "bzip") {
        error = "compressed .x files are not supported; save the mesh in the uncompressed text format";
        return GFXXERR_INVALIDDATA;
    }
    if (format != "txt ") {
        error = "unknown .x file format";
        return GFXXERR_INVALIDDATA;
    }
    Parser parser(text.substr(16));
    if (!parser.parse()) {
        error = parser.error;
        return GFXXERR_INVALIDDATA;
    }
    if (parser.parts.empty()) {
        error = "the file holds no mesh";
        return GFXXERR_LOADEDMESHHASNODATA;
    }
    MeshArrays result;
    if (!flatten(parser.root, Matrix{}, parser.parts, result, error)) return GFXXERR_INVALIDDATA;
    if (result.indices.empty() || result.vertices.empty()) {
        error = "the file's meshes hold no faces";
        return GFXXERR_LOADEDMESHHASNODATA;
    }
    out = std::move(result);
    return RC_OK;
}

Result loadXFile(const std::string& path, MeshArrays& out, std::string& error) {
    std::vector<uint8_t> bytes;
    Result r = readWholeFile(path, bytes, error);
    if (failed(r)) return r;
    r = parseXText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out, error);
    if (failed(r)) error = path + ": " + error;
    return r;
}

Result formatXText(const MeshArrays& mesh, std::string& text, std::string& error) {
    uint32_t faces = mesh.faceCount();
    if (mesh.vertices.empty() || faces == 0 || mesh.attributes.size() != faces || mesh.materials.empty()) {
        error = "the mesh is empty or incomplete";
        return GFXXERR_INVALIDDATA;
    }
    for (uint32_t id : mesh.attributes) {
        if (id >= mesh.materials.size()) {
            error = "a face names a material the mesh does not have";
            return GFXXERR_INVALIDDATA;
        }
    }
    auto finite = [](std::initializer_list<float> values) {
        for (float f : values)
            if (!std::isfinite(f)) return false;
        return true;
    };
    for (const MeshVertex& v : mesh.vertices) {
        if (!finite({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v})) {
            error = "a vertex holds a value that is not a finite number";
            return GFXXERR_INVALIDDATA;
        }
    }
    for (const MeshMaterial& m : mesh.materials) {
        const SurfaceMaterial& s = m.material;
        if (!finite({s.diffuse.r, s.diffuse.g, s.diffuse.b, s.diffuse.a, s.power, s.specular.r, s.specular.g,
                     s.specular.b, s.emissive.r, s.emissive.g, s.emissive.b})) {
            error = "a material holds a value that is not a finite number";
            return GFXXERR_INVALIDDATA;
        }
        if (m.textureFileName && m.textureFileName->find_first_of("\"\n\r") != std::string::npos) {
            error = "a texture file name holds a quote or a line break";
            return GFXXERR_INVALIDDATA;
        }
    }
    std::string s = "xof 0302txt 0032\n\nMesh {\n ";
    auto list = [&](size_t count, auto&& item) {
        for (size_t i = 0; i < count; ++i) {
            s += "  ";
            item(i);
            s += i + 1 < count ? ",\n" : ";\n";
        }
    };
    auto faceList = [&] {
        s += " " + std::to_string(faces) + ";\n";
        list(faces, [&](size_t f) {
            s += "3;" + std::to_string(mesh.indices[3 * f]) + "," + std::to_string(mesh.indices[3 * f + 1]) + "," +
                 std::to_string(mesh.indices[3 * f + 2]) + ";";
        });
    };
    s += std::to_string(mesh.vertices.size()) + ";\n";
    list(mesh.vertices.size(), [&](size_t i) {
        const MeshVertex& v = mesh.vertices[i];
        for (float c : {v.x, v.y, v.z}) {
            appendFloat(s, c);
            s += ";";
        }
    });
    faceList();
    s += "\n MeshNormals {\n " + std::to_string(mesh.vertices.size()) + ";\n";
    list(mesh.vertices.size(), [&](size_t i) {
        const MeshVertex& v = mesh.vertices[i];
        for (float c : {v.nx, v.ny, v.nz}) {
            appendFloat(s, c);
            s += ";";
        }
    });
    faceList();
    s += " }\n\n MeshTextureCoords {\n " + std::to_string(mesh.vertices.size()) + ";\n";
    list(mesh.vertices.size(), [&](size_t i) {
        appendFloat(s, mesh.vertices[i].u);
        s += ";";
        appendFloat(s, mesh.vertices[i].v);
        s += ";";
    });
    s += " }\n\n MeshMaterialList {\n  " + std::to_string(mesh.materials.size()) + ";\n  " + std::to_string(faces) +
         ";\n";
    list(faces, [&](size_t f) { s += std::to_string(mesh.attributes[f]); });
    for (const MeshMaterial& m : mesh.materials) {
        const SurfaceMaterial& sm = m.material;
        s += "\n  Material {\n   ";
        for (float c : {sm.diffuse.r, sm.diffuse.g, sm.diffuse.b, sm.diffuse.a}) {
            appendFloat(s, c);
            s += ";";
        }
        s += ";\n   ";
        appendFloat(s, sm.power);
        s += ";\n   ";
        for (float c : {sm.specular.r, sm.specular.g, sm.specular.b}) {
            appendFloat(s, c);
            s += ";";
        }
        s += ";\n   ";
        for (float c : {sm.emissive.r, sm.emissive.g, sm.emissive.b}) {
            appendFloat(s, c);
            s += ";";
        }
        s += ";\n";
        if (m.textureFileName) s += "   TextureFilename {\n    \"" + *m.textureFileName + "\";\n   }\n";
        s += "  }\n";
    }
    s += " }\n}\n";
    text = std::move(s);
    return RC_OK;
}

Result saveXFile(const std::string& path, const MeshArrays& mesh, std::string& error) {
    std::string text;
    Result r = formatXText(mesh, text, error);
    if (failed(r)) return r;
    return writeFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}
