#pragma once
// The recording and playback steps that the race modes run for each
// recorded aircraft (and a time trial's ghost) once per 20 ms physics step,
// before the physics step.
//
// They see the aircraft only through RecordedAircraft: exactly what they
// read and write. An aircraft implements it directly, or a small adapter
// holds the aircraft and the mode's crash flag for it.
#include "game/race/FlightRecorder.h"
#include "platform/math/MathTypes.h"

class RecordedAircraft {
public:
    virtual ~RecordedAircraft() = default;

    // Aircraft::position: the state a snapshot keeps.
    virtual Vec3 position() const = 0;
    // The main part's position: the path each step keeps (and a ghost's
    // distance from its recording is measured against).
    virtual Vec3 mainPartPosition() const = 0;
    // The main part's rotation matrix, without translation.
    virtual Matrix mainPartRotation() const = 0;
    virtual Vec3 velocity() const = 0;
    virtual Vec3 angularVelocity() const = 0;

    // ChannelMixer::setChannel: 0 aileron, 1 elevator, 2 throttle, 3 rudder.
    virtual void setChannel(int channel, int value) = 0;
    // ChannelMixer::setExpoAll.
    virtual void setExpoAll(bool on) = 0;

    // Aircraft::setPosition, setRotation, setVelocity, setAngularVelocity,
    // called in that order to put the aircraft onto a snapshot.
    virtual void setPosition(Vec3 position) = 0;
    virtual void setRotation(const Matrix& rotation) = 0;
    virtual void setVelocity(Vec3 velocity) = 0;
    virtual void setAngularVelocity(Vec3 angularVelocity) = 0;

    // The mode has seen this aircraft crash (status code 9) and not yet put
    // it back at its start; a crashed aircraft is not forced onto snapshots.
    virtual bool crashed() const = 0;
};

// The four inputs a step wrote into the mixer, as written (before expo,
// trim and scaling; the computer pilot's values may pass +-1000).
struct ControlInputs {
    int aileron = 0;
    int elevator = 0;
    int rudder = 0;
    int throttle = 0;
};

// Writes `inputs` into channels 0, 1, 3 and 2 of the mixer.
void writeControls(RecordedAircraft& aircraft, const ControlInputs& inputs);

// After the step's inputs are in the mixer: keeps them with the main part's
// position and, when the scene's `stepCounter` (0 at every restart) is a
// multiple of FlightRecorder::kSnapshotInterval, a snapshot of the aircraft.
void recordFlightStep(const RecordedAircraft& aircraft, FlightRecorder& recorder, int stepCounter,
                      const ControlInputs& inputs);

// Instead of the step's own inputs: sets expo (`expo`: on for a human
// pilot's recording, off for a computer pilot's), feeds the inputs at the
// recorder's cursor into the mixer and moves the cursor on; at a multiple of
// the snapshot interval reads the snapshot at the cursor, moves that cursor
// on and, unless the aircraft has crashed, puts the aircraft onto it.
// Returns false once the recording's last step has been fed (it then repeats).
bool playFlightStep(RecordedAircraft& aircraft, FlightRecorder& recorder, int stepCounter, bool expo);
