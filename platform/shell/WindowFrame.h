#pragma once
// The parts of the game window the shell handles beyond the Window class: the
// outer (frame) rectangle, the frame's resize handles, the icon and the
// pointer image.
#include <cstddef>

#include "platform/image/Image.h"

class Window;

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Position and size of the window including its frame; without a window
// manager the frame is empty and the outer rectangle is the client area.
FrameRect outerRect(Window& window);
// Changes the outer size, keeping the position.
void setOuterSize(Window& window, int width, int height);
void setResizable(Window& window, bool resizable);
// Full-screen windows have no frame.
void setBorderless(Window& window, bool borderless);
// Restores a maximised or minimised window to its normal size.
void restoreWindow(Window& window);

void setWindowIcon(Window& window, const Image& icon);
// The pointer image over the window, hot spot in image pixels; an empty image
// goes back to the system arrow.
void setWindowCursor(const Image& image, int hotX, int hotY);
void showSystemCursor(bool show);
