#include "game/race/RaceRules.h"

#include <algorithm>

#include "engine/system/GameSettings.h"

namespace race_rules {

namespace {

int clampPilots(int pilotCount) { return std::clamp(pilotCount, 0, kPilots); }

bool inRange(int value, int count) { return value >= 0 && value < count; }

// The better place: none stored yet (0 or less) or a smaller one.
void keepBetterPlace(int32_t& stored, int place) {
    if (stored <= 0 || place < stored) stored = place;
}

}  // namespace

int lapsForClass(int raceClass) {
    static constexpr int kLaps[kClassCount] = {2, 3, 5};
    return kLaps[std::clamp(raceClass, 0, kClassCount - 1)];
}

int pointsForPlace(int place) {
    static constexpr int kPoints[kPilots] = {10, 7, 5, 3, 2, 1};
    return place >= 1 && place <= kPilots ? kPoints[place - 1] : 0;
}

int rankOf(const RaceProgress& progress, const Distances& distanceSquared, int pilot, int pilotCount) {
    pilotCount = clampPilots(pilotCount);
    if (!inRange(pilot, pilotCount)) return 0;
    const int lap = progress.lap(pilot), checkpoint = progress.checkpoint(pilot);
    const float distance = distanceSquared[static_cast<size_t>(pilot)];
    int rank = 1;
    for (int j = 0; j < pilotCount; ++j) {
        const int otherLap = progress.lap(j), otherCheckpoint = progress.checkpoint(j);
        if (otherLap > lap || (otherLap == lap && otherCheckpoint > checkpoint) ||
            (otherLap == lap && otherCheckpoint == checkpoint && distanceSquared[static_cast<size_t>(j)] < distance))
            ++rank;
    }
    return rank;
}

std::array<int, kPilots> racePlaces(const RaceProgress& progress, const Distances& distanceSquared, bool retired,
                                    int pilotCount) {
    pilotCount = clampPilots(pilotCount);
    struct Entry {
        int group;  // 0 finished, 1 still racing, 2 the retired player
        int key;    // finish time, or running rank
        int pilot;
    };
    std::array<Entry, kPilots> order{};
    for (int i = 0; i < pilotCount; ++i) {
        Entry& e = order[static_cast<size_t>(i)];
        e.pilot = i;
        if (retired && i == 0) {
            e.group = 2;
        } else if (progress.lap(i) >= progress.lapCount()) {
            e.group = 0;
            e.key = progress.finishMs(i);
        } else {
            e.group = 1;
            e.key = rankOf(progress, distanceSquared, i, pilotCount);
        }
    }
    std::sort(order.begin(), order.begin() + pilotCount, [](const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        return a.pilot < b.pilot;
    });
    std::array<int, kPilots> places{};
    for (int place = 0; place < pilotCount; ++place)
        places[static_cast<size_t>(order[static_cast<size_t>(place)].pilot)] = place + 1;
    return places;
}

std::array<int, kPilots> overallPlaces(const std::array<int, kPilots>& points, int pilotCount) {
    pilotCount = clampPilots(pilotCount);
    std::array<int, kPilots> places{};
    for (int i = 0; i < pilotCount; ++i) {
        int place = 1;
        for (int j = 0; j < pilotCount; ++j) {
            if (points[static_cast<size_t>(j)] > points[static_cast<size_t>(i)] ||
                (j < i && points[static_cast<size_t>(j)] == points[static_cast<size_t>(i)]))
                ++place;
        }
        places[static_cast<size_t>(i)] = place;
    }
    return places;
}

bool lowerCourseRecords(GameSettings& settings, int landscape, int course, int bestLapMs, int finishMs) {
    if (!inRange(landscape, kRecordLandscapeCount) || !inRange(course, kCourseVariantCount)) return false;
    bool changed = false;
    int32_t& lap = settings.bestLapMs[landscape][course];
    int32_t& total = settings.bestCourseMs[landscape][course];
    if (bestLapMs > 0 && bestLapMs < lap) {
        lap = bestLapMs;
        changed = true;
    }
    if (finishMs > 0 && finishMs < total) {
        total = finishMs;
        changed = true;
    }
    return changed;
}

bool recordChampionshipDay(GameSettings& settings, const DayResult& r) {
    if (r.replay || r.retired) return false;
    if (!inRange(r.landscape, kRecordLandscapeCount) || !inRange(r.day, kRaceDayCount) ||
        !inRange(r.raceClass, kClassCount))
        return false;
    lowerCourseRecords(settings, r.landscape, r.day, r.bestLapMs, r.finishMs);
    int32_t(&places)[kRaceDayCount + 1] = settings.championshipPlaces[r.raceClass][r.landscape];
    keepBetterPlace(places[r.day], r.racePlace);
    if (r.day == kRaceDayCount - 1) keepBetterPlace(places[kOverallPlace], r.overallPlace);
    int32_t* stats = settings.statistics;
    stats[kStatChampionshipRaces] += 1;
    stats[kStatChampionshipLaps] += r.lapCount;
    stats[kStatChampionshipLapsLed] += r.lapsLed;
    if (r.racePlace == 1) stats[kStatChampionshipWins] += 1;
    if (r.racePlace >= 1 && r.racePlace <= 3) stats[kStatChampionshipPodiums] += 1;
    return true;
}

void ResultStages::start(int place) {
    *this = ResultStages();
    stage_ = place >= 1 && place <= 3 ? kTrophy : kLapTable;
}

void ResultStages::advance(int ms, bool keyPressed) {
    resultsMs_ += ms;
    if (stage_ == kLapTable) lapStageMs_ += ms;
    if (stage_ == kStandings) standingsStageMs_ += ms;
    switch (stage_) {
        case kStandings:
            if (resultsMs_ > kStandingsMinMs && (keyPressed || resultsMs_ > kStandingsMaxMs)) stage_ = kMenu;
            break;
        case kLapTable:
            if (resultsMs_ > kLapMinMs && (keyPressed || resultsMs_ > kLapMaxMs)) stage_ = kStandings;
            break;
        case kTrophy:
            if (resultsMs_ > kTrophyMinMs && (keyPressed || resultsMs_ > kTrophyMaxMs)) stage_ = kLapTable;
            break;
        case kMenu:
            if (resultsMs_ > kMenuTimeoutMs) stage_ = kTimedOut;
            break;
        case kTimedOut:
            break;
    }
}

bool ResetTimer::step(float edgeDistance, bool crashedNow) {
    bool reset = false;
    if (edgeDistance < -kOutsideMetres) outOfAreaMs_ += kStepMs;
    if (outOfAreaMs_ > kOutOfAreaLimitMs) {
        outOfAreaMs_ = 0;
        reset = true;
    }
    if (crashedNow) crashed_ = true;
    if (crashed_) crashWaitMs_ += kStepMs;
    if (crashWaitMs_ > kCrashLimitMs) {
        crashed_ = false;
        crashWaitMs_ = 0;
        reset = true;
    }
    return reset;
}

bool takesGhost(int bestFinishMs, int finishMs, bool replay) {
    return !replay && (bestFinishMs < 0 || finishMs < bestFinishMs);
}

float ghostAlpha(float distance) { return std::clamp(distance * 0.1f, 0.0f, 0.4f); }

}  // namespace race_rules
