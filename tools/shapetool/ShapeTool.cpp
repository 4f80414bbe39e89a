// shapetool: looks at .shp collision-shape files with the game's own reader
// and tests.
//   shapetool show FILE
//   shapetool sweep A.shp B.shp --from X Y Z --to X Y Z
// Without a mesh, each body's bounding sphere is taken from its shapes.
#include <cstdio>
#include <filesystem>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/GenericShape.h"
#include "world/collision/ShapeFile.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: shapetool show FILE\n"
                 "       shapetool sweep A.shp B.shp --from X Y Z --to X Y Z\n"
                 "  sweep moves A from --from to --to in one step past B resting at the origin\n"
                 "  and prints the contacts of the swept test.\n");
    return 2;
}

// Numbers as the tool prints them: enough digits to tell floats apart, in
// the "C" format.
class Out {
public:
    Out() {
        text_.imbue(std::locale::classic());
        text_.precision(9);
    }
    template <typename T>
    Out& operator<<(const T& v) {
        text_ << v;
        return *this;
    }
    // Adding 0 prints a negative zero as 0.
    Out& operator<<(float v) {
        text_ << v + 0.0f;
        return *this;
    }
    Out& operator<<(Vec3 v) { return *this << v.x << " " << v.y << " " << v.z; }
    ~Out() { std::fputs(text_.str().c_str(), stdout); }

private:
    std::ostringstream text_;
};

// The body of a file with its bounds from its own shapes; none (and the
// reason printed) when the file is missing, empty or refused.
std::unique_ptr<CollisionBody> loadBody(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "shapetool: %s: no such file\n", path.c_str());
        return nullptr;
    }
    std::string why;
    auto probe = CollisionBody::loadShapeFile(path, ShapeBounds::fromBox({}, {}), &why);
    if (!probe) {
        if (why.empty()) why = std::filesystem::path(path).filename().string() + ": no shapes (count 0 or less)";
        std::fprintf(stderr, "shapetool: refused: %s\n", why.c_str());
        return nullptr;
    }
    return CollisionBody::loadShapeFile(path, boundsOfShapes(*probe), &why);
}

int show(const std::string& path) {
    auto body = loadBody(path);
    if (!body) return 1;
    Out out;
    out << path << ": " << body->count() << (body->count() == 1 ? " shape" : " shapes") << "; bounding sphere "
        << body->localCentre() << " radius " << body->radius() << "\n";
    for (int32_t i = 0; i < body->count(); ++i) {
        const CollisionShape& s = body->localShape(i);
        if (s.type() == ShapeType::Sphere) {
            out << "shape " << i << ": sphere, centre " << s.centre() << ", radius " << s.radius() << "\n";
            continue;
        }
        const auto& box = static_cast<const GenericShape&>(s);
        out << "shape " << i << ": box, centre " << box.centre() << ", radius " << box.radius() << "\n";
        for (int c = 0; c < GenericShape::kCorners; ++c) out << "  corner " << c << ": " << box.corner(c) << "\n";
        for (int p = 0; p < GenericShape::kPlanes; ++p) {
            const Plane& pl = box.plane(p);
            out << "  plane " << p << ": normal " << Vec3{pl.a, pl.b, pl.c} << ", d " << pl.d
                << (box.planeEnabled(p) ? "" : " (disabled)") << "\n";
        }
    }
    return 0;
}

bool readPoint(char** args, Vec3& out) {
    float* xyz[3] = {&out.x, &out.y, &out.z};
    for (int i = 0; i < 3; ++i) {
        if (!parseFloatToken(args[i], *xyz[i])) {
            std::fprintf(stderr, "shapetool: not a number: %s\n", args[i]);
            return false;
        }
    }
    return true;
}

int sweep(int argc, char** argv) {
    // argv: sweep A B --from x y z --to x y z
    if (argc != 12 || std::string_view(argv[4]) != "--from" || std::string_view(argv[8]) != "--to") return usage();
    Vec3 from, to;
    if (!readPoint(argv + 5, from) || !readPoint(argv + 9, to)) return 2;
    auto a = loadBody(argv[2]);
    auto b = loadBody(argv[3]);
    if (!a || !b) return 1;
    a->setMatrix(matrixTranslation(from.x, from.y, from.z));
    a->setMatrix(matrixTranslation(to.x, to.y, to.z));
    ContactBuffer buffer;
    ContactArrays contacts = buffer.arrays();
    bool hit = a->sweepContacts(contacts, *b);
    Out out;
    out << (hit ? "overlap during the step" : "no overlap during the step") << ", " << contacts.count
        << (contacts.count == 1 ? " contact" : " contacts") << "\n";
    for (int32_t i = 0; i < contacts.count; ++i) {
        out << "contact " << i << ": point " << contacts.points[i] << ", normal " << contacts.normals[i] << ", depth "
            << contacts.depths[i] << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string_view command = argv[1];
    if (command == "show" && argc == 3) return show(argv[2]);
    if (command == "sweep") return sweep(argc, argv);
    return usage();
}
