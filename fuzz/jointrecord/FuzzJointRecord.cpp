// Any text handed to the joint record reader either is refused with a reason
// that names its line, or gives a joint whose inputs fit, whose child is the
// aircraft's last part and whose written record reads back to the same
// text; such a joint is made in ODE and stepped. The first byte chooses the
// joint type and how many parts the aircraft has.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/parts/PartJoint.h"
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

constexpr std::array<JointType, 5> kTypes = {JointType::Ball, JointType::Hinge, JointType::Slider, JointType::Hinge2,
                                             JointType::Fixed};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    JointType type = kTypes[size_t(data[0] % kTypes.size())];
    int parts = 2 + (data[0] >> 4) % 3;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Aircraft aircraft;
    for (int i = 0; i < parts; ++i) {
        auto p = std::make_unique<Part>(world());
        p->record().parentIndex = i == 0 ? 0 : i - 1;
        p->record().offset = {0, 0, -0.5f * float(i)};
        p->setMass(1, {1, 1, 1});
        p->orientationFromAngles(0, 0, 0);
        aircraft.addPart(std::move(p));
    }
    auto joint = std::make_unique<PartJoint>();
    joint->setType(type);
    TokenReader reader(text, "fuzz.kwm");
    if (joint->read(reader, aircraft) != 0) {
        if (reader.error().rfind("fuzz.kwm, line ", 0) != 0) std::abort();
        return 0;
    }
    if (joint->inputCount() < 0 || joint->inputCount() > PartJoint::kMaxInputs) std::abort();
    for (int i = 0; i < joint->inputCount(); ++i)
        if (joint->input(i).channel < 0 || joint->input(i).channel > 7) std::abort();
    if (joint->childIndex() != parts - 1 || joint->parentIndex() >= joint->childIndex()) std::abort();

    std::ostringstream written;
    joint->write(written);
    std::string first = written.str();
    TokenReader again(first, "written");
    int typeCode = 0;
    if (!again.readInt(typeCode, "the type") || typeCode != int(type)) std::abort();
    PartJoint copy;
    copy.setType(type);
    if (copy.read(again, aircraft) != 0) std::abort();
    std::ostringstream rewritten;
    copy.write(rewritten);
    if (rewritten.str() != first) std::abort();

    if (!aircraft.addJoint(std::move(joint))) std::abort();
    aircraft.computeMainOffsets();
    aircraft.setPosition({0, 0, 0});
    aircraft.createJoints();
    for (int c = 0; c < 8; ++c) aircraft.mixer().setChannel(c, 700);
    for (int i = 0; i < 5; ++i) {
        aircraft.mixer().slew(0.02f);
        aircraft.updateJoints(0.02f, true);
    }
    aircraft.reset();
    return 0;
}
