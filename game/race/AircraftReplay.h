#pragma once
// The real aircraft seen through RecordedAircraft, with the mode's crash flag
// for it, so that the record and playback steps work on it directly.
#include "flight/aircraft/Aircraft.h"
#include "game/race/FlightReplay.h"

class AircraftReplay : public RecordedAircraft {
public:
    explicit AircraftReplay(Aircraft& aircraft) : aircraft_(aircraft) {}

    Vec3 position() const override { return aircraft_.position(); }
    Vec3 mainPartPosition() const override;
    Matrix mainPartRotation() const override;
    Vec3 velocity() const override { return aircraft_.velocity(); }
    Vec3 angularVelocity() const override { return aircraft_.angularVelocity(); }

    void setChannel(int channel, int value) override { aircraft_.mixer().setChannel(channel, value); }
    void setExpoAll(bool on) override { aircraft_.mixer().setExpoAll(on); }

    void setPosition(Vec3 position) override { aircraft_.setPosition(position); }
    void setRotation(const Matrix& rotation) override { aircraft_.setRotation(rotation); }
    void setVelocity(Vec3 velocity) override { aircraft_.setVelocity(velocity); }
    void setAngularVelocity(Vec3 angularVelocity) override { aircraft_.setAngularVelocity(angularVelocity); }

    bool crashed() const override { return crashed_; }
    void setCrashed(bool on) { crashed_ = on; }

    Aircraft& aircraft() const { return aircraft_; }

private:
    Aircraft& aircraft_;
    bool crashed_ = false;
};

class AiPilot;
// The four values the computer pilot writes into the mixer, as it writes them.
ControlInputs computerPilotInputs(const AiPilot& pilot);
