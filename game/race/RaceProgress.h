#pragma once
// Where each of up to six pilots of one race is on the course (laps
// completed and the next checkpoint), the lap timer at every checkpoint
// passed, the lap times, the best lap and the finish time.
//
// A plain value: the race modes reset it by assigning a fresh record and keep
// a finished run by copying it into a comparison slot, so it holds no
// pointers and no resources.
//
// Pilot numbers may come from the network: an operation given a pilot
// outside 0..kMaxPilots-1, or a lap or checkpoint outside the tables, changes
// nothing and reads 0. The course sets the checkpoints per lap; a course with
// more than kMaxCheckpoints is refused by the setter, never stored.

class RaceProgress {
public:
    static constexpr int kMaxPilots = 6;
    static constexpr int kMaxLaps = 16;
    static constexpr int kMaxCheckpoints = 64;
    // A lap this long or longer never becomes the best lap.
    static constexpr int kBestLapCeilingMs = 900000;

    // No best finish, 3 laps of 2 checkpoints, everything else cleared.
    RaceProgress();

    // Zeroes the clock and every pilot's entries; keeps bestFinishMs,
    // lapCount and checkpointsPerLap.
    void clear();

    // Stores the pilot's lap timer at its next checkpoint (while laps remain)
    // and moves on to the checkpoint after it, completing the lap after the
    // last one. With no checkpoints per lap nothing happens.
    void passCheckpoint(int pilot);
    // Counts a lap, chooses the best lap so far and, on the last lap, takes
    // the race clock as the finish time. Nothing once every lap is done.
    void completeLap(int pilot);

    // The time stored at the pilot's most recently passed checkpoint; 0
    // before the first.
    int lastCheckpointTime(int pilot) const;
    // The time `other` holds at that same lap and checkpoint: a run compared
    // with a recorded or best one.
    int lastCheckpointTimeIn(int pilot, const RaceProgress& other) const;

    int lapCount() const { return lapCount_; }
    // 1..kMaxLaps; false, and the old value kept, for anything else.
    bool setLapCount(int laps);
    int checkpointsPerLap() const { return checkpointsPerLap_; }
    // 0..kMaxCheckpoints; false, and the old value kept, for anything else.
    bool setCheckpointsPerLap(int checkpoints);

    int bestFinishMs() const { return bestFinishMs_; }
    void setBestFinishMs(int ms) { bestFinishMs_ = ms; }
    int nowMs() const { return nowMs_; }
    void setNowMs(int ms) { nowMs_ = ms; }
    void advanceNow(int ms) { nowMs_ += ms; }

    int finishMs(int pilot) const;
    int lap(int pilot) const;
    // 0..kMaxLaps (a retired race counts one lap more for everybody).
    bool setLap(int pilot, int laps);
    int checkpoint(int pilot) const;
    // 0..checkpointsPerLap - 1.
    bool setCheckpoint(int pilot, int checkpoint);
    int bestLap(int pilot) const;

    int checkpointTimeMs(int pilot, int lap, int checkpoint) const;
    int lapTimeMs(int pilot, int lap) const;
    // Advances the lap timer of the pilot's current lap.
    void advanceLapTime(int pilot, int ms);
    int lapPlace(int pilot, int lap) const;
    bool setLapPlace(int pilot, int lap, int place);

    bool operator==(const RaceProgress&) const = default;

private:
    static bool validPilot(int pilot) { return pilot >= 0 && pilot < kMaxPilots; }
    static bool validLap(int lap) { return lap >= 0 && lap < kMaxLaps; }
    int storedTimeAtLastCheckpoint(int pilot, const RaceProgress& source) const;

    int bestFinishMs_ = -1;
    int nowMs_ = 0;
    int lapCount_ = 3;
    int checkpointsPerLap_ = 2;
    struct Pilot {
        int finishMs = 0;
        int checkpointTimeMs[kMaxLaps][kMaxCheckpoints] = {};
        int lapTimeMs[kMaxLaps] = {};
        int lapPlace[kMaxLaps] = {};
        int lap = 0;
        int checkpoint = 0;
        int bestLap = 0;
        bool operator==(const Pilot&) const = default;
    };
    Pilot pilots_[kMaxPilots];
};
