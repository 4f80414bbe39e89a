#pragma once
// The three bitmap fonts every screen uses, loaded into the font slots of
// the graphics device from the "fonts" folder of the program folder: slot 0
// the text font "normal.tga", slot 1 the race time "time.tga" (fixed pitch),
// slot 2 the race position "position.tga". Called again after every device
// rebuild. A font that cannot be loaded leaves its slot as it was.
#include <string>

class GraphicsDevice;

inline constexpr int kFontSlotNormal = 0;
inline constexpr int kFontSlotTime = 1;
inline constexpr int kFontSlotPosition = 2;

// Returns how many of the three fonts were loaded.
int loadBitmapFonts(GraphicsDevice* graphicsDevice, const std::string& programFolder);
