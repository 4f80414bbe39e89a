#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/DialGauge.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/RadioGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"
#include "tests/ui_gpu/UiFixture.h"

using Elements = UiFixture;

namespace {

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }

}  // namespace

TEST_F(Elements, PlacementHoverAndClick) {
    ScreenElement e(0.25f, 0.5f, 0.5f, 0.1f, gd.get(), nullptr, &input);
    const ScreenVertex* v = e.getVertices();
    EXPECT_FLOAT_EQ(v[0].x, 200);
    EXPECT_FLOAT_EQ(v[0].y, 300);
    EXPECT_FLOAT_EQ(v[2].x, 600);
    EXPECT_FLOAT_EQ(v[2].y, 360);
    EXPECT_FLOAT_EQ(v[1].u, 1);
    EXPECT_FLOAT_EQ(v[3].v, 1);
    EXPECT_FLOAT_EQ(v[0].z, 1);

    input.moveTo(600, 360);
    EXPECT_TRUE(e.isMouseOver());
    input.moveTo(601, 360);
    EXPECT_FALSE(e.isMouseOver());
    input.moveTo(400, 330);
    EXPECT_FALSE(e.wasClicked());
    input.pressed = true;
    EXPECT_TRUE(e.wasClicked());
    e.setEnabled(false);
    EXPECT_FALSE(e.isMouseOver());
    EXPECT_FALSE(e.wasClicked());
    ScreenElement deaf(0.25f, 0.5f, 0.5f, 0.1f, gd.get(), nullptr, nullptr);
    EXPECT_FALSE(deaf.isMouseOver());
    EXPECT_FALSE(deaf.wasClicked());
}

TEST_F(Elements, HalfTexelCoordinatesExtentAndRotation) {
    auto tex = solidTexture(64, 32, 0xFFFFFFFF);
    ScreenElement e(0.25f, 0.5f, 0.5f, 0.1f, gd.get(), tex.get(), &input);
    const ScreenVertex* v = e.getVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.5f / 64);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f / 32);
    EXPECT_FLOAT_EQ(v[2].u, 1 - 0.5f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 1 - 0.5f / 32);
    e.setTextureExtent(0.5f, 1);
    EXPECT_FLOAT_EQ(v[1].u, 0.5f - 0.5f / 64);
    EXPECT_FLOAT_EQ(e.getRotatedVertices()[1].u, 1 - 0.5f / 64);  // kept from construction

    // A quarter turn about the centre: 400 x 60 becomes 60 x 400.
    e.rotate(float(M_PI / 2));
    ASSERT_TRUE(e.isRotated());
    const ScreenVertex* r = e.getRotatedVertices();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, r[i].x), maxX = std::max(maxX, r[i].x);
        minY = std::min(minY, r[i].y), maxY = std::max(maxY, r[i].y);
    }
    EXPECT_NEAR(maxX - minX, 60, 1e-3);
    EXPECT_NEAR(maxY - minY, 400, 1e-3);
    // Moving afterwards leaves the turned corners where they were.
    e.setPosition(0, 0);
    EXPECT_NEAR(e.getRotatedVertices()[0].x, r[0].x, 1e-6);

    ScreenElement plain(0.25f, 0.5f, 0.5f, 0.1f, gd.get(), nullptr, &input);
    plain.rotate(1.0f);
    EXPECT_FALSE(plain.isRotated());
}

TEST_F(Elements, TextIsLaidOutOncePerChange) {
    installTestFont();
    Label label("abc", 0.25f, 0.5f, 0.5f, 0.1f, gd.get(), &input);
    // 30 x 20 pixels centred in 400 x 60 from (200, 300).
    EXPECT_EQ(label.getTextX(), 200 + 185);
    EXPECT_EQ(label.getTextY(), 300 + 20);
    EXPECT_EQ(label.getTextTriangleCount(), 6);
    const int builds = label.getLayoutCount();
    label.setText("abc");
    EXPECT_EQ(label.getLayoutCount(), builds);
    label.setText("aBc");
    EXPECT_EQ(label.getLayoutCount(), builds + 1);
    label.setText("a b");
    EXPECT_EQ(label.getTextTriangleCount(), 4);  // the space draws nothing
    label.setTextAlignment(2, 2);
    EXPECT_EQ(label.getTextX(), 600 - 26);
    EXPECT_EQ(label.getTextY(), 360 - 20);

    // A 100-pixel text in a 50-pixel element starts 25 pixels to its left.
    Label wide("abcdefghij", 0.25f, 0.5f, 50.0f / 800, 0.1f, gd.get(), &input);
    EXPECT_EQ(wide.getTextX(), 200 - 25);

    label.setTextScale(2);
    EXPECT_FLOAT_EQ(label.getTextScale(), 2);
    EXPECT_EQ(label.getTextX(), 600 - 52);
    EXPECT_EQ(std::string(label.getText()), "a b");
}

TEST_F(Elements, EmptyFontSlotsChangeNothing) {
    Label label("abc", 0.25f, 0.5f, 0.5f, 0.1f, gd.get(), &input);
    label.setTextScale(3);
    EXPECT_FLOAT_EQ(label.getTextScale(), 1);
    label.setFont(5);
    EXPECT_EQ(label.getFontSlot(), 0);
    // Texts with bytes above 127 and without glyphs lay out without harm.
    label.setText("caf\xE9 \xFF\x80");
    EXPECT_GE(label.getLayoutCount(), 1);
}

TEST_F(Elements, TypewriterShowsOneCharacterEvery50Ms) {
    installTestFont();
    TypewriterLabel t("Hello", 0.1f, 0.1f, 0.5f, 0.1f, gd.get(), &input);
    EXPECT_EQ(t.getText(), nullptr);
    t.update(100);
    t.update(49);
    EXPECT_EQ(t.getShownCount(), 0);
    t.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(t.getText(), nullptr);
    t.update(1);
    EXPECT_EQ(t.getShownCount(), 1);
    t.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(std::string(t.getText()), "H");
    t.update(199);
    EXPECT_EQ(t.getShownCount(), 4);
    t.update(1);
    EXPECT_EQ(t.getShownCount(), 5);
    t.update(1000);
    EXPECT_EQ(t.getShownCount(), 5);
    t.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(std::string(t.getText()), "Hello");
    t.setTiming(0, 10);  // restarts the clock; what is shown stays
    EXPECT_EQ(t.getShownCount(), 5);
}

TEST_F(Elements, LabelTextAndShadowKeepTheirColours) {
    installTestFont();
    struct Case {
        uint32_t text, shadow;
    };
    // Ink covers x 1..9 and y 4..16 from the text origin; the shadow lies 2
    // pixels right and down, so (5, 9) is text over shadow and (10, 12)
    // shadow alone.
    const Case cases[] = {{0xFF00FF00, 0}, {0xFF00FF00, 0xFF000000}, {0xFFFF0000, 0xFF202020},
                          {0xFF4080C0, 0xFF000000}};
    // A white picture drawn first, as a screen's background is.
    auto white = solidTexture(8, 8, 0xFFFFFFFF);
    ScreenElement picture(0.0f, 0.0f, 0.1f, 0.1f, gd.get(), white.get(), &input);
    for (const Case& c : cases) {
        Label label("H", 0.25f, 0.5f, 0.5f, 0.1f, gd.get(), &input);
        label.setTextColours(c.text, c.shadow);
        gd->clearTargetAndZBuffer(0xFF808080, 1.0f);
        picture.draw(gd.get(), 0xFFFFFFFF);
        label.draw(gd.get(), 0xFFFFFFFF);
        const std::vector<uint32_t> image = gd->getD3DDevice()->readRenderTarget();
        const int tx = label.getTextX(), ty = label.getTextY();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rgb(image[size_t(ty + 9) * kWidth + tx + 5]), rgb(c.text));
        EXPECT_EQ(rgb(image[size_t(ty + 12) * kWidth + tx + 10]), c.shadow ? rgb(c.shadow) : 0x808080u);
        EXPECT_EQ(rgb(image[size_t(ty + 1) * kWidth + tx + 5]), 0x808080u);  // no ink
    }
}

TEST_F(Elements, ButtonHoverIsSeenOnlyWhenAsked) {
    auto white = solidTexture(8, 8, 0xFFFFFFFF);
    Button b(0.0f, 0.0f, 0.1f, 0.1f, gd.get(), white.get(), &input);
    input.moveTo(40, 30);
    EXPECT_FALSE(b.isHovered());
    EXPECT_TRUE(b.isMouseOver());
    EXPECT_TRUE(b.isHovered());
    input.moveTo(500, 500);
    EXPECT_TRUE(b.isHovered());
    EXPECT_FALSE(b.isMouseOver());
    EXPECT_FALSE(b.isHovered());

    // The colour tints the quad: green under the mouse, grey otherwise.
    gd->clearTargetAndZBuffer(0xFF000000, 1.0f);
    b.draw(gd.get(), 0xFF00FF00);
    EXPECT_EQ(rgb(gd->getD3DDevice()->readRenderTarget()[30 * kWidth + 40]), 0x00FF00u);
    b.draw(gd.get(), 0xFF808080);
    EXPECT_EQ(rgb(gd->getD3DDevice()->readRenderTarget()[30 * kWidth + 40]), 0x808080u);
    EXPECT_EQ(renderState(GFXRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(renderState(GFXRS_ZENABLE), 1u);
    EXPECT_EQ(stageState(GFXTSS_ADDRESSU), uint32_t(GFXTADDRESS_WRAP));
}

TEST_F(Elements, CheckBoxTogglesOnEachClick) {
    installTestFont();
    auto off = solidTexture(8, 8, 0xFF0000FF);
    auto on = solidTexture(8, 8, 0xFFFF0000);
    CheckBox box("Sound", 0.1f, 0.1f, 0.05f, 0.05f, gd.get(), off.get(), on.get(), &input);
    ASSERT_TRUE(box.getLabel());
    EXPECT_FLOAT_EQ(box.getLabel()->getX(), 0.16f);
    EXPECT_FLOAT_EQ(box.getLabel()->getWidth(), 0.25f);
    EXPECT_EQ(box.getLabel()->getTextX(), int(0.16f * 800));  // left aligned

    input.moveTo(100, 75);
    input.pressed = true;
    box.update(16);
    EXPECT_TRUE(box.isChecked());
    input.nextFrame();
    box.update(16);
    EXPECT_TRUE(box.isChecked());
    input.pressed = true;
    box.update(16);
    EXPECT_FALSE(box.isChecked());

    box.setChecked(true);
    gd->clearTargetAndZBuffer(0xFF000000, 1.0f);
    box.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(rgb(gd->getD3DDevice()->readRenderTarget()[75 * kWidth + 100]), 0xFF0000u);
    EXPECT_EQ(renderState(GFXRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(renderState(GFXRS_ALPHABLENDENABLE), 0u);

    box.setEnabled(false);
    EXPECT_FALSE(box.getLabel()->isEnabled());
    box.update(16);
    EXPECT_TRUE(box.isChecked());
}

TEST_F(Elements, RadioGroupKeepsExactlyOneSelected) {
    auto off = solidTexture(8, 8, 0xFFFFFFFF);
    auto on = solidTexture(8, 8, 0xFFFF0000);
    std::vector<std::unique_ptr<CheckBox>> boxes;
    RadioGroup group;
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(std::make_unique<CheckBox>("x", 0.1f, 0.05f + 0.09f * i, 0.05f, 0.05f, gd.get(), off.get(),
                                                   on.get(), &input));
        group.add(boxes.back().get());
    }
    EXPECT_EQ(group.getMemberCount(), 9);  // the tenth is refused
    EXPECT_EQ(group.getMember(9), nullptr);
    group.select(0);
    auto clickMember = [&](int i) {
        input.nextFrame();
        input.moveTo(100, int((0.05f + 0.09f * i + 0.025f) * 600));
        input.pressed = true;
        group.update(16);
    };
    clickMember(0);  // the checked member stays checked
    EXPECT_EQ(group.getSelected(), 0);
    EXPECT_TRUE(boxes[0]->isChecked());
    clickMember(1);
    EXPECT_EQ(group.getSelected(), 1);
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());
    boxes[2]->setEnabled(false);
    group.select(2);
    group.select(9);
    group.select(-1);
    EXPECT_EQ(group.getSelected(), 1);
    EXPECT_TRUE(boxes[1]->isChecked());

    // Under the mouse only the box turns green; a disabled member takes the disabled colour.
    input.nextFrame();
    input.moveTo(100, int((0.05f + 0.025f) * 600));
    gd->clearTargetAndZBuffer(0xFF000000, 1.0f);
    group.draw(gd.get(), 0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080, 0xFF808080);
    const auto image = gd->getD3DDevice()->readRenderTarget();
    auto boxPixel = [&](int i) { return rgb(image[size_t((0.05f + 0.09f * i + 0.025f) * 600) * kWidth + 100]); };
    EXPECT_EQ(boxPixel(0), 0x00FF00u);
    EXPECT_EQ(boxPixel(1), 0xFF0000u);
    EXPECT_EQ(boxPixel(2), 0x808080u);
    EXPECT_EQ(boxPixel(3), 0xFFFFFFu);
}

TEST_F(Elements, CellGridPlacesCellsAndTakesInputLater) {
    CellGrid grid(2, 2, gd.get());
    grid.setOrigin(0.1f, 0.2f);
    grid.setCellSize(0.2f, 0.05f);
    grid.setCellGaps(0.02f, 0.01f);
    grid.setColumnWidth(0.9f, 7);  // outside the table: ignored
    grid.setRowGap(0.9f, -1);
    grid.layout();
    EXPECT_NEAR(grid.cell(0, 0)->getX(), 0.11f, 1e-6);
    EXPECT_NEAR(grid.cell(0, 0)->getY(), 0.205f, 1e-6);
    EXPECT_NEAR(grid.cell(0, 1)->getX(), 0.33f, 1e-6);
    EXPECT_NEAR(grid.cell(1, 0)->getY(), 0.265f, 1e-6);
    EXPECT_FLOAT_EQ(grid.cell(1, 1)->getWidth(), 0.2f);
    EXPECT_EQ(grid.cell(2, 0), nullptr);
    EXPECT_EQ(grid.cell(0, -1), nullptr);

    input.moveTo(int(0.15f * 800), int(0.22f * 600));
    EXPECT_FALSE(grid.cell(0, 0)->isMouseOver());
    grid.setInput(&input);
    EXPECT_TRUE(grid.cell(0, 0)->isMouseOver());
    grid.cell(0, 0)->setText("1st");
    grid.draw();

    CellGrid none(0, 5, gd.get());
    EXPECT_EQ(none.cell(0, 0), nullptr);
    none.layout();
    none.draw();
}

TEST_F(Elements, TextBoxFocusCaretAndTyping) {
    installTestFont();
    TextBox box(0.1f, 0.1f, 0.5f, 0.05f, gd.get(), &input);
    box.setText("abcd");
    box.update(16);
    EXPECT_FALSE(box.isFocused());
    EXPECT_EQ(std::string(box.getText()), "abcd");
    EXPECT_FLOAT_EQ(box.textWidthTo(2), 20);

    // A click 25 pixels into the text lands before the third character.
    input.nextFrame();
    input.moveTo(80 + 25, 75);
    input.pressed = true;
    box.update(16);
    EXPECT_TRUE(box.isFocused());
    EXPECT_EQ(box.getCaret(), 2);
    input.type(45);  // x
    box.update(16);
    EXPECT_EQ(std::string(box.getText()), "abxcd");
    EXPECT_EQ(box.getCaret(), 3);

    // The caret shows in the second half of each second.
    input.nextFrame();
    box.update(600);
    EXPECT_GT(box.getBlinkMs(), 500);
    box.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_NEAR(box.getCaretLabel()->getX(), 0.1f + 30.0f / 800, 1e-6);
    box.update(500);
    EXPECT_EQ(box.getBlinkMs(), 0);

    // Clicking elsewhere takes the focus away; keys then do nothing.
    input.nextFrame();
    input.moveTo(700, 500);
    input.pressed = true;
    box.update(16);
    EXPECT_FALSE(box.isFocused());
    input.type(45);
    box.update(16);
    EXPECT_EQ(std::string(box.getText()), "abxcd");

    box.setText(std::string(49, 'q').c_str());
    EXPECT_EQ(std::string(box.getText()), "abxcd");

    // Fills: the background, the hover colour under the mouse.
    input.nextFrame();
    input.moveTo(0, 0);
    gd->clearTargetAndZBuffer(0xFF000000, 1.0f);
    box.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(rgb(gd->getD3DDevice()->readRenderTarget()[62 * kWidth + 470]), 0x464646u);
    input.moveTo(470, 62);
    box.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(rgb(gd->getD3DDevice()->readRenderTarget()[62 * kWidth + 470]), 0x666666u);
}

TEST_F(Elements, SlidersFollowTheDrag) {
    auto marker = solidTexture(16, 32, 0xFFFFFFFF);
    auto track = solidTexture(64, 8, 0xFF404040);
    ImageSlider across(0.125f, 0.5f, 0.5f, 0.05f, gd.get(), &input, marker.get(), track.get());
    EXPECT_EQ(across.getOrientation(), 0);
    EXPECT_FLOAT_EQ(across.getMarker()->getHeight(), 0.05f);
    EXPECT_FLOAT_EQ(across.getMarker()->getWidth(), 0.05f * 600 / 800 * 0.5f);

    input.moveTo(300, 315);  // the exact middle of 100 .. 500
    input.pressed = true;
    across.update(16);
    EXPECT_EQ(across.getValue(), 51);
    input.nextFrame();
    input.moveTo(900, 315);  // past the end: clamped
    across.update(16);
    EXPECT_EQ(across.getValue(), 100);
    input.released = true;
    input.moveTo(80, 315);
    across.update(16);
    EXPECT_FALSE(across.isDragging());
    EXPECT_EQ(across.getValue(), 100);

    ImageSlider up(0.8f, 0.1f, 0.05f, 0.5f, gd.get(), &input, marker.get(), nullptr);
    EXPECT_EQ(up.getOrientation(), 1);
    EXPECT_FLOAT_EQ(up.getMarker()->getHeight(), 0.05f * 800 / 600);
    input.nextFrame();
    input.moveTo(660, 60);  // the top end is the maximum
    input.pressed = true;
    up.update(16);
    EXPECT_EQ(up.getValue(), 100);
    input.nextFrame();
    input.moveTo(660, 360);
    up.update(16);
    EXPECT_EQ(up.getValue(), 1);
    up.setValue(100);
    up.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_NEAR(up.getMarker()->getY(), 0.1f - up.getMarker()->getHeight() / 2, 1e-6);

    across.setEnabled(false);
    input.nextFrame();
    input.moveTo(100, 315);
    input.pressed = true;
    across.update(16);
    EXPECT_EQ(across.getValue(), 100);
    across.setRange(5, 5);  // an empty range draws the marker at the start
    EXPECT_EQ(across.getValue(), 5);
    across.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_NEAR(across.getMarker()->getX(), 0.125f - across.getMarker()->getWidth() / 2, 1e-6);
}

TEST_F(Elements, DialNeedleFollowsTheValue) {
    auto face = solidTexture(32, 32, 0xFF202020);
    auto needle = solidTexture(4, 32, 0xFFFFFFFF);
    DialGauge dial(0.1f, 0.1f, 0.2f, 0.2f, gd.get(), face.get(), needle.get());
    dial.setValue(50);
    EXPECT_FLOAT_EQ(dial.angle(), -82.5f);
    dial.draw(gd.get(), 0xFFFFFFFF);
    ScreenVertex expected[4];
    const ScreenElement& n = *dial.getNeedle();
    ScreenVertex corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = n.getVertices()[i];
    rotateCorners(corners, -82.5f * 0.017453292f, 0.2f * 800, 0.2f * 600, expected);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(n.getRotatedVertices()[i].x, expected[i].x, 1e-3);
        EXPECT_NEAR(n.getRotatedVertices()[i].y, expected[i].y, 1e-3);
    }
    dial.setValue(150);
    EXPECT_FLOAT_EQ(dial.getValue(), 100);
    EXPECT_FLOAT_EQ(dial.angle(), -30);

    // The speedometer's range.
    dial.setValueRange(0, 240);
    dial.setValue(120);
    EXPECT_FLOAT_EQ(dial.angle(), -82.5f);
    dial.setValueRange(10, 5);  // refused
    EXPECT_FLOAT_EQ(dial.angle(), -82.5f);
    dial.setValueRange(7, 7);
    EXPECT_FLOAT_EQ(dial.getValue(), 7);
    EXPECT_FLOAT_EQ(dial.angle(), -135);

    DialGauge bare(0.1f, 0.1f, 0.2f, 0.2f, gd.get(), nullptr, nullptr);
    EXPECT_EQ(bare.draw(gd.get(), 0xFFFFFFFF), RC_OK);
}

TEST_F(Elements, DrawsPutBackTheStatesTheyChange) {
    installTestFont();
    auto tex = solidTexture(8, 8, 0xFFFFFFFF);
    ScreenElement e(0.1f, 0.1f, 0.1f, 0.1f, gd.get(), tex.get(), &input);
    e.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(renderState(GFXRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(renderState(GFXRS_CULLMODE), uint32_t(GFXCULL_CCW));
    EXPECT_EQ(renderState(GFXRS_ZENABLE), 1u);
    EXPECT_EQ(stageState(GFXTSS_ADDRESSV), uint32_t(GFXTADDRESS_WRAP));
    e.setDepth(0.5f);
    e.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(renderState(GFXRS_ZWRITEENABLE), 1u);

    Label label("Text", 0.1f, 0.3f, 0.3f, 0.1f, gd.get(), &input);
    label.setTextColours(0xFFFFFFFF, 0xFF000000);
    label.draw(gd.get(), 0xFFFFFFFF);
    EXPECT_EQ(renderState(GFXRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(renderState(GFXRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(renderState(GFXRS_ZENABLE), 1u);
}
