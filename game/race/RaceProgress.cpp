#include "game/race/RaceProgress.h"

#include <algorithm>

RaceProgress::RaceProgress() { clear(); }

void RaceProgress::clear() {
    nowMs_ = 0;
    for (Pilot& pilot : pilots_) pilot = Pilot{};
}

void RaceProgress::passCheckpoint(int pilot) {
    if (!validPilot(pilot) || checkpointsPerLap_ <= 0) return;
    Pilot& p = pilots_[pilot];
    if (p.lap < lapCount_ && validLap(p.lap) && p.checkpoint >= 0 && p.checkpoint < kMaxCheckpoints)
        p.checkpointTimeMs[p.lap][p.checkpoint] = p.lapTimeMs[p.lap];
    // ">=" also wraps a checkpoint left beyond a course that was shortened.
    if (p.checkpoint + 1 >= checkpointsPerLap_) {
        p.checkpoint = 0;
        completeLap(pilot);
    } else {
        ++p.checkpoint;
    }
}

void RaceProgress::completeLap(int pilot) {
    if (!validPilot(pilot)) return;
    Pilot& p = pilots_[pilot];
    if (p.lap >= lapCount_) return;
    ++p.lap;
    int best = kBestLapCeilingMs;
    for (int i = 0; i < p.lap; ++i) {
        if (p.lapTimeMs[i] < best) {
            best = p.lapTimeMs[i];
            p.bestLap = i;
        }
    }
    if (p.lap == lapCount_) p.finishMs = nowMs_;
}

int RaceProgress::storedTimeAtLastCheckpoint(int pilot, const RaceProgress& source) const {
    if (!validPilot(pilot)) return 0;
    int l = pilots_[pilot].lap;
    int c = pilots_[pilot].checkpoint;
    if (l == 0 && c == 0) return 0;
    if (--c < 0) {
        c = checkpointsPerLap_ - 1;
        --l;
    }
    return source.checkpointTimeMs(pilot, l, c);
}

int RaceProgress::lastCheckpointTime(int pilot) const { return storedTimeAtLastCheckpoint(pilot, *this); }

int RaceProgress::lastCheckpointTimeIn(int pilot, const RaceProgress& other) const {
    return storedTimeAtLastCheckpoint(pilot, other);
}

bool RaceProgress::setLapCount(int laps) {
    if (laps < 1 || laps > kMaxLaps) return false;
    lapCount_ = laps;
    return true;
}

bool RaceProgress::setCheckpointsPerLap(int checkpoints) {
    if (checkpoints < 0 || checkpoints > kMaxCheckpoints) return false;
    checkpointsPerLap_ = checkpoints;
    return true;
}

int RaceProgress::finishMs(int pilot) const { return validPilot(pilot) ? pilots_[pilot].finishMs : 0; }

int RaceProgress::lap(int pilot) const { return validPilot(pilot) ? pilots_[pilot].lap : 0; }

bool RaceProgress::setLap(int pilot, int laps) {
    if (!validPilot(pilot) || laps < 0 || laps > kMaxLaps) return false;
    pilots_[pilot].lap = laps;
    return true;
}

int RaceProgress::checkpoint(int pilot) const { return validPilot(pilot) ? pilots_[pilot].checkpoint : 0; }

bool RaceProgress::setCheckpoint(int pilot, int checkpoint) {
    if (!validPilot(pilot) || checkpoint < 0 || checkpoint >= std::max(checkpointsPerLap_, 1)) return false;
    pilots_[pilot].checkpoint = checkpoint;
    return true;
}

int RaceProgress::bestLap(int pilot) const { return validPilot(pilot) ? pilots_[pilot].bestLap : 0; }

int RaceProgress::checkpointTimeMs(int pilot, int lap, int checkpoint) const {
    if (!validPilot(pilot) || !validLap(lap) || checkpoint < 0 || checkpoint >= kMaxCheckpoints) return 0;
    return pilots_[pilot].checkpointTimeMs[lap][checkpoint];
}

int RaceProgress::lapTimeMs(int pilot, int lap) const {
    return validPilot(pilot) && validLap(lap) ? pilots_[pilot].lapTimeMs[lap] : 0;
}

void RaceProgress::advanceLapTime(int pilot, int ms) {
    if (!validPilot(pilot)) return;
    Pilot& p = pilots_[pilot];
    if (validLap(p.lap)) p.lapTimeMs[p.lap] += ms;
}

int RaceProgress::lapPlace(int pilot, int lap) const {
    return validPilot(pilot) && validLap(lap) ? pilots_[pilot].lapPlace[lap] : 0;
}

bool RaceProgress::setLapPlace(int pilot, int lap, int place) {
    if (!validPilot(pilot) || !validLap(lap)) return false;
    pilots_[pilot].lapPlace[lap] = place;
    return true;
}
