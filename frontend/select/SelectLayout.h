#pragma once
// Places of the aircraft and landscape selection screens' elements in
// fractions of the back buffer. Both screens share one background picture,
// painted from these numbers, so its arrows, page signs, words and frames sit
// under the text-less buttons.
namespace selectlayout {

struct Box {
    float x, y, w, h;
};

// Shared by both screens.
inline constexpr Box kPreviousArrow{0.275f, 0.636f, 0.032f, 0.048f};
inline constexpr Box kNextArrow{0.697f, 0.636f, 0.032f, 0.048f};
inline constexpr Box kPreviousPage{0.17f, 0.71f, 0.052f, 0.08f};
inline constexpr Box kNextPage{0.78f, 0.71f, 0.052f, 0.08f};
inline constexpr Box kNameLine{0.30f, 0.64f, 0.40f, 0.044f};
inline constexpr Box kBack{0.042f, 0.725f, 0.104f, 0.048f};
inline constexpr Box kSelect{0.855f, 0.725f, 0.104f, 0.048f};

// The aircraft screen: the turning preview's viewport, the unlock text, the
// captions, bars and class text, and six thumbnails a page.
inline constexpr Box kPreviewViewport{0.25f, 0.2f, 0.55f, 0.44f};
inline constexpr Box kUnlockText{0.30f, 0.57f, 0.40f, 0.044f};
inline constexpr int kCaptionCount = 5;
inline constexpr float kCaptionX = 0.23f, kCaptionWidth = 0.10f, kCaptionHeight = 0.04f;
inline constexpr float kCaptionY[kCaptionCount] = {0.32f, 0.36f, 0.40f, 0.44f, 0.48f};
inline constexpr int kBarCount = 4;
// A bar is kBarFullWidth wide at the value 100.
inline constexpr float kBarX = 0.34f, kBarFullWidth = 0.10f, kBarHeight = 0.02f;
inline constexpr float kBarY[kBarCount] = {0.33f, 0.37f, 0.41f, 0.45f};
inline constexpr Box kClassText{0.34f, 0.48f, 0.10f, 0.04f};
inline constexpr int kAircraftPerPage = 6;
inline constexpr Box kAircraftThumb{0.265f, 0.712f, 0.06f, 0.076f};
inline constexpr float kAircraftThumbStep = 0.08f;

// The landscape screen: the preview picture, the four course maps round it,
// and four thumbnails a page.
inline constexpr Box kLandscapePreview{0.325f, 0.23f, 0.35f, 0.40f};
inline constexpr int kCourseMapCount = 4;
inline constexpr Box kCourseMaps[kCourseMapCount] = {
    {0.15f, 0.23f, 0.175f, 0.20f},
    {0.675f, 0.23f, 0.175f, 0.20f},
    {0.15f, 0.43f, 0.175f, 0.20f},
    {0.675f, 0.43f, 0.175f, 0.20f},
};
inline constexpr int kLandscapesPerPage = 4;
inline constexpr Box kLandscapeThumb{0.305f, 0.712f, 0.08f, 0.076f};
inline constexpr float kLandscapeThumbStep = 0.1f;

// Thumbnail n of a page.
inline constexpr Box aircraftThumb(int n) {
    return {kAircraftThumb.x + kAircraftThumbStep * static_cast<float>(n), kAircraftThumb.y, kAircraftThumb.w,
            kAircraftThumb.h};
}
inline constexpr Box landscapeThumb(int n) {
    return {kLandscapeThumb.x + kLandscapeThumbStep * static_cast<float>(n), kLandscapeThumb.y, kLandscapeThumb.w,
            kLandscapeThumb.h};
}

}  // namespace selectlayout
