#include "tools/aircraftgen/Models.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"
#include "world/collision/GenericShape.h"
#include "world/collision/ShapeBounds.h"
#include "world/collision/ShapeFile.h"

namespace aircraftgen {

namespace {

constexpr float kPi = 3.14159265f;

ColorF colour(picturekit::Rgb c, float a = 1) { return {c.r, c.g, c.b, a}; }

const ColorF kWhite{1, 1, 1, 1};
const ColorF kGlass{0.10f, 0.16f, 0.26f, 0.85f};
const ColorF kTyre{0.07f, 0.07f, 0.07f, 1};
const ColorF kMetal{0.62f, 0.63f, 0.66f, 1};
const ColorF kDark{0.12f, 0.12f, 0.13f, 1};
const ColorF kBlade{0.10f, 0.10f, 0.11f, 1};

void skin(MeshKit& kit, const Design& d) { kit.material(liveryName(d), kWhite, 24, {0.45f, 0.45f, 0.45f, 1}); }
void glass(MeshKit& kit) { kit.material("", kGlass, 60, {0.9f, 0.9f, 0.9f, 1}); }

// Bottom of a lofted body at station z.
float bodyBottom(const std::vector<Section>& s, float z) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (z <= s[i].z && z >= s[i + 1].z) {
            float t = (s[i].z - z) / (s[i].z - s[i + 1].z);
            float y0 = s[i].cy - s[i].halfH, y1 = s[i + 1].cy - s[i + 1].halfH;
            return y0 + (y1 - y0) * t;
        }
    return s.empty() ? 0 : s.back().cy;
}

// Loft along z, then carried so that +z becomes +y (the thrust axis).
void loftAlongY(MeshKit& kit, const std::vector<Section>& sections, int around, UvRect uv) {
    size_t from = kit.vertexCount();
    kit.loft(sections, around, uv);
    kit.transform(from, [](Vec3 p) { return Vec3{p.x, p.z, -p.y}; }, [](Vec3 n) { return Vec3{n.x, n.z, -n.y}; });
}

void gearStruts(MeshKit& kit, const Design& d) {
    kit.material("", kMetal, 50, {0.8f, 0.8f, 0.8f, 1});
    for (const PartDesign& w : d.parts) {
        if (w.shape != Shape::Wheel) continue;
        Vec3 o = w.offset;
        float inner = w.width * 0.5f + 0.004f;
        float bottom = bodyBottom(d.fuselage, o.z) + 0.006f;
        if (o.x != 0) {
            float side = o.x > 0 ? 1.0f : -1.0f;
            kit.tube({{side * 0.02f, bottom, o.z + 0.03f}, {o.x - side * inner, o.y, o.z}, {o.x - side * 0.006f, o.y, o.z}},
                     0.003f, 8);
            kit.tube({{side * 0.02f, bottom, o.z - 0.03f}, {o.x - side * inner, o.y + 0.01f, o.z}}, 0.0025f, 8);
        } else {
            float top = o.y + w.radius + 0.008f;
            kit.tube({{0, bottom, o.z + 0.005f}, {0, top, o.z}}, 0.0035f, 8);
            for (float side : {-1.0f, 1.0f})
                kit.tube({{0, top, o.z}, {side * inner, top, o.z}, {side * inner, o.y, o.z}}, 0.0025f, 8);
        }
    }
}

void fuselage(MeshKit& kit, const Design& d) {
    skin(kit, d);
    kit.loft(d.fuselage, 28, kBodyUv);
    glass(kit);
    kit.loft(d.canopy, 20, {});
    gearStruts(kit, d);
    // A wing saddle or a rocket pylon where the design needs one.
    for (const PartDesign& p : d.parts)
        if (p.shape == Shape::Rocket) {
            kit.material("", kDark, 30);
            kit.box({-0.006f, bodyBottom(d.fuselage, p.offset.z) + 0.03f, p.offset.z - 0.03f},
                    {0.006f, p.offset.y - p.radius * 0.6f, p.offset.z + 0.03f}, {});
        }
}

void heliBody(MeshKit& kit, const Design& d) {
    skin(kit, d);
    kit.loft(d.fuselage, 28, kBodyUv);
    kit.loft(d.boom, 16, {0.6f, 0.0f, 1.0f, 0.5f});
    glass(kit);
    kit.loft(d.canopy, 20, {});
    // The engine hump and the mast up to the rotor head.
    skin(kit, d);
    kit.loft({{0.07f, 0, 0.085f, 0.004f, 0.003f, 2},
              {0.04f, 0, 0.09f, 0.035f, 0.03f, 2.4f},
              {-0.08f, 0, 0.085f, 0.03f, 0.028f, 2.4f},
              {-0.12f, 0, 0.07f, 0.004f, 0.003f, 2}},
             16, {0.2f, 0.0f, 0.4f, 0.1f});
    kit.material("", kMetal, 50, {0.8f, 0.8f, 0.8f, 1});
    // The mast leans with the rotor, along its axis down from the head.
    for (const PartDesign& p : d.parts) {
        if (p.shape != Shape::MainRotor) continue;
        const Vec3 axis{0, std::cos(p.inc), std::sin(p.inc)};
        kit.tube({p.offset - axis * 0.15f, p.offset - axis * 0.014f}, 0.005f, 10);
    }
    // The fin at the end of the boom, on the side away from the tail rotor.
    skin(kit, d);
    MeshKit::Panel fin;
    fin.x0 = -0.01f;
    fin.x1 = 0.09f;
    fin.c0 = 0.07f;
    fin.c1 = 0.04f;
    fin.lead = 0.3f;
    fin.thickness = 0.1f;
    fin.camber = 0;
    fin.sweepBack = 0.4f;
    size_t from = kit.vertexCount();
    kit.panel(fin, {0.75f, 0.75f, 1, 1});
    kit.transform(from, [](Vec3 p) { return Vec3{-p.y - 0.012f, p.x + 0.1f, p.z - 0.47f}; },
                  [](Vec3 n) { return Vec3{-n.y, n.x, n.z}; });
}

void wingPanel(MeshKit& kit, const Design& d, const PartDesign& p) {
    skin(kit, d);
    MeshKit::Panel w;
    float half = p.span / 2;
    w.x0 = p.side > 0 ? -half : half;
    w.x1 = -w.x0;
    w.c0 = p.rootChord;
    w.c1 = p.tipChord;
    w.thickness = 0.12f;
    w.camber = 0.025f;
    w.spanPoints = 6;
    kit.panel(w, kWingUv);
}

void tailplane(MeshKit& kit, const Design& d, const PartDesign& p) {
    skin(kit, d);
    for (float side : {-1.0f, 1.0f}) {
        MeshKit::Panel w;
        w.x0 = 0;
        w.x1 = side * p.span / 2;
        w.c0 = p.rootChord;
        w.c1 = p.tipChord;
        w.thickness = 0.08f;
        w.camber = 0;
        w.sweepBack = (p.rootChord - p.tipChord) * 0.5f / std::max(p.span / 2, 0.01f);
        kit.panel(w, {kTailUv.u0, kTailUv.v0, kTailUv.u0 + 0.5f * (kTailUv.u1 - kTailUv.u0), kTailUv.v1});
    }
}

void fin(MeshKit& kit, const Design& d, const PartDesign& p) {
    skin(kit, d);
    MeshKit::Panel w;
    w.x0 = -p.span / 2;
    w.x1 = p.span / 2;
    w.c0 = p.rootChord;
    w.c1 = p.tipChord;
    w.lead = 0.3f;
    w.thickness = 0.09f;
    w.camber = 0;
    w.sweepBack = (p.rootChord - p.tipChord) * 0.8f / std::max(p.span, 0.01f);
    kit.panel(w, {kTailUv.u0 + 0.5f * (kTailUv.u1 - kTailUv.u0), kTailUv.v0, kTailUv.u1, kTailUv.v1});
}

// Blades along x from the hub outwards, twisted so that the leading edge of
// each (towards +z on the +x blade) rises for thrust along +y.
void blades(MeshKit& kit, int count, float hub, float radius, float root, float tip, float pitchInches,
            float diameterInches, float fixedPitchDeg) {
    for (int b = 0; b < count; ++b) {
        MeshKit::Panel w;
        w.x0 = hub;
        w.x1 = radius;
        w.c0 = root;
        w.c1 = tip;
        w.lead = 0.4f;
        w.thickness = 0.1f;
        w.camber = 0.03f;
        w.spanPoints = 8;
        w.chordPoints = 6;
        size_t from = kit.vertexCount();
        kit.panel(w, {});
        float turn = float(b) * 2 * kPi / float(count);
        kit.transform(
            from,
            [&](Vec3 q) {
                float r = std::max(std::fabs(q.x), 0.001f);
                float beta = fixedPitchDeg * kPi / 180;
                if (diameterInches > 0) beta = std::atan(pitchInches / (kPi * diameterInches * r / radius));
                beta = std::min(beta, 1.2f);
                float y = q.y * std::cos(beta) + q.z * std::sin(beta);
                float z = -q.y * std::sin(beta) + q.z * std::cos(beta);
                // Turned round y to its place in the disc.
                return Vec3{q.x * std::cos(turn) + z * std::sin(turn), y, -q.x * std::sin(turn) + z * std::cos(turn)};
            },
            [&](Vec3 n) { return Vec3{n.x * std::cos(turn) + n.z * std::sin(turn), n.y, -n.x * std::sin(turn) + n.z * std::cos(turn)}; });
    }
}

void spinner(MeshKit& kit, const Design& d, float radius, float length) {
    kit.material("", colour(d.livery.trim), 60, {0.8f, 0.8f, 0.8f, 1});
    std::vector<Section> s;
    for (int i = 0; i <= 6; ++i) {
        float t = float(i) / 6;
        float r = radius * std::sqrt(std::max(0.0f, 1 - t * t));
        s.push_back({length * t - 0.006f, 0, 0, std::max(r, 0.0005f), std::max(r, 0.0005f), 2});
    }
    std::reverse(s.begin(), s.end());
    loftAlongY(kit, s, 16, {});
}

void propeller(MeshKit& kit, const Design& d, const PartDesign& p) {
    float radius = p.propDiameter * 0.0127f;
    spinner(kit, d, 0.024f, 0.04f);
    kit.material("", kBlade, 30, {0.3f, 0.3f, 0.3f, 1});
    blades(kit, p.blades, 0.012f, radius, p.rootChord * 1.1f, p.tipChord * 0.8f, p.propPitch, p.propDiameter, 0);
}

void rotorHead(MeshKit& kit, const PartDesign& p, bool main) {
    kit.material("", kMetal, 50, {0.8f, 0.8f, 0.8f, 1});
    float r = main ? 0.012f : 0.006f;
    loftAlongY(kit, {{main ? 0.014f : 0.008f, 0, 0, r * 0.4f, r * 0.4f, 2},
                     {main ? 0.01f : 0.005f, 0, 0, r, r, 2},
                     {main ? -0.012f : -0.005f, 0, 0, r, r, 2},
                     {main ? -0.016f : -0.008f, 0, 0, r * 0.4f, r * 0.4f, 2}},
               12, {});
    kit.material("", kBlade, 30, {0.3f, 0.3f, 0.3f, 1});
    blades(kit, 2, main ? 0.02f : 0.008f, p.span, p.rootChord, p.tipChord, 0, 0, main ? 4.0f : 8.0f);
    if (main) {
        // The flybar across the blades, with its paddles.
        kit.material("", kDark, 30);
        kit.tube({{0, 0.018f, -0.16f}, {0, 0.018f, 0.16f}}, 0.0018f, 6);
        for (float side : {-1.0f, 1.0f}) kit.box({-0.02f, 0.016f, side * 0.16f - 0.02f}, {0.02f, 0.02f, side * 0.16f + 0.02f}, {});
    }
}

void skid(MeshKit& kit, const PartDesign& p) {
    kit.material("", kMetal, 50, {0.8f, 0.8f, 0.8f, 1});
    kit.tube({{0, 0.0f, -0.16f}, {0, 0.0f, 0.12f}, {0, 0.015f, 0.165f}, {0, 0.035f, 0.18f}}, p.radius, 10);
    float in = -float(p.side) * 0.045f;
    for (float z : {-0.07f, 0.08f}) kit.tube({{0, 0.0f, z}, {in * 0.4f, 0.09f, z}, {in, 0.135f, z * 0.8f}}, 0.004f, 8);
}

void motor(MeshKit& kit, const Design& d, const PartDesign& p) {
    kit.material("", kDark, 40, {0.5f, 0.5f, 0.5f, 1});
    float r = p.radius, h = p.width * 0.5f;
    loftAlongY(kit, {{h, 0, 0, r * 0.5f, r * 0.5f, 2}, {h * 0.8f, 0, 0, r, r, 2}, {-h, 0, 0, r, r, 2}, {-h * 1.05f, 0, 0, r * 0.6f, r * 0.6f, 2}},
               14, {});
    if (d.kind == 1 && p.smoke) {
        // The silencer of a piston engine under the cowling.
        kit.material("", kMetal, 50);
        kit.tube({{r * 0.6f, 0, -r}, {r * 0.6f, -h * 1.4f, -r}}, 0.006f, 8);
    }
}

void rocket(MeshKit& kit, const Design& d, const PartDesign& p) {
    float r = p.radius, h = p.width * 0.5f;
    kit.material("", colour(d.livery.accent), 40, {0.6f, 0.6f, 0.6f, 1});
    loftAlongY(kit, {{h, 0, 0, r * 0.2f, r * 0.2f, 2}, {h * 0.7f, 0, 0, r * 0.8f, r * 0.8f, 2}, {h * 0.3f, 0, 0, r, r, 2},
                     {-h * 0.8f, 0, 0, r, r, 2}},
               14, {});
    kit.material("", kMetal, 60, {0.9f, 0.9f, 0.9f, 1});
    loftAlongY(kit, {{-h * 0.8f, 0, 0, r * 0.7f, r * 0.7f, 2}, {-h, 0, 0, r * 0.85f, r * 0.85f, 2}}, 14, {});
}

}  // namespace

MeshArrays partMesh(const Design& d, const PartDesign& p) {
    MeshKit kit;
    switch (p.shape) {
        case Shape::Fuselage: fuselage(kit, d); break;
        case Shape::HeliBody: heliBody(kit, d); break;
        case Shape::Panel: wingPanel(kit, d, p); break;
        case Shape::Tailplane: tailplane(kit, d, p); break;
        case Shape::Fin: fin(kit, d, p); break;
        case Shape::Propeller: propeller(kit, d, p); break;
        case Shape::MainRotor: rotorHead(kit, p, true); break;
        case Shape::TailRotor: rotorHead(kit, p, false); break;
        case Shape::Wheel: kit.wheel(p.radius, p.width, kTyre, colour(d.livery.trim)); break;
        case Shape::Skid: skid(kit, p); break;
        case Shape::Box:
            kit.material("", kDark, 20);
            kit.box(mul(p.half, -1), p.half, {});
            break;
        case Shape::Motor: motor(kit, d, p); break;
        case Shape::Rocket: rocket(kit, d, p); break;
    }
    return kit.finish();
}

MeshArrays discMesh(const Design& d, const PartDesign& p) {
    MeshKit kit;
    float radius = p.shape == Shape::Propeller ? p.propDiameter * 0.0127f : p.span;
    if (p.shape == Shape::Propeller) spinner(kit, d, 0.024f, 0.04f);
    else rotorHead(kit, p, false);
    kit.material("", {0.15f, 0.15f, 0.16f, 0.35f}, 10, {0, 0, 0, 1});
    kit.disc(radius, 0.0f, 40, {});
    return kit.finish();
}

MeshArrays glowMesh(const Design& d) {
    MeshKit kit;
    bool rocketGlow = false;
    for (const PartDesign& p : d.parts) rocketGlow = rocketGlow || p.kind == 4;
    if (!rocketGlow) {
        kit.material("", {0, 0, 0, 0}, 1, {0, 0, 0, 0});
        kit.disc(0.005f, 0, 3, {});
        return kit.finish();
    }
    // A flame along the engine's -y (out of the nozzle), bright at its root.
    kit.material("", {1.0f, 0.55f, 0.12f, 0.55f}, 1, {0, 0, 0, 1}, {1.0f, 0.5f, 0.1f, 1});
    loftAlongY(kit, {{0, 0, 0, 0.013f, 0.013f, 2}, {-0.04f, 0, 0, 0.016f, 0.016f, 2}, {-0.12f, 0, 0, 0.008f, 0.008f, 2},
                     {-0.18f, 0, 0, 0.001f, 0.001f, 2}},
               12, {});
    kit.material("", {1.0f, 0.95f, 0.7f, 0.8f}, 1, {0, 0, 0, 1}, {1.0f, 0.9f, 0.6f, 1});
    loftAlongY(kit, {{0.002f, 0, 0, 0.007f, 0.007f, 2}, {-0.05f, 0, 0, 0.006f, 0.006f, 2}, {-0.08f, 0, 0, 0.001f, 0.001f, 2}},
               10, {});
    return kit.finish();
}

std::string fuselageShapeText(const Design& d) {
    if (d.kind == 3 || d.fuselage.empty()) return {};
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const std::vector<Section>* list : {&d.fuselage, &d.canopy})
        for (const Section& s : *list) {
            lo = {std::min(lo.x, s.cx - s.halfW), std::min(lo.y, s.cy - s.halfH), std::min(lo.z, s.z)};
            hi = {std::max(hi.x, s.cx + s.halfW), std::max(hi.y, s.cy + s.halfH), std::max(hi.z, s.z)};
        }
    GenericShape box;
    box.buildFromBounds(ShapeBounds::fromBox(lo, hi));
    const CollisionShape* shapes[] = {&box};
    return shapeFileText(shapes);
}

}  // namespace aircraftgen
