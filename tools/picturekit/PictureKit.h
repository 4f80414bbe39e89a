#pragma once
// Painting of the game's sample pictures: the dusk landscape behind the
// screens, dark glass panels with a pale blue outline, frames, and words set
// in the game's free fonts. Everything is deterministic, so the generated
// files are the same on every build.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/Image.h"

namespace picturekit {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t);
// An A8R8G8B8 word from an alpha and a colour, each 0..1.
uint32_t argb(float alpha, Rgb colour);
float smooth(float edge0, float edge1, float x);
// Signed distance to a rounded rectangle centred at (cx, cy), negative inside.
float roundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
// Coverage of a pixel by a shape given as a signed distance.
float cover(float distance);
// Coverage of pixel (px, py) by an even-odd polygon, 4 x 4 samples.
float polygonCover(const std::vector<std::pair<float, float>>& polygon, int px, int py);
// Deterministic value noise.
float hash(int x);
float ridge(float x, int seed);

// The palette every picture shares.
extern const Rgb kZenith, kHorizon, kMidSky, kFarHills, kNearHills, kOutline, kText, kTextDim, kGold, kSilver,
    kBronze, kPanelTop, kPanelBottom;

// The dusk sky over dark hills; `dim` (0..1) darkens it towards night.
Image landscape(int width, int height, float dim);

// Blends `colour` at `alpha` over the pixel.
void blend(Image& image, int x, int y, Rgb colour, float alpha);

// A dark glass panel with a pale blue outline, top-left (x, y), `opacity` for
// the fill.
void panel(Image& image, float x, float y, float width, float height, float radius, float opacity = 0.78f);
// An outline only, `thickness` pixels wide.
void frame(Image& image, float x, float y, float width, float height, float radius, float thickness,
           Rgb colour = kOutline);
// A filled rounded rectangle in one colour.
void fillRounded(Image& image, float x, float y, float width, float height, float radius, Rgb colour,
                 float alpha = 1.0f);
// A soft dark band across the whole width, for a title strip.
void band(Image& image, float y, float height, float opacity);

// Anti-aliased strokes and fills in one colour.
void disc(Image& image, float cx, float cy, float radius, Rgb colour, float alpha = 1.0f);
void ring(Image& image, float cx, float cy, float radius, float thickness, Rgb colour, float alpha = 1.0f);
void line(Image& image, float x0, float y0, float x1, float y1, float thickness, Rgb colour, float alpha = 1.0f);
void polygon(Image& image, const std::vector<std::pair<float, float>>& points, Rgb colour, float alpha = 1.0f);

enum class Align { Left, Centre, Right };

// Words set in one of the game's faces ("Verdana" and the like are matched
// to the installed free face). Text is Windows-1252 / ASCII.
class Lettering {
public:
    // False when no usable face is installed.
    bool open(const std::string& faceName = "Verdana", bool bold = true);
    int width(const std::string& text, int pixelHeight) const;
    // Paints `text` with its baseline at `baseline`; `x` is the left edge,
    // centre or right edge by `align`. A soft dark shadow keeps it legible
    // over the landscape.
    void paint(Image& image, const std::string& text, float x, float baseline, int pixelHeight, Rgb colour,
               Align align = Align::Left, bool shadow = true) const;
    // Centres `text` vertically and horizontally in a box.
    void paintInBox(Image& image, const std::string& text, float x, float y, float width, float height,
                    int pixelHeight, Rgb colour) const;
    ~Lettering();
    Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes the image in the form the file name's extension names (.jpg, .png,
// .bmp, .tga); false with a message on stderr when it cannot.
bool writePicture(const std::string& path, const Image& image, int jpegQuality = 90);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool makeFolder(const std::string& path);

}  // namespace picturekit
