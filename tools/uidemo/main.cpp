// A screen of every element with the generated fonts, driven by the mouse
// and keyboard (Escape ends it), or with --tour by a scripted tour of mouse
// moves, clicks and typing in fixed 16 ms frames, so every run is the same:
//   uidemo [--tour] [--frames N] [--screenshot file.tga] [--program-folder dir]
// Without --frames it runs until the window is closed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/input/InputManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/DialGauge.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/RadioGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"
#include "platform/image/Image.h"
#include "platform/shell/MessageSource.h"
#include "platform/window/Window.h"
#include "tools/fontgen/BitmapFontGen.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kFrameMs = 16;

// The tour: where the mouse is and what is pressed in each frame.
class Tour : public ElementInput {
public:
    void setFrame(int frame) {
        previousDown_ = down_;
        typed_.clear();
        shift_ = false;
        const float t = static_cast<float>(frame);
        auto at = [&](float fx, float fy) {
            x_ = static_cast<int32_t>(fx * kWidth);
            y_ = static_cast<int32_t>(fy * kHeight);
        };
        auto lerp = [](float a, float b, float s) { return a + (b - a) * std::fmin(1.0f, std::fmax(0.0f, s)); };
        down_ = false;
        if (frame < 40) {
            at(lerp(0.05f, 0.3f, t / 40), 0.33f);  // across the buttons
        } else if (frame < 60) {
            at(0.06f, 0.47f);  // the check box
            down_ = frame == 45;
        } else if (frame < 100) {
            const int member = (frame - 60) / 14;
            at(0.06f, 0.57f + 0.07f * member);  // each radio member in turn
            down_ = (frame - 60) % 14 == 5;
        } else if (frame < 170) {
            at(0.55f, 0.23f);  // the text box, then typing
            down_ = frame == 102;
            static const int keys[] = {25, 23, 38, 24, 20, 57, 8, 14, 9};  // "pilot 7", backspace, 8
            const int k = (frame - 110) / 6;
            if (frame >= 110 && (frame - 110) % 6 == 0 && k < int(sizeof keys / sizeof *keys)) {
                typed_.insert(keys[k]);
                shift_ = k == 0;
            }
        } else if (frame < 260) {
            at(lerp(0.45f, 0.9f, (t - 180) / 70), 0.87f);  // drag the slider
            down_ = frame >= 175 && frame < 255;
        } else if (frame < 330) {
            at(0.96f, lerp(0.75f, 0.25f, (t - 270) / 50));  // drag the vertical slider
            down_ = frame >= 265 && frame < 325;
        } else {
            at(0.7f, 0.5f);
        }
    }

    int32_t mouseX() const override { return x_; }
    int32_t mouseY() const override { return y_; }
    bool wasMouseButtonPressed(int b) const override { return b == 0 && down_ && !previousDown_; }
    bool wasMouseButtonReleased(int b) const override { return b == 0 && !down_ && previousDown_; }
    bool isKeyDown(int scanCode) const override { return shift_ && scanCode == 42; }
    bool wasKeyPressedOrRepeated(int scanCode) const override { return typed_.count(scanCode) > 0; }

private:
    int32_t x_ = 0, y_ = 0;
    bool down_ = false, previousDown_ = false, shift_ = false;
    std::set<int> typed_;
};

std::unique_ptr<Texture> makeTexture(GfxDevice* device, int w, int h, uint32_t (*shade)(int x, int y, int w, int h)) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, shade(x, y, w, h));
    Texture* t = nullptr;
    if (failed(createTextureFromImage(device, image, GFXFMT_A8R8G8B8, 1, &t))) return nullptr;
    return std::unique_ptr<Texture>(t);
}

uint32_t buttonShade(int, int y, int, int h) {
    const uint32_t v = static_cast<uint32_t>(200 - 120 * y / h);
    return makeArgb(0xFF, v / 2, v * 3 / 4, v);
}
uint32_t boxOffShade(int x, int y, int w, int h) {
    const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
    return edge ? 0xFFC0C0C0 : 0xFF303030;
}
uint32_t boxOnShade(int x, int y, int w, int h) {
    const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
    const bool mark = std::abs(x - y) < 2 || std::abs(x + y - w + 1) < 2;
    return edge ? 0xFFC0C0C0 : mark ? 0xFFFFFFFF : 0xFF306030;
}
uint32_t trackShade(int, int y, int, int h) { return y > h / 3 && y < 2 * h / 3 ? 0xFF909090 : 0x00000000; }
uint32_t columnShade(int x, int, int w, int) { return x > w / 3 && x < 2 * w / 3 ? 0xFF909090 : 0x00000000; }
uint32_t markerShade(int x, int y, int w, int h) {
    const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
    return dx * dx + dy * dy < 0.2f ? 0xFFFFC040 : 0x00000000;
}
uint32_t faceShade(int x, int y, int w, int h) {
    const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.5f) return 0;
    return r > 0.46f ? 0xFFE0E0E0 : 0xFF202830;
}
uint32_t needleShade(int x, int y, int w, int h) {
    // A needle pointing up from the centre; rotation turns it clockwise.
    return std::abs(x - w / 2) <= 1 && y > h / 10 && y <= h / 2 ? 0xFFFF4040 : 0x00000000;
}

bool writeScreenshot(const std::string& path, const std::vector<uint32_t>& pixels) {
    FontImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.bgra.resize(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        image.bgra[i * 4 + 0] = uint8_t(pixels[i]);
        image.bgra[i * 4 + 1] = uint8_t(pixels[i] >> 8);
        image.bgra[i * 4 + 2] = uint8_t(pixels[i] >> 16);
        image.bgra[i * 4 + 3] = 0xFF;
    }
    return writeTga(path, image);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = -1;
    bool scripted = false;
    std::string screenshot;
    std::string programFolder = SD_DIST_DIR;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tour")) scripted = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--program-folder") && i + 1 < argc) programFolder = argv[++i];
        else {
            std::fprintf(stderr, "usage: uidemo [--tour] [--frames N] [--screenshot file.tga] [--program-folder dir]\n");
            return 2;
        }
    }

    WindowDesc desc;
    desc.title = "Screen elements";
    desc.width = kWidth;
    desc.height = kHeight;
    desc.resizable = false;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "uidemo: no window: %s\n", error.c_str());
        return 1;
    }
    auto gd = std::make_unique<GraphicsDevice>(window.get());
    if (failed(gd->createDirect3D()) || failed(gd->createDevice(false, 0, 0, false))) {
        std::fprintf(stderr, "uidemo: no graphics device\n");
        return 1;
    }
    if (loadBitmapFonts(gd.get(), programFolder) != 3) {
        std::fprintf(stderr, "uidemo: the bitmap fonts are missing from %s/fonts\n", programFolder.c_str());
        return 1;
    }
    GfxDevice* device = gd->getD3DDevice();
    auto buttonTex = makeTexture(device, 64, 32, buttonShade);
    auto boxOff = makeTexture(device, 16, 16, boxOffShade);
    auto boxOn = makeTexture(device, 16, 16, boxOnShade);
    auto track = makeTexture(device, 64, 16, trackShade);
    auto column = makeTexture(device, 16, 64, columnShade);
    auto marker = makeTexture(device, 32, 32, markerShade);
    auto face = makeTexture(device, 64, 64, faceShade);
    auto needle = makeTexture(device, 64, 64, needleShade);

    MessageSource messages(*window);
    InputManager manager;
    if (!scripted && (failed(manager.createInputSystem()) || failed(manager.createKeyboard()) ||
                      failed(manager.createMouse(true, false)))) {
        std::fprintf(stderr, "uidemo: no keyboard or mouse; try --tour\n");
        return 1;
    }
    InputManagerInput live(manager);
    Tour script;
    ElementInput* input = scripted ? static_cast<ElementInput*>(&script) : &live;
    GraphicsDevice* g = gd.get();
    Label title("Screen elements", 0.04f, 0.02f, 0.6f, 0.08f, g, input);
    title.setTextAlignment(1, 0);
    title.setTextScale(2.0f);
    title.setTextColours(0xFFFFFFFF, 0xFF000000);
    TypewriterLabel intro("Every element, drawn with the generated fonts.", 0.04f, 0.1f, 0.9f, 0.06f, g, input);
    intro.setTextAlignment(1, 0);
    intro.setTiming(300, 40);

    Button ok("OK", 0.04f, 0.3f, 0.12f, 0.06f, g, buttonTex.get(), input);
    Button back("Back", 0.18f, 0.3f, 0.12f, 0.06f, g, buttonTex.get(), input);
    CheckBox music("Music", 0.04f, 0.45f, 0.03f, 0.04f, g, boxOff.get(), boxOn.get(), input);
    std::vector<std::unique_ptr<CheckBox>> members;
    RadioGroup detail;
    const char* levels[] = {"Low", "Medium", "High"};
    for (int i = 0; i < 3; ++i) {
        members.push_back(std::make_unique<CheckBox>(levels[i], 0.04f, 0.55f + 0.07f * i, 0.03f, 0.04f, g,
                                                     boxOff.get(), boxOn.get(), input));
        detail.add(members.back().get());
    }
    detail.select(1);

    TextBox name(0.4f, 0.2f, 0.35f, 0.05f, g, input);
    name.groups.space = true;
    Label nameCaption("Pilot:", 0.4f, 0.15f, 0.2f, 0.05f, g, input);
    nameCaption.setTextAlignment(1, 0);

    CellGrid table(3, 3, g);
    table.setOrigin(0.4f, 0.3f);
    table.setCellSize(0.1f, 0.05f);
    table.setCellGaps(0.01f, 0.005f);
    table.setColumnWidth(0.16f, 1);
    table.layout();
    table.setInput(input);
    const char* cells[3][3] = {{"1st", "Skimmer", "01:23"}, {"2nd", "Glider", "01:31"}, {"3rd", "Dart", "01:40"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table.cell(r, c)->setText(cells[r][c]);

    ImageSlider volume(0.45f, 0.85f, 0.45f, 0.04f, g, input, marker.get(), track.get());
    volume.setRange(0, 100);
    volume.setValue(20);
    ImageSlider pitch(0.94f, 0.2f, 0.04f, 0.6f, g, input, marker.get(), column.get());
    DialGauge speed(0.62f, 0.5f, 0.2f, 0.2667f, g, face.get(), needle.get());
    speed.setAngleRange(-135, 135);
    speed.setValueRange(0, 240);
    Label speedText("0", 0.62f, 0.77f, 0.2f, 0.05f, g, input);
    speedText.setTextColours(0xFFFFFF80, 0xFF000000);

    Label time("00:00", 0.4f, 0.5f, 0.2f, 0.08f, g, input);
    time.setFont(kFontSlotTime);
    time.setTextAlignment(1, 0);
    time.setTextColours(0xFFFFFF00, 0xFF000000);
    Label place("1st", 0.4f, 0.6f, 0.1f, 0.08f, g, input);
    place.setFont(kFontSlotPosition);
    place.setTextAlignment(1, 0);

    std::vector<uint32_t> lastFrame;
    const int tourLength = 360;
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        WindowMessage message;
        bool quit = false;
        for (int wait = scripted ? 0 : kFrameMs; messages.take(message, wait); wait = 0) {
            const WindowMessageKind k = message.kind;
            quit = quit || k == WindowMessageKind::Close || k == WindowMessageKind::Quit || k == WindowMessageKind::Destroy;
            if (k == WindowMessageKind::MouseMove) manager.setMousePosition(message.a, message.b);
        }
        if (scripted) {
            script.setFrame(frame % tourLength);
        } else {
            manager.pollKeyboard(kFrameMs);
            manager.pollMouse(kFrameMs);
            quit = quit || manager.wasKeyPressed(1);  // Escape
        }
        if (quit) break;

        intro.update(kFrameMs);
        music.update(kFrameMs);
        detail.update(kFrameMs);
        name.update(kFrameMs);
        volume.update(kFrameMs);
        pitch.update(kFrameMs);
        speed.setValue(volume.getValue() * 2.4f);
        char text[32];
        std::snprintf(text, sizeof text, "%d km/h", static_cast<int>(volume.getValue() * 2.4f));
        speedText.setText(text);
        const int seconds = frame * kFrameMs / 1000;
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
        time.setText(text);
        std::snprintf(text, sizeof text, "%d%s", 1 + pitch.getValue() / 34,
                      pitch.getValue() / 34 == 0 ? "st" : pitch.getValue() / 34 == 1 ? "nd" : "rd");
        place.setText(text);

        gd->clearTargetAndZBuffer(0xFF182838, 1.0f);
        title.draw(g, 0xFFFFFFFF);
        intro.draw(g, 0xFFFFFFFF);
        ok.draw(g, ok.isMouseOver() ? 0xFF00FF00 : 0xFFFFFFFF);
        back.draw(g, back.isMouseOver() ? 0xFF00FF00 : 0xFFFFFFFF);
        music.draw(g, music.isMouseOver() ? 0xFF00FF00 : 0xFFFFFFFF);
        detail.draw(g, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF606060, 0xFF808080);
        nameCaption.draw(g, 0xFFFFFFFF);
        name.draw(g, 0xFFFFFFFF);
        table.draw();
        volume.draw(g, 0xFFFFFFFF);
        pitch.draw(g, 0xFFFFFFFF);
        speed.draw(g, 0xFFFFFFFF);
        speedText.draw(g, 0xFFFFFFFF);
        time.draw(g, 0xFFFFFFFF);
        place.draw(g, 0xFFFFFFFF);
        device->beginScene();
        std::snprintf(text, sizeof text, "Frame %d", frame);
        gd->drawText(text, 5, kHeight - 20, 0xFF00FF00);
        device->endScene();
        if (!screenshot.empty() && frames >= 0 && frame == frames - 1) lastFrame = device->readRenderTarget();
        gd->present();
    }
    if (!screenshot.empty() && !lastFrame.empty() && !writeScreenshot(screenshot, lastFrame)) {
        std::fprintf(stderr, "uidemo: cannot write %s\n", screenshot.c_str());
        return 1;
    }
    return 0;
}
