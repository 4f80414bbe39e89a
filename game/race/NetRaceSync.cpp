#include "game/race/NetRaceSync.h"

#include <algorithm>
#include <cmath>

#include "game/net/NetMsg.h"

std::vector<int> chunkSteps(int n, int chunk) {
    std::vector<int> chunks;
    if (chunk <= 0) return chunks;
    while (n > 0) {
        const int k = std::min(n, chunk);
        chunks.push_back(k);
        n -= k;
    }
    return chunks;
}

NetAdmission admitMessage(const NetMsg* msg, int fromSlot, const NetReceiver& receiver) {
    NetAdmission a;
    if (!msg) return a;
    const int player = msg->player;
    if (player >= kNetRacePilots) return a;
    int plane = -1;
    if (msg->kind == NETMSG_POS_DATA) {
        plane = static_cast<const PosDataMsg*>(msg)->plane;
        if (plane >= kNetRacePilots) return a;
    }
    if (receiver.isHost) {
        // A client speaks only for itself.
        if (fromSlot < 0 || player != fromSlot + 1) return a;
        if (plane >= 0 && plane != fromSlot + 1) return a;
    }
    a.heard = true;
    const bool host = receiver.isHost;
    switch (msg->kind) {
        case NETMSG_DISCONNECT:
            a.apply = player != receiver.ownIndex;
            a.relay = host && a.apply;
            break;
        case NETMSG_INPUT_DATA:
        case NETMSG_RESPAWN:
        case NETMSG_CRASHED:
        case NETMSG_FIRE_WEAPON:
        case NETMSG_CHECKPOINT:
            a.apply = !receiver.fliesHere[static_cast<size_t>(player)];
            a.relay = host && a.apply;
            break;
        case NETMSG_POS_DATA:
            a.apply = !receiver.fliesHere[static_cast<size_t>(plane)];
            break;
        case NETMSG_CHAT:
            a.apply = true;
            a.relay = host;
            break;
        case NETMSG_AVATAR_LINE:
            a.relay = host;
            break;
        case NETMSG_SYNCH:
            // The host's countdown is the one every machine follows.
            a.apply = !host && player == 0;
            break;
        default:
            break;
    }
    return a;
}

bool normaliseReceivedQuaternion(Quat& q) {
    const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(norm >= 0.5f)) return false;
    q.x /= norm;
    q.y /= norm;
    q.z /= norm;
    q.w /= norm;
    return true;
}

void NetRaceSync::beginFrame() {
    budgetLeft_ = kCatchUpBudgetSteps;
    resimsLeft_ = kMaxResimsPerFrame;
}

int NetRaceSync::catchUpSteps(int32_t stamp, int32_t counter) {
    pendingTarget_ = std::max(pendingTarget_, stamp);
    return pendingCatchUpSteps(counter);
}

int NetRaceSync::pendingCatchUpSteps(int32_t counter) {
    const int64_t lead = static_cast<int64_t>(pendingTarget_) - counter;
    if (lead <= 0) return 0;
    const int n = static_cast<int>(std::min<int64_t>(lead, budgetLeft_));
    budgetLeft_ -= n;
    return n;
}

StateVerdict NetRaceSync::judgeState(int32_t stamp, int32_t counter, int32_t lastApplied) {
    if (stamp > counter) return StateVerdict::Ahead;
    if (counter - stamp > kMaxStateAgeSteps) return StateVerdict::TooOld;
    if (stamp < lastApplied) return StateVerdict::Stale;
    if (stamp < counter) {
        if (resimsLeft_ <= 0) return StateVerdict::OverBudget;
        --resimsLeft_;
    }
    return StateVerdict::Apply;
}

DisplayBlend NetRaceSync::blend(int32_t counter, int32_t lastPosStep, int32_t posPeriodMs, bool flownHere) {
    DisplayBlend d;
    if (flownHere || lastPosStep <= 0) return d;
    const int32_t b = counter - lastPosStep;
    if (b <= 0) {
        d.kind = DisplayBlend::BeforeCorrection;
        return d;
    }
    const float x = static_cast<float>(b) / (static_cast<float>(posPeriodMs) * 0.05f);
    if (x >= 1) return d;
    d.kind = DisplayBlend::Blend;
    d.x = x;
    return d;
}

void NetSilenceWatch::heard(int player) {
    if (player < 0 || player >= kNetRacePilots) return;
    ms_[static_cast<size_t>(player)] = 0;
    lost_[static_cast<size_t>(player)] = false;
}

bool NetSilenceWatch::advance(int player, int32_t ms) {
    if (player < 0 || player >= kNetRacePilots) return false;
    const auto i = static_cast<size_t>(player);
    if (lost_[i]) return false;
    ms_[i] += ms;
    if (ms_[i] <= limitMs) return false;
    lost_[i] = true;
    return true;
}

int32_t NetSilenceWatch::silenceMs(int player) const {
    return player >= 0 && player < kNetRacePilots ? ms_[static_cast<size_t>(player)] : 0;
}

bool NetSilenceWatch::lost(int player) const {
    return player >= 0 && player < kNetRacePilots && lost_[static_cast<size_t>(player)];
}

void NetSilenceWatch::clear() {
    ms_.fill(0);
    lost_.fill(false);
}

void NetTrafficMeter::sample(uint64_t sent, uint64_t received, uint32_t nowMs) {
    if (!started_ || sent < firstSent_ || received < firstReceived_) {
        started_ = true;
        firstMs_ = secondMs_ = nowMs;
        firstSent_ = secondSent_ = sent;
        firstReceived_ = secondReceived_ = received;
        return;
    }
    const uint32_t second = nowMs - secondMs_;
    if (second < 1000) return;
    const double perSecond = 1000.0 / second;
    sentHighest = std::max(sentHighest, static_cast<double>(sent - secondSent_) * perSecond);
    receivedHighest = std::max(receivedHighest, static_cast<double>(received - secondReceived_) * perSecond);
    secondMs_ = nowMs;
    secondSent_ = sent;
    secondReceived_ = received;
    const double seconds = (nowMs - firstMs_) * 0.001;
    sentAverage = static_cast<double>(sent - firstSent_) / seconds;
    receivedAverage = static_cast<double>(received - firstReceived_) / seconds;
}
