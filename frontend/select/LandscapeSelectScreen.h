#pragma once
// The landscape of a championship, or the landscape and course of a time
// trial: four landscapes a page as thumbnails, the chosen one's preview
// picture and its four course maps, pulsing, and a title line.
//
// The screen works on the caller's variables. The stored landscape is a
// landscape number (`courseIndex` of a name); while browsing it holds an
// index into `landscapeNames`, and Select turns that back into the number of
// the chosen name. Leaving without Select (Escape, Back, closing the program)
// gives both variables their values from construction again, so a list index
// is never kept.
#include <memory>
#include <string>

#include "engine/ui/MenuScreen.h"
#include "frontend/select/SelectLayout.h"

class LandscapeSelectScreen : public MenuScreen {
public:
    // `course` is null for a championship.
    LandscapeSelectScreen(int32_t* landscape, int32_t* course);
    ~LandscapeSelectScreen() override;

    Result load() override;
    void release() override;
    // The landscape number chosen, or -1.
    int32_t run() override;
    void onEnter() override;
    void handleInput() override;
    void update() override;
    void render() override;

    // What the arrows, the page buttons and the keys do (each clicks once).
    void stepBack();
    void stepForward();
    void previousLandscape();
    void nextLandscape();
    void chooseThumbnail(int slot);
    void select();
    void leave();

    int32_t landscapeEntry() const { return *landscape_; }
    int32_t courseEntry() const { return course_ ? *course_ : -1; }
    int page() const { return page_; }
    int pages() const { return pages_; }
    int pageShown() const { return pageShown_; }
    uint32_t pulseColour() const { return pulseColour_; }
    const std::string& title() const { return title_; }
    // The colour each course map is drawn in.
    uint32_t courseMapColour(int map) const;
    int clicks() const { return clicks_; }
    bool hasThumbnail(int slot) const;
    Button* thumbnailButton(int slot) const;
    ScreenElement* previewElement() const { return preview_.get(); }

private:
    void click();
    int landscapeCount() const;
    std::string landscapeName() const;
    void makeThumbnails();
    void loadPictures();
    void restoreStart();

    int32_t* landscape_;
    int32_t* course_;
    int32_t startLandscape_;
    int32_t startCourse_;
    int32_t previousLandscape_ = -1;
    int page_ = 0, pages_ = 1, pageShown_ = 0;
    uint32_t pulseColour_ = 0x7F000000;
    std::string title_;
    int clicks_ = 0;

    std::unique_ptr<Texture> thumbTextures_[selectlayout::kLandscapesPerPage];
    std::unique_ptr<Button> thumbButtons_[selectlayout::kLandscapesPerPage];
    std::unique_ptr<Texture> previewTexture_;
    std::unique_ptr<Texture> courseTextures_[selectlayout::kCourseMapCount];
    std::unique_ptr<ScreenElement> preview_;
    std::unique_ptr<ScreenElement> courseMaps_[selectlayout::kCourseMapCount];
    std::unique_ptr<Button> previousArrow_, nextArrow_, previousPage_, nextPage_;
    std::unique_ptr<Label> titleLine_;
};
