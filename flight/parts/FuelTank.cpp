#include "flight/parts/FuelTank.h"

#include <cmath>
#include <ostream>

#include "flight/aircraft/Aircraft.h"
#include "platform/system/TokenReader.h"

namespace {

// A battery below this fill gives less power.
constexpr float kBatteryFullPower = 20;

bool readAmount(TokenReader& r, float& out, const char* what) {
    if (!r.skip(what) || !r.readFloat(out, what)) return false;
    if (!std::isfinite(out) || out < 0) return r.fail(std::string(what) + " must be a number of 0 or more");
    return true;
}

}  // namespace

FuelTank::FuelTank(OdeWorld& world) : Part(world) {
    setPartType(PartType::FuelTank);
    record().subtype = 3;
    record().role = 9;
}

int FuelTank::readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) {
    int result = Part::readRecord(reader, aircraft, files);
    return result != 0 ? result : readBlock(reader);
}

void FuelTank::writeRecord(std::ostream& out) const {
    Part::writeRecord(out);
    writeBlock(out);
}

int FuelTank::readBlock(TokenReader& reader) {
    int type = 0;
    float capacity = 0, dcapacity = 0, fill = 0, defFill = 0;
    if (!reader.skip("fuelType") || !reader.readInt(type, "fuelType") || !readAmount(reader, capacity, "capacity") ||
        !readAmount(reader, dcapacity, "dcapacity") || !readAmount(reader, fill, "fillLevel") ||
        !readAmount(reader, defFill, "defFillLevel"))
        return 1;
    fuelType_ = type;
    capacity_ = capacity;
    dcapacity_ = dcapacity;
    fillLevel_ = fill;
    defFillLevel_ = defFill;
    refill();
    return 0;
}

void FuelTank::writeBlock(std::ostream& out) const {
    out << "fuelType " << fuelType_ << " capacity " << capacity_ << " dcapacity " << dcapacity_ << " fillLevel "
        << fillLevel_ << " defFillLevel " << defFillLevel_ << "\n";
}

bool FuelTank::consume(float rate, float dt) {
    if (unlimited_) {
        fillPercent_ = 100;
        fuel_ = capacity_;
        return false;
    }
    fuel_ -= rate * 1.1f * dt;
    if (fuel_ <= 0) {
        fuel_ = 0;
        fillPercent_ = 0;
        if (aircraft()) aircraft()->raiseStatus(kStatusEmpty);
        return true;
    }
    fillPercent_ = capacity_ > 0 ? 100 / capacity_ * fuel_ : 0;
    if (!lowWarned_ && fillPercent_ < kLowPercent) {
        lowWarned_ = true;
        if (aircraft()) aircraft()->raiseStatus(fuelType_ == kBattery ? kStatusLowBattery : kStatusLowFuel);
    }
    return false;
}

void FuelTank::refill() {
    lowWarned_ = false;
    fillPercent_ = fillLevel_;
    fuel_ = fillLevel_ * capacity_ * 0.01f;
}

float FuelTank::powerFactor() const {
    return fuelType_ == kBattery && fillPercent_ < kBatteryFullPower ? fillPercent_ * 0.05f : 1.0f;
}

void FuelTank::reset() {
    Part::reset();
    refill();
}

void FuelTank::setCapacity(float capacity) {
    capacity_ = dcapacity_ = capacity;
    refill();
}

void FuelTank::storeDefaults() {
    Part::storeDefaults();
    dcapacity_ = capacity_;
    defFillLevel_ = fillLevel_;
}

void FuelTank::restoreDefaults() {
    Part::restoreDefaults();
    capacity_ = dcapacity_;
    fillLevel_ = defFillLevel_;
}
