// The settings file reader: any bytes either parse or are refused whole; what
// parses serialises back to text that parses to the same thing; and whatever
// the file holds, the record comes out with every checked field in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/system/GameSettings.h"
#include "platform/store/SettingsStore.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    store::SettingsStore file;
    if (!file.parse(text)) {
        check(file.empty());
        return 0;
    }
    std::string again = file.serialize();
    store::SettingsStore back;
    check(back.parse(again));
    check(back.serialize() == again);

    GameSettings s;
    s.readFrom(file);
    check(s.effectsVolume >= 0 && s.effectsVolume <= 100);
    check(s.musicVolume >= 0 && s.musicVolume <= 100);
    check(s.controllerSource >= 0 && s.controllerSource < kInputSourceCount);
    check(std::isfinite(s.standZoom) && std::isfinite(s.chaseDistance));
    for (const ChannelCalibration& c : s.calibrations) {
        for (int ch = 0; ch < kChannelCount; ++ch) {
            check(c.channelMap[ch] >= 0 && c.channelMap[ch] < kChannelCount);
            check(std::isfinite(c.values[ch]) && std::isfinite(c.gainAbove[ch]));
        }
    }
    for (const InputBinding& b : s.bindings) {
        check(b.kind >= 0 && b.kind <= 3);
        check(b.kind == InputBinding::Key || (b.code & 0xFF) < kInputSourceCount);
    }

    store::SettingsStore written;
    s.writeTo(written);
    GameSettings reread;
    reread.readFrom(written);
    check(reread.musicVolume == s.musicVolume && reread.bindings[4].code == s.bindings[4].code);
    return 0;
}
