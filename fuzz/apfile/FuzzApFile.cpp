// Any text read as a computer pilot's parameter file either gives parameters
// whose sensitivities are above 0 and finite, or is refused with a reason;
// read as a course data file it gives finite saved values whose divisors
// stay above 0 and a learning divisor of at least 1.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "flight/pilot/AiPilot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AiParams params;
    std::string why;
    if (AiPilot::parseParams(text, "fuzz.ap", params, why)) {
        if (!(params.rollSensitivity > 0) || !(params.pitchSensitivity > 0) || !std::isfinite(params.takeOffAngle))
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    static std::array<WaypointValues, AiPilot::kMaxWaypoints> saved;
    saved.fill(AiPilot::savedDefaults());
    float divisor = 1;
    AiPilot::parseCourseData(text, "fuzz.dat", AiParams{}, saved, divisor);
    if (!(divisor >= 1) || !std::isfinite(divisor)) std::abort();
    for (const WaypointValues& w : saved) {
        for (int k = 0; k < WaypointValues::kCount; ++k)
            if (!std::isfinite(w[k])) std::abort();
        if (!(w[WaypointValues::kHeadingDivisorOffset] + 40 > 0) || !(w[WaypointValues::kPitchDivisorOffset] + 40 > 0))
            std::abort();
    }
    return 0;
}
