// Any text read as an aircraft's body (everything after the physics file's
// signature) is either refused with a reason that names its line, or gives
// an aircraft whose parts, engines and mixer fit their limits.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/physics/OdeWorld.h"
#include "platform/system/TokenReader.h"

namespace {

OdeWorld& world() {
    static std::unique_ptr<OdeWorld> made = [] {
        std::string error;
        return OdeWorld::create(error);
    }();
    if (!made) std::abort();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RenderContext context(nullptr);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AircraftFolders folders;
    folders.programFolder = "/nonexistent";
    folders.context = &context;
    Aircraft aircraft;
    TokenReader reader(text, "fuzz.kwm");
    if (readAircraftBody(aircraft, world(), reader, "/nonexistent", folders) != 0) {
        if (reader.failed() && reader.error().rfind("fuzz.kwm, line ", 0) != 0) std::abort();
        return 0;
    }
    if (aircraft.partCount() < 1 || aircraft.partCount() > Aircraft::kMaxParts) std::abort();
    if (aircraft.engineCount() > Aircraft::kMaxEngines) std::abort();
    if (aircraft.mixer().rate() != ChannelMixer::kDefaultRate) std::abort();
    return 0;
}
