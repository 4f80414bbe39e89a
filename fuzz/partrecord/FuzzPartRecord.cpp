// Any text handed to the part record reader either is refused with a reason
// that names its line, or gives a part whose mass ODE accepts and whose
// written record reads back to the same text. The first byte chooses whether
// the record is an aircraft's first part or a later one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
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
    if (size == 0) return 0;
    bool later = (data[0] & 1) != 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Aircraft aircraft;
    if (later) {
        auto main = std::make_unique<Part>(world());
        main->setMass(1, {1, 1, 1});
        aircraft.addPart(std::move(main));
    }
    Part part(world());
    TokenReader reader(text, "fuzz.kwm");
    if (part.readRecord(reader, &aircraft, {}) != 0) {
        if (reader.error().rfind("fuzz.kwm, line ", 0) != 0) std::abort();
        return 0;
    }
    dMass mass;
    dBodyGetMass(part.body(), &mass);
    if (!dMassCheck(&mass) || !std::isfinite(part.record().mass)) std::abort();
    if (part.record().inputCount < 0 || part.record().inputCount > PartRecord::kMaxInputs) std::abort();
    if (part.material() < 1 || part.material() > 3) std::abort();

    std::ostringstream written;
    part.writeRecord(written);
    std::string first = written.str();
    TokenReader again(first, "written");
    if (!again.skip() || !again.skip()) std::abort();
    Part copy(world());
    if (copy.readRecord(again, &aircraft, {}) != 0) std::abort();
    std::ostringstream rewritten;
    copy.writeRecord(rewritten);
    if (rewritten.str() != first) std::abort();
    return 0;
}
