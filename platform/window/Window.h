#pragma once
// The game window: one top-level window with a client area that the graphics
// device draws into. The application shell owns it and drives its events;
// nothing above the platform layer sees the windowing system.
#include <cstdint>
#include <memory>
#include <string>

struct WindowDesc {
    std::string title;
    int x = -1, y = -1;           // screen position; -1 centres the window
    int width = 640, height = 480;  // client size in pixels
    bool visible = true;
    bool resizable = true;
    bool borderless = false;
};

struct WindowEvent {
    enum Kind {
        None,
        Quit,         // the program was asked to end
        Close,        // the window's close button
        Resized,      // a, b: new client size
        Moved,        // a, b: new position
        Activated,    // keyboard focus gained
        Deactivated,  // keyboard focus lost
        Minimised,
        Restored,
        Other,        // input and other events (handed to the raw listeners)
    };
    Kind kind = None;
    int a = 0, b = 0;
};

class Window {
public:
    // Nullptr and a message when the video system or the window cannot be made.
    static std::unique_ptr<Window> create(const WindowDesc& desc, std::string* error = nullptr);
    ~Window();

    int clientWidth() const;
    int clientHeight() const;
    void getPosition(int* x, int* y) const;
    void setPosition(int x, int y);
    void setClientSize(int width, int height);
    void setTitle(const std::string& title);
    void show();
    void hide();
    void minimise();
    void restore();
    bool isMinimised() const;
    bool hasFocus() const;

    // Takes the next event without blocking; false when there is none.
    bool pollEvent(WindowEvent& event);
    // Blocks up to timeoutMs (negative: without limit) for the next event.
    bool waitEvent(WindowEvent& event, int timeoutMs);

    // Size of the screen the window is on.
    static bool screenSize(int* width, int* height);

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    Window();
    std::unique_ptr<Impl> impl_;
};
