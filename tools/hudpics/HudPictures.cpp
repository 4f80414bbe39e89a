// hudpics: paints the head-up display's pictures and the trophy cup into the
// program folder's "pics", then loads every file back through the game's own
// readers.
//
//   hudpics <program folder>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "platform/mesh/XFile.h"
#include "tools/picturekit/PictureKit.h"

namespace pk = picturekit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr pk::Rgb kWhite{1, 1, 1};
constexpr pk::Rgb kBlack{0, 0, 0};

Image clear(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, 0x00ffffffu);
    return image;
}

Image solid(int w, int h, uint32_t colour) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, colour);
    return image;
}

// A white line with soft ends and a gap in the middle, for the horizon bar.
Image horizonBar() {
    Image image = clear(256, 8);
    pk::line(image, 4, 4, 104, 4, 3, kWhite);
    pk::line(image, 152, 4, 252, 4, 3, kWhite);
    pk::line(image, 104, 4, 112, 7, 2, kWhite);
    pk::line(image, 152, 4, 144, 7, 2, kWhite);
    return image;
}

// The pitch ladder: row v = pitch / 360 + 0.5 shows that pitch, a mark every
// 10 degrees and a number every 30. As narrow as the element draws it, so the
// marks are not filtered away.
Image pitchTape(const pk::Lettering& letters, bool haveLetters) {
    const int w = 32, h = 1024;
    Image image = clear(w, h);
    for (int pitch = -180; pitch <= 180; pitch += 10) {
        float y = (static_cast<float>(pitch) / 360 + 0.5f) * h;
        bool major = pitch % 30 == 0;
        pk::line(image, 1, y, major ? 13 : 7, y, pitch == 0 ? 3.0f : 2.0f, kWhite);
        if (major && haveLetters && pitch > -180 && pitch < 180)
            letters.paint(image, std::to_string(std::abs(pitch)), 14, y + 4, 11, kWhite, pk::Align::Left, false);
    }
    return image;
}

Image gunTarget() {
    Image image = clear(64, 64);
    pk::ring(image, 32, 32, 14, 2, kWhite);
    pk::line(image, 32, 4, 32, 18, 2, kWhite);
    pk::line(image, 32, 46, 32, 60, 2, kWhite);
    pk::line(image, 4, 32, 18, 32, 2, kWhite);
    pk::line(image, 46, 32, 60, 32, 2, kWhite);
    return image;
}

// The speedometer face: 0..240 on the needle's arc, -157.5 to 157.5 degrees
// clockwise from straight up.
Image speedometer(const pk::Lettering& letters, bool haveLetters) {
    const float c = 128, r = 120;
    Image image = clear(256, 256);
    pk::disc(image, c, c, r, pk::Rgb{0.05f, 0.06f, 0.08f}, 0.7f);
    pk::ring(image, c, c, r, 3, kWhite);
    for (int v = 0; v <= 240; v += 10) {
        float a = (-157.5f + static_cast<float>(v) / 240 * 315) * kPi / 180;
        float sx = std::sin(a), sy = -std::cos(a);
        bool major = v % 40 == 0;
        float inner = major ? r - 22 : r - 12;
        pk::line(image, c + sx * inner, c + sy * inner, c + sx * (r - 4), c + sy * (r - 4), major ? 3.0f : 1.5f,
                 kWhite);
        if (major && haveLetters)
            letters.paint(image, std::to_string(v), c + sx * (r - 42), c + sy * (r - 42) + 7, 18, kWhite,
                          pk::Align::Centre, false);
    }
    if (haveLetters) letters.paint(image, "km/h", c, c + 60, 16, kWhite, pk::Align::Centre, false);
    return image;
}

// The needle points straight up from the centre; the gauge turns it.
Image needle() {
    Image image = clear(256, 256);
    pk::polygon(image, {{124, 128}, {128, 18}, {132, 128}}, pk::Rgb{1, 0.25f, 0.1f});
    pk::disc(image, 128, 128, 9, kWhite);
    return image;
}

// Points up: towards the next checkpoint when not turned.
Image checkArrow() {
    Image image = clear(64, 64);
    pk::polygon(image, {{32, 4}, {58, 34}, {42, 34}, {42, 60}, {22, 60}, {22, 34}, {6, 34}}, kWhite);
    return image;
}

Image blip() {
    Image image = clear(16, 16);
    pk::disc(image, 8, 8, 6.5f, kWhite);
    return image;
}

// A metal with a bright streak; the cup's texture by place.
Image metal(pk::Rgb base, pk::Rgb shine) {
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float u = static_cast<float>(x) / 127;
            float streak = std::exp(-std::pow((u - 0.35f) * 7, 2.0f)) + 0.4f * std::exp(-std::pow((u - 0.8f) * 9, 2.0f));
            float shade = 0.65f + 0.35f * std::sin(static_cast<float>(y) * 0.05f);
            image.setPixel(x, y, pk::argb(1, pk::mix(pk::mix(kBlack, base, shade), shine, std::fmin(1.0f, streak))));
        }
    return image;
}

// Sky over a dark ground, for the cup's reflection.
Image environment() {
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float t = static_cast<float>(y) / 127;
            pk::Rgb sky = pk::mix(pk::Rgb{0.95f, 0.97f, 1}, pk::Rgb{0.45f, 0.6f, 0.85f}, t * 2);
            pk::Rgb ground = pk::mix(pk::Rgb{0.35f, 0.3f, 0.25f}, pk::Rgb{0.1f, 0.1f, 0.1f}, (t - 0.5f) * 2);
            image.setPixel(x, y, pk::argb(1, t < 0.5f ? sky : ground));
        }
    return image;
}

// A turned cup: a profile of (radius, height) turned about y, with handles
// left out; texture u runs round, v down the profile.
MeshArrays cup() {
    const std::vector<std::pair<float, float>> profile = {
        {0.00f, 0.00f}, {0.30f, 0.00f}, {0.30f, 0.05f}, {0.10f, 0.10f}, {0.06f, 0.30f},
        {0.10f, 0.45f}, {0.32f, 0.60f}, {0.40f, 0.85f}, {0.42f, 1.00f}, {0.38f, 1.00f},
        {0.36f, 0.85f}, {0.28f, 0.64f}, {0.00f, 0.58f}};
    const int segments = 32;
    MeshArrays mesh;
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // The profile's slope gives the normal in the turning plane.
        int a = r > 0 ? r - 1 : r, b = r + 1 < rows ? r + 1 : r;
        float dr = profile[b].first - profile[a].first, dh = profile[b].second - profile[a].second;
        float len = std::sqrt(dr * dr + dh * dh);
        float nr = len > 0 ? dh / len : 0, ny = len > 0 ? -dr / len : 1;
        for (int s = 0; s <= segments; ++s) {
            float t = static_cast<float>(s) / segments * 2 * kPi;
            MeshVertex v;
            v.x = profile[r].first * std::cos(t);
            v.z = profile[r].first * std::sin(t);
            v.y = profile[r].second - 0.5f;
            v.nx = nr * std::cos(t);
            v.nz = nr * std::sin(t);
            v.ny = ny;
            v.u = static_cast<float>(s) / segments;
            v.v = static_cast<float>(r) / static_cast<float>(rows - 1);
            mesh.vertices.push_back(v);
        }
    }
    const int ring = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            auto i0 = static_cast<uint16_t>(r * ring + s), i1 = static_cast<uint16_t>(i0 + 1);
            auto j0 = static_cast<uint16_t>(i0 + ring), j1 = static_cast<uint16_t>(j0 + 1);
            for (uint16_t i : {i0, j0, i1, i1, j0, j1}) mesh.indices.push_back(i);
            mesh.attributes.push_back(0);
            mesh.attributes.push_back(0);
        }
    MeshMaterial m;
    m.material.diffuse = ColorF{1, 1, 1, 1};
    m.material.specular = ColorF{1, 1, 1, 1};
    m.material.power = 20;
    m.textureFileName = "cupgold.jpg";
    mesh.materials.push_back(m);
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hudpics <program folder>\n");
        return 2;
    }
    const std::string pics = std::string(argv[1]) + "/pics";
    if (!pk::makeFolder(pics)) return 1;
    pk::Lettering letters;
    const bool haveLetters = letters.open("Verdana", true);
    if (!haveLetters) std::fprintf(stderr, "hudpics: no face installed; the dials carry no numbers\n");

    struct Picture {
        const char* name;
        Image image;
    };
    std::vector<Picture> pictures;
    pictures.push_back({"red.tga", solid(16, 16, 0xffff0000u)});
    pictures.push_back({"hBar.tga", horizonBar()});
    pictures.push_back({"tape.tga", pitchTape(letters, haveLetters)});
    pictures.push_back({"target.tga", gunTarget()});
    pictures.push_back({"speedo.tga", speedometer(letters, haveLetters)});
    pictures.push_back({"needle.tga", needle()});
    pictures.push_back({"checkArrow.tga", checkArrow()});
    pictures.push_back({"blip.tga", blip()});
    pictures.push_back({"cupgold.jpg", metal(pk::Rgb{0.85f, 0.65f, 0.15f}, pk::Rgb{1, 0.95f, 0.7f})});
    pictures.push_back({"cupsilver.jpg", metal(pk::Rgb{0.7f, 0.72f, 0.75f}, pk::Rgb{1, 1, 1})});
    pictures.push_back({"cupbronze.jpg", metal(pk::Rgb{0.6f, 0.35f, 0.15f}, pk::Rgb{0.95f, 0.75f, 0.55f})});
    pictures.push_back({"envmap.jpg", environment()});
    for (const Picture& p : pictures)
        if (!pk::writePicture(pics + "/" + p.name, p.image)) return 1;
    std::string error;
    if (failed(saveXFile(pics + "/cup.x", cup(), error))) {
        std::fprintf(stderr, "hudpics: %s\n", error.c_str());
        return 1;
    }

    // Every file back through the game's readers, at the size written.
    int bad = 0;
    for (const Picture& p : pictures) {
        Image back;
        if (failed(loadImageFile(pics + "/" + p.name, back)) || back.width != p.image.width ||
            back.height != p.image.height) {
            std::fprintf(stderr, "hudpics: %s does not read back\n", p.name);
            ++bad;
        }
    }
    MeshArrays cupBack;
    if (failed(loadXFile(pics + "/cup.x", cupBack, error)) || cupBack.faceCount() == 0) {
        std::fprintf(stderr, "hudpics: cup.x does not read back: %s\n", error.c_str());
        ++bad;
    }
    return bad == 0 ? 0 : 1;
}
