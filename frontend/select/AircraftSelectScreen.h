#pragma once
// The aircraft of a championship or a time trial: the racing aircraft six to
// a page as thumbnails, the chosen one turning in a small 3D preview with its
// name, place in the list, four figure bars and class text from its
// "info.txt", and the unlock rules: a locked aircraft can be looked at but
// not chosen, and the rule that unlocks it is shown in red.
//
// The result is the index of the chosen aircraft in `aircraftNames`, or -1.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/MenuScreen.h"
#include "frontend/select/AircraftInfo.h"
#include "frontend/select/SelectLayout.h"

class AircraftPreview;

class AircraftSelectScreen : public MenuScreen {
public:
    // The texts of the failed preview.
    static constexpr const char* kLoadFailedText =
        "The aircraft failed to load.\nRe-installing the program may fix the problem.\n";

    // `aircraftIndex`: an index into `aircraftNames` (the setting).
    explicit AircraftSelectScreen(int32_t aircraftIndex);
    ~AircraftSelectScreen() override;

    Result load() override;
    void release() override;
    void onEnter() override;
    void handleInput() override;
    void update() override;
    void render() override;

    // What the arrows, page buttons, thumbnails and keys do.
    void previousAircraft();
    void nextAircraft();
    void previousPage();
    void nextPage();
    void chooseThumbnail(int slot);
    void select();

    // Reads "info.txt" of the current aircraft into the targets.
    void readAircraftInfo();
    // The unlock text and whether Select is allowed, for the current aircraft.
    void unlockTest();

    int32_t currentAircraft() const { return current_; }
    const std::vector<std::string>& racingList() const { return racing_; }
    int selection() const { return selection_; }
    int page() const { return page_; }
    int pages() const { return pages_; }
    int pageShown() const { return pageShown_; }
    bool unlocked() const { return unlocked_; }
    const std::string& unlockText() const { return unlockText_; }
    const std::string& nameLine() const { return nameLine_; }
    const std::string& classText() const { return info_.classText; }
    float shownValue(int bar) const;
    int targetValue(int bar) const;
    float turningAngle() const { return angle_; }
    int clicks() const { return clicks_; }
    bool hasThumbnail(int slot) const;
    bool failureShown() const { return failureShown_; }
    int failureMessages() const { return failureMessages_; }
    AircraftPreview* preview() const { return preview_.get(); }
    ScreenElement* bar(int i) const;
    Label* unlockLabel() const { return unlockLabel_.get(); }

private:
    void click();
    int racingCount() const { return static_cast<int>(racing_.size()); }
    std::string currentName() const;
    void followSelection();
    void makeThumbnails();
    void loadPreviewAircraft();

    int32_t current_;
    int32_t previous_;
    std::vector<std::string> racing_;
    int selection_ = 0, page_ = 0, pages_ = 1, pageShown_ = 0;
    AircraftInfo info_;
    float shown_[kInfoBarCount] = {};
    float angle_ = 0;
    bool unlocked_ = true;
    std::string unlockText_;
    std::string nameLine_;
    bool failureShown_ = false;
    bool failurePending_ = false;
    int failureMessages_ = 0;
    int clicks_ = 0;

    std::unique_ptr<AircraftPreview> preview_;
    std::unique_ptr<Texture> statBar_;
    std::unique_ptr<Texture> thumbTextures_[selectlayout::kAircraftPerPage];
    std::unique_ptr<Button> thumbButtons_[selectlayout::kAircraftPerPage];
    std::unique_ptr<Button> previousArrow_, nextArrow_, previousPage_, nextPage_;
    std::unique_ptr<Label> nameLabel_, unlockLabel_, classLabel_;
    std::unique_ptr<Label> captions_[selectlayout::kCaptionCount];
    std::unique_ptr<ScreenElement> bars_[selectlayout::kBarCount];
};
