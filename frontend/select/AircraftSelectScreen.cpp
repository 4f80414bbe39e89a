#include "frontend/select/AircraftSelectScreen.h"

#include <cstdio>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Names.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/MessageScreen.h"
#include "engine/ui/ScreenElement.h"
#include "frontend/select/AircraftPreview.h"
#include "frontend/select/SelectFiles.h"
#include "frontend/select/SelectRules.h"
#include "frontend/select/UnlockRules.h"
#include "game/raceutil/RacingList.h"

namespace {

using selectlayout::Box;
using selectlayout::kAircraftPerPage;
using selectlayout::kBarCount;
using selectlayout::kCaptionCount;

constexpr int kLeft = 203, kRight = 205, kEnter = 28, kKeypadEnter = 156;
constexpr uint32_t kWhite = 0xFFFFFFFF, kUnselectedTint = 0xFF999999, kFigureTint = 0xBBFFFFFF;
constexpr uint32_t kUnlockRed = 0xFFFF0000;
// One turn in 50 s.
constexpr float kTurnPerMs = 0.0001256637f;
// The text of the word between the position and the count in the name line.
constexpr int kOfText = 80;

const char* const kCaptions[kCaptionCount] = {"Speed:", "Acceleration:", "Handling:", "Difficulty:", "Class:"};

bool keyPressed(int scanCode) { return theInputManager && theInputManager->wasKeyPressed(scanCode); }

bool clicked(const std::unique_ptr<Button>& button) { return button && button->wasClicked(); }

std::unique_ptr<Button> makeButton(const Box& b, Texture* texture) {
    return std::make_unique<Button>(b.x, b.y, b.w, b.h, theGraphicsDevice, texture, programInput());
}

std::unique_ptr<Label> makeLabel(const Box& b) {
    return std::make_unique<Label>(nullptr, b.x, b.y, b.w, b.h, theGraphicsDevice, programInput());
}

AircraftInfo fullTargets() {
    AircraftInfo info;
    info.classText.clear();
    for (int& v : info.values) v = 100;
    return info;
}

}  // namespace

AircraftSelectScreen::AircraftSelectScreen(int32_t aircraftIndex)
    : current_(aircraftIndex), previous_(aircraftIndex), info_(fullTargets()) {
    backgroundFile = ".\\selectscreen.jpg";
}

AircraftSelectScreen::~AircraftSelectScreen() { AircraftSelectScreen::release(); }

std::string AircraftSelectScreen::currentName() const {
    return isEntry(current_, static_cast<int>(aircraftNames.size())) ? aircraftNames[static_cast<size_t>(current_)]
                                                                      : std::string();
}

void AircraftSelectScreen::click() {
    playSample(clickSound);
    ++clicks_;
}

void AircraftSelectScreen::onEnter() {
    MenuScreen::onEnter();
    racing_ = racingAircraftNames(aircraftNames, programFolder);
    selection_ = indexOfName(racing_, currentName());
    if (selection_ < 0) selection_ = 0;
    page_ = selection_ / kAircraftPerPage;
    pages_ = pageCount(racingCount(), kAircraftPerPage);
    pageShown_ = page_;
    angle_ = 0;
    result = -1;
    unlockTest();
}

Result AircraftSelectScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    if (!statBar_) statBar_ = selectfiles::loadOptionalTexture(programFolder + "/pics/statBar.tga");
    if (!preview_) {
        preview_ = std::make_unique<AircraftPreview>();
        std::string error;
        if (!preview_->createScene(theGameSettings.reflections, error))
            std::fprintf(stderr, "aircraft preview: %s\n", error.c_str());
    }
    pageShown_ = page_;
    makeThumbnails();
    if (!preview_->hasAircraft()) loadPreviewAircraft();

    if (!previousArrow_) previousArrow_ = makeButton(selectlayout::kPreviousArrow, buttonTexture);
    if (!nextArrow_) nextArrow_ = makeButton(selectlayout::kNextArrow, buttonTexture);
    if (!previousPage_) previousPage_ = makeButton(selectlayout::kPreviousPage, buttonTexture);
    if (!nextPage_) nextPage_ = makeButton(selectlayout::kNextPage, buttonTexture);
    if (!nameLabel_) {
        nameLabel_ = makeLabel(selectlayout::kNameLine);
        nameLabel_->setTextColours(kWhite, 0xFF000000);
    }
    if (!unlockLabel_) {
        unlockLabel_ = makeLabel(selectlayout::kUnlockText);
        unlockLabel_->setTextColours(kUnlockRed, 0);
    }
    for (int i = 0; i < kCaptionCount; ++i) {
        if (captions_[i]) continue;
        captions_[i] = makeLabel(Box{selectlayout::kCaptionX, selectlayout::kCaptionY[i], selectlayout::kCaptionWidth,
                                     selectlayout::kCaptionHeight});
        captions_[i]->setText(kCaptions[i]);
        captions_[i]->setTextColours(kWhite, 0xFF000000);
        captions_[i]->setTextAlignment(kAlignCentre, kAlignEnd);
    }
    for (int i = 0; i < kBarCount; ++i)
        if (!bars_[i])
            bars_[i] = std::make_unique<ScreenElement>(selectlayout::kBarX, selectlayout::kBarY[i], 0.0f,
                                                       selectlayout::kBarHeight, theGraphicsDevice, statBar_.get(),
                                                       programInput());
    if (!classLabel_) {
        classLabel_ = makeLabel(selectlayout::kClassText);
        classLabel_->setTextColours(kWhite, 0xFF000000);
        classLabel_->setTextAlignment(kAlignCentre, kAlignStart);
    }
    if (theRenderContext) theRenderContext->setZEnable(1);
    for (Button* b : {leftButton, rightButton}) b->setText(nullptr);
    leftButton->setPosition(selectlayout::kBack.x, selectlayout::kBack.y);
    leftButton->setSize(selectlayout::kBack.w, selectlayout::kBack.h);
    rightButton->setPosition(selectlayout::kSelect.x, selectlayout::kSelect.y);
    rightButton->setSize(selectlayout::kSelect.w, selectlayout::kSelect.h);
    unlockTest();
    return RC_OK;
}

void AircraftSelectScreen::makeThumbnails() {
    for (int n = 0; n < kAircraftPerPage; ++n) {
        thumbButtons_[n].reset();
        thumbTextures_[n].reset();
        int e = pageShown_ * kAircraftPerPage + n;
        if (!theGraphicsDevice || !isEntry(e, racingCount())) continue;
        const std::string& name = racing_[static_cast<size_t>(e)];
        thumbTextures_[n] = selectfiles::loadOptionalTexture(
            selectfiles::fileIn(selectfiles::modelsFolder(), name, name + "Thumb.tga"));
        thumbButtons_[n] = makeButton(selectlayout::aircraftThumb(n), thumbTextures_[n].get());
    }
}

void AircraftSelectScreen::loadPreviewAircraft() {
    if (!preview_ || !preview_->hasScene()) return;
    std::string why;
    if (preview_->loadAircraft(currentName(), why)) {
        failureShown_ = false;
        readAircraftInfo();
        return;
    }
    std::fprintf(stderr, "aircraft preview of \"%s\": %s\n", currentName().c_str(), why.c_str());
    if (!failureShown_) failurePending_ = true;
}

void AircraftSelectScreen::readAircraftInfo() {
    info_ = ::readAircraftInfo(selectfiles::fileIn(selectfiles::modelsFolder(), currentName(), "info.txt"));
}

void AircraftSelectScreen::unlockTest() {
    AircraftUnlock u = aircraftUnlock(currentName(), theGameSettings);
    unlocked_ = u.unlocked;
    unlockText_ = u.text;
    if (unlockLabel_) unlockLabel_->setText(unlockText_.empty() ? nullptr : unlockText_.c_str());
    if (rightButton) rightButton->setEnabled(unlocked_);
}

void AircraftSelectScreen::release() {
    MenuScreen::release();
    for (auto& b : thumbButtons_) b.reset();
    for (auto& t : thumbTextures_) t.reset();
    // The aircraft goes before its scene, and the scene before any race
    // scene the caller makes next.
    if (preview_) preview_->destroy();
    preview_.reset();
    previousArrow_.reset();
    nextArrow_.reset();
    previousPage_.reset();
    nextPage_.reset();
    nameLabel_.reset();
    unlockLabel_.reset();
    classLabel_.reset();
    for (auto& c : captions_) c.reset();
    for (auto& b : bars_) b.reset();
    statBar_.reset();
}

void AircraftSelectScreen::followSelection() { page_ = selection_ / kAircraftPerPage; }

void AircraftSelectScreen::previousAircraft() {
    if (racing_.empty()) return;
    click();
    previousIndex(selection_, racingCount());
    current_ = indexOfName(aircraftNames, racing_[static_cast<size_t>(selection_)]);
    followSelection();
}

void AircraftSelectScreen::nextAircraft() {
    if (racing_.empty()) return;
    click();
    nextIndex(selection_, racingCount());
    current_ = indexOfName(aircraftNames, racing_[static_cast<size_t>(selection_)]);
    followSelection();
}

void AircraftSelectScreen::previousPage() {
    if (racing_.empty()) return;
    click();
    if (page_ <= 0) return;
    --page_;
    selection_ = page_ * kAircraftPerPage;
    current_ = indexOfName(aircraftNames, racing_[static_cast<size_t>(selection_)]);
}

void AircraftSelectScreen::nextPage() {
    if (racing_.empty()) return;
    click();
    if (page_ >= pages_ - 1) return;
    ++page_;
    selection_ = page_ * kAircraftPerPage;
    current_ = indexOfName(aircraftNames, racing_[static_cast<size_t>(selection_)]);
}

void AircraftSelectScreen::chooseThumbnail(int slot) {
    int e = pageShown_ * kAircraftPerPage + slot;
    if (slot < 0 || slot >= kAircraftPerPage || !isEntry(e, racingCount())) return;
    click();
    selection_ = e;
    current_ = indexOfName(aircraftNames, racing_[static_cast<size_t>(e)]);
}

void AircraftSelectScreen::select() {
    if (!unlocked_ || !isEntry(current_, static_cast<int>(aircraftNames.size()))) return;
    click();
    result = current_;
    done = 1;
}

void AircraftSelectScreen::handleInput() {
    MenuScreen::handleInput();
    if (done) {
        result = -1;
        return;
    }
    if (clicked(previousArrow_) || keyPressed(kLeft)) previousAircraft();
    if (clicked(nextArrow_) || keyPressed(kRight)) nextAircraft();
    if (clicked(previousPage_)) previousPage();
    if (clicked(nextPage_)) nextPage();
    if (leftButton && leftButton->wasClicked()) {
        click();
        result = -1;
        done = 1;
        return;
    }
    bool enter = keyPressed(kEnter) || keyPressed(kKeypadEnter);
    if ((rightButton && rightButton->wasClicked()) || (enter && unlocked_)) {
        select();
        if (done) return;
    }
    for (int n = 0; n < kAircraftPerPage; ++n)
        if (clicked(thumbButtons_[n])) chooseThumbnail(n);
}

void AircraftSelectScreen::update() {
    MenuScreen::update();
    if (failurePending_) {
        // Shown once; the reload after the message tries the aircraft again
        // without another message.
        failurePending_ = false;
        failureShown_ = true;
        ++failureMessages_;
        runModal(new MessageScreen(kLoadFailedText));
    }
    angle_ += static_cast<float>(frameMs) * kTurnPerMs;
    if (current_ != previous_) {
        if (preview_) preview_->removeAircraft();
        loadPreviewAircraft();
        previous_ = current_;
        followSelection();
        unlockTest();
    }
    if (page_ != pageShown_) {
        pageShown_ = page_;
        makeThumbnails();
    }
    char line[192];
    std::string name = currentName().substr(0, 100);
    if (racing_.empty()) {
        std::snprintf(line, sizeof line, "%s", name.c_str());
    } else {
        std::snprintf(line, sizeof line, "%s    (%d %s %d)", name.c_str(), selection_ + 1, languageTable[kOfText],
                      racingCount());
    }
    nameLine_ = line;
    if (nameLabel_) nameLabel_->setText(nameLine_.c_str());
    for (int i = 0; i < kBarCount; ++i) {
        shown_[i] = easeTowards(shown_[i], static_cast<float>(info_.values[i]), frameMs);
        if (!bars_[i]) continue;
        bars_[i]->setSize(shown_[i] * 0.001f, selectlayout::kBarHeight);
        bars_[i]->setTextureExtent(shown_[i] * 0.01f, 1);
    }
    if (classLabel_) classLabel_->setText(info_.classText.c_str());
}

float AircraftSelectScreen::shownValue(int bar) const {
    return bar >= 0 && bar < kBarCount ? shown_[bar] : 0.0f;
}

int AircraftSelectScreen::targetValue(int bar) const {
    return bar >= 0 && bar < kInfoValueCount ? info_.values[bar] : 0;
}

bool AircraftSelectScreen::hasThumbnail(int slot) const {
    return slot >= 0 && slot < kAircraftPerPage && thumbButtons_[slot] != nullptr;
}

ScreenElement* AircraftSelectScreen::bar(int i) const { return i >= 0 && i < kBarCount ? bars_[i].get() : nullptr; }

void AircraftSelectScreen::render() {
    MenuScreen::render();
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd || !nameLabel_) return;
    const bool showsAircraft = preview_ && preview_->hasAircraft();
    if (showsAircraft) {
        const Box& v = selectlayout::kPreviewViewport;
        preview_->render(angle_, v.x, v.y, v.w, v.h);
    }
    for (int n = 0; n < kAircraftPerPage; ++n) {
        Button* b = thumbButtons_[n].get();
        if (!b) continue;
        if (pageShown_ * kAircraftPerPage + n == selection_) {
            b->draw(gd, kWhite);
        } else {
            b->draw(gd, kUnselectedTint);
            b->setTexture(buttonTexture);
            drawButtonFace(b);
            b->setTexture(thumbTextures_[n].get());
        }
    }
    nameLabel_->draw(gd, kWhite);
    for (auto* b : {previousArrow_.get(), nextArrow_.get(), previousPage_.get(), nextPage_.get()})
        if (b) drawButtonFace(b);
    if (!showsAircraft) return;
    if (!unlockText_.empty()) unlockLabel_->draw(gd, kWhite);
    for (auto& c : captions_) c->draw(gd, kWhite);
    for (auto& b : bars_)
        if (b->getWidth() > 0) b->draw(gd, kFigureTint);
    classLabel_->draw(gd, kFigureTint);
}
