#include "frontend/select/LandscapeSelectScreen.h"

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "frontend/select/SelectFiles.h"
#include "frontend/select/SelectRules.h"
#include "game/raceutil/RaceUtilities.h"

namespace {

using selectlayout::Box;
using selectlayout::kCourseMapCount;
using selectlayout::kLandscapesPerPage;

constexpr int kLeft = 203, kRight = 205, kEnter = 28, kKeypadEnter = 156;
constexpr uint32_t kWhite = 0xFFFFFFFF, kUnselectedTint = 0xFF999999;

bool keyPressed(int scanCode) { return theInputManager && theInputManager->wasKeyPressed(scanCode); }

bool clicked(const std::unique_ptr<Button>& button) { return button && button->wasClicked(); }

std::unique_ptr<Button> makeButton(const Box& b, Texture* texture) {
    return std::make_unique<Button>(b.x, b.y, b.w, b.h, theGraphicsDevice, texture, programInput());
}

}  // namespace

LandscapeSelectScreen::LandscapeSelectScreen(int32_t* landscape, int32_t* course)
    : landscape_(landscape), course_(course), startLandscape_(*landscape), startCourse_(course ? *course : 0) {
    backgroundFile = ".\\selectscreen.jpg";
}

LandscapeSelectScreen::~LandscapeSelectScreen() { LandscapeSelectScreen::release(); }

int LandscapeSelectScreen::landscapeCount() const { return static_cast<int>(landscapeNames.size()); }

std::string LandscapeSelectScreen::landscapeName() const {
    return isEntry(*landscape_, landscapeCount()) ? landscapeNames[static_cast<size_t>(*landscape_)] : std::string();
}

void LandscapeSelectScreen::click() {
    playSample(clickSound);
    ++clicks_;
}

void LandscapeSelectScreen::onEnter() {
    MenuScreen::onEnter();
    *landscape_ = startLandscapeEntry(landscapeNames, startLandscape_);
    if (course_ && !isEntry(*course_, kCourseCount)) *course_ = 0;
    previousLandscape_ = *landscape_;
    pages_ = pageCount(landscapeCount(), kLandscapesPerPage);
    page_ = *landscape_ / kLandscapesPerPage;
    pageShown_ = page_;
    result = -1;
}

int32_t LandscapeSelectScreen::run() {
    int32_t chosen = MenuScreen::run();
    // Closing the program from here must not leave a list index stored.
    if (chosen < 0) restoreStart();
    return chosen;
}

void LandscapeSelectScreen::restoreStart() {
    *landscape_ = startLandscape_;
    if (course_) *course_ = startCourse_;
}

Result LandscapeSelectScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    if (!preview_) preview_ = std::make_unique<ScreenElement>(
        selectlayout::kLandscapePreview.x, selectlayout::kLandscapePreview.y, selectlayout::kLandscapePreview.w,
        selectlayout::kLandscapePreview.h, theGraphicsDevice, nullptr, programInput());
    pageShown_ = page_;
    makeThumbnails();
    for (int d = 0; d < kCourseMapCount; ++d) {
        const Box& b = selectlayout::kCourseMaps[d];
        if (!courseMaps_[d])
            courseMaps_[d] =
                std::make_unique<ScreenElement>(b.x, b.y, b.w, b.h, theGraphicsDevice, nullptr, programInput());
    }
    loadPictures();
    if (!previousArrow_) previousArrow_ = makeButton(selectlayout::kPreviousArrow, buttonTexture);
    if (!nextArrow_) nextArrow_ = makeButton(selectlayout::kNextArrow, buttonTexture);
    if (!previousPage_) previousPage_ = makeButton(selectlayout::kPreviousPage, buttonTexture);
    if (!nextPage_) nextPage_ = makeButton(selectlayout::kNextPage, buttonTexture);
    if (!titleLine_) {
        const Box& b = selectlayout::kNameLine;
        titleLine_ = std::make_unique<Label>(nullptr, b.x, b.y, b.w, b.h, theGraphicsDevice, programInput());
        titleLine_->setTextColours(kWhite, 0xFF000000);
    }
    if (theRenderContext) {
        theRenderContext->disableLight(0);
        theRenderContext->disableLight(1);
        theRenderContext->setAmbientLight(0xFFFFFFFF);
        theRenderContext->setZEnable(1);
    }
    for (Button* b : {leftButton, rightButton}) b->setText(nullptr);
    leftButton->setPosition(selectlayout::kBack.x, selectlayout::kBack.y);
    leftButton->setSize(selectlayout::kBack.w, selectlayout::kBack.h);
    rightButton->setPosition(selectlayout::kSelect.x, selectlayout::kSelect.y);
    rightButton->setSize(selectlayout::kSelect.w, selectlayout::kSelect.h);
    return RC_OK;
}

void LandscapeSelectScreen::makeThumbnails() {
    for (int n = 0; n < kLandscapesPerPage; ++n) {
        thumbButtons_[n].reset();
        thumbTextures_[n].reset();
        int e = pageShown_ * kLandscapesPerPage + n;
        if (!theGraphicsDevice || !isEntry(e, landscapeCount())) continue;
        const std::string& name = landscapeNames[static_cast<size_t>(e)];
        thumbTextures_[n] =
            selectfiles::loadOptionalTexture(selectfiles::fileIn(selectfiles::landscapesFolder(), name, name + "Thumb.tga"));
        thumbButtons_[n] = makeButton(selectlayout::landscapeThumb(n), thumbTextures_[n].get());
    }
}

void LandscapeSelectScreen::loadPictures() {
    if (!preview_) return;
    const std::string folder = selectfiles::landscapesFolder(), name = landscapeName();
    previewTexture_ = selectfiles::loadOptionalTexture(selectfiles::fileIn(folder, name, "preview.jpg"));
    preview_->setTexture(previewTexture_.get());
    for (int d = 0; d < kCourseMapCount; ++d) {
        courseTextures_[d] = selectfiles::loadOptionalTexture(
            selectfiles::fileIn(folder, name, "course" + std::to_string(d + 1) + ".tga"));
        if (courseMaps_[d]) courseMaps_[d]->setTexture(courseTextures_[d].get());
    }
}

void LandscapeSelectScreen::release() {
    MenuScreen::release();
    for (auto& b : thumbButtons_) b.reset();
    for (auto& t : thumbTextures_) t.reset();
    preview_.reset();
    previewTexture_.reset();
    for (auto& m : courseMaps_) m.reset();
    for (auto& t : courseTextures_) t.reset();
    previousArrow_.reset();
    nextArrow_.reset();
    previousPage_.reset();
    nextPage_.reset();
    titleLine_.reset();
}

void LandscapeSelectScreen::stepBack() {
    click();
    if (course_) {
        previousIndex(*course_, kCourseCount);
    } else if (landscapeCount() > 0) {
        previousIndex(*landscape_, landscapeCount());
    }
}

void LandscapeSelectScreen::stepForward() {
    click();
    if (course_) {
        nextIndex(*course_, kCourseCount);
    } else if (landscapeCount() > 0) {
        nextIndex(*landscape_, landscapeCount());
    }
}

void LandscapeSelectScreen::previousLandscape() {
    click();
    if (landscapeCount() > 0) previousIndex(*landscape_, landscapeCount());
}

void LandscapeSelectScreen::nextLandscape() {
    click();
    if (landscapeCount() > 0) nextIndex(*landscape_, landscapeCount());
}

void LandscapeSelectScreen::chooseThumbnail(int slot) {
    int e = pageShown_ * kLandscapesPerPage + slot;
    if (slot < 0 || slot >= kLandscapesPerPage || !isEntry(e, landscapeCount())) return;
    click();
    *landscape_ = e;
}

void LandscapeSelectScreen::select() {
    if (!isEntry(*landscape_, landscapeCount())) return;
    click();
    *landscape_ = courseIndex(landscapeName());
    result = *landscape_;
    done = 1;
}

void LandscapeSelectScreen::leave() {
    click();
    result = -1;
    restoreStart();
    done = 1;
}

void LandscapeSelectScreen::handleInput() {
    MenuScreen::handleInput();
    if (done) {
        // Escape: the base has clicked and ended the screen.
        result = -1;
        restoreStart();
        return;
    }
    if (clicked(previousArrow_) || keyPressed(kLeft)) stepBack();
    if (clicked(nextArrow_) || keyPressed(kRight)) stepForward();
    if (clicked(previousPage_)) previousLandscape();
    if (clicked(nextPage_)) nextLandscape();
    if ((leftButton && leftButton->wasClicked())) {
        leave();
        return;
    }
    if ((rightButton && rightButton->wasClicked()) || keyPressed(kEnter) || keyPressed(kKeypadEnter)) {
        select();
        if (done) return;
    }
    for (int n = 0; n < kLandscapesPerPage; ++n)
        if (clicked(thumbButtons_[n])) chooseThumbnail(n);
}

void LandscapeSelectScreen::update() {
    MenuScreen::update();
    if (*landscape_ != previousLandscape_) {
        loadPictures();
        previousLandscape_ = *landscape_;
        if (isEntry(*landscape_, landscapeCount())) page_ = *landscape_ / kLandscapesPerPage;
    }
    if (page_ != pageShown_) {
        pageShown_ = page_;
        makeThumbnails();
    }
    title_ = landscapeTitle(landscapeName(), course_ ? *course_ : -1);
    if (titleLine_) titleLine_->setText(title_.c_str());
    pulseColour_ = static_cast<uint32_t>(landscapePulseAlpha(elapsedMs)) << 24;
}

uint32_t LandscapeSelectScreen::courseMapColour(int map) const {
    if (!course_) return pulseColour_ | 0xFFFFFF;
    return map == *course_ ? (pulseColour_ | 0xFF0000) : kWhite;
}

bool LandscapeSelectScreen::hasThumbnail(int slot) const {
    return slot >= 0 && slot < kLandscapesPerPage && thumbButtons_[slot] != nullptr;
}

Button* LandscapeSelectScreen::thumbnailButton(int slot) const {
    return hasThumbnail(slot) ? thumbButtons_[slot].get() : nullptr;
}

void LandscapeSelectScreen::render() {
    MenuScreen::render();
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd || !preview_) return;
    preview_->draw(gd, kWhite);
    for (int d = 0; d < kCourseMapCount; ++d)
        if (courseMaps_[d]) courseMaps_[d]->draw(gd, courseMapColour(d));
    for (int n = 0; n < kLandscapesPerPage; ++n) {
        Button* b = thumbButtons_[n].get();
        if (!b) continue;
        if (pageShown_ * kLandscapesPerPage + n == *landscape_) {
            b->draw(gd, kWhite);
        } else {
            b->draw(gd, kUnselectedTint);
            b->setTexture(buttonTexture);
            drawButtonFace(b);
            b->setTexture(thumbTextures_[n].get());
        }
    }
    if (titleLine_) titleLine_->draw(gd, kWhite);
    for (auto* b : {previousArrow_.get(), nextArrow_.get(), previousPage_.get(), nextPage_.get()})
        if (b) drawButtonFace(b);
}
