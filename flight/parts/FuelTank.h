#pragma once
// A part (type 5) holding the fuel or battery charge the engines draw from.
// Full after loading, reset and refuel; it warns low once per refill (status
// 2, a battery 3) and raises empty (4) on every draw while empty. A battery
// below 20 % gives its engine less power.
#include <iosfwd>

#include "flight/parts/Part.h"

class FuelTank : public Part {
public:
    static constexpr int kBattery = 2;
    // Below this fill the low warning is given.
    static constexpr float kLowPercent = 10;

    // The part defaults, subtype 3, role 9.
    explicit FuelTank(OdeWorld& world);

    // The part record, then the class block.
    int readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) override;
    void writeRecord(std::ostream& out) const override;
    // The class block after the part record: "fuelType" i "capacity" f
    // "dcapacity" f "fillLevel" f "defFillLevel" f (keywords not compared);
    // then refilled. A capacity or fill level that is negative or not finite
    // is refused: non-zero with the reason in the reader. 0 on success.
    int readBlock(TokenReader& reader);
    void writeBlock(std::ostream& out) const;

    // Draws rate x 1.1 x dt; true when the tank is (now) empty.
    bool consume(float rate, float dt);
    bool isEmpty() const { return fuel_ <= 0; }
    // Fill level of the capacity, the low warning cleared.
    void refill();
    // A battery below 20 %: fillPercent x 0.05; otherwise 1.
    float powerFactor() const;
    // Part::reset, then refill.
    void reset() override;
    // With the tank's capacity and fill level.
    void storeDefaults() override;
    void restoreDefaults() override;

    int fuelType() const { return fuelType_; }
    void setFuelType(int type) { fuelType_ = type; }
    float capacity() const { return capacity_; }
    // Also the default capacity; then refilled.
    void setCapacity(float capacity);
    float fillLevel() const { return fillLevel_; }
    void setFillLevel(float percent) { fillLevel_ = percent; }
    float fuel() const { return fuel_; }
    float fillPercent() const { return fillPercent_; }
    bool unlimited() const { return unlimited_; }
    void setUnlimited(bool on) { unlimited_ = on; }
    bool lowWarned() const { return lowWarned_; }

private:
    int fuelType_ = 1;
    float capacity_ = 6, dcapacity_ = 6;
    float fillLevel_ = 100, defFillLevel_ = 100;
    float fuel_ = 6;
    float fillPercent_ = 100;
    bool unlimited_ = false;
    bool lowWarned_ = false;
};
