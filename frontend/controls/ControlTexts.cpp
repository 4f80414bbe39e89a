#include "frontend/controls/ControlTexts.h"

#include "engine/input/ChannelCalibration.h"
#include "engine/system/LanguageTable.h"

namespace {

// Language entries of the names of actions 0-7.
constexpr int kAxisActionTexts[8] = {175, 176, 178, 177, 180, 179, 182, 181};

const char* const kActionNames[] = {"Reset Aircraft", "Fire Cannon",  "Fire Missile",    "Change View", "Zoom In",
                                    "Zoom Out",       "Look around", "Start/Send Chat", "Gear Up/Down"};

}  // namespace

std::string functionName(int action) {
    if (action >= 0 && action < 8) return std::string("= ") + languageTable.text(kAxisActionTexts[action]);
    if (action >= 8 && action <= 16) return std::string("= ") + kActionNames[action - 8];
    return "= Unknown";
}
