// The network race's bookkeeping without a scene: which messages count,
// catch-up and re-simulation chunks and budgets, the display blend, the send
// timers, silence, the chat log and the records of a finished race.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/system/GameSettings.h"
#include "game/net/NetMsg.h"
#include "game/net/NetPeer.h"
#include "game/race/NetRaceChat.h"
#include "game/race/NetRaceRecords.h"
#include "game/race/NetRaceSync.h"

namespace {

std::unique_ptr<NetMsg> message(NetMsgKind kind, int player, int plane = 0) {
    switch (kind) {
        case NETMSG_POS_DATA: {
            auto m = std::make_unique<PosDataMsg>(player, 0, plane);
            return m;
        }
        case NETMSG_INPUT_DATA: return std::make_unique<InputDataMsg>(player, 0);
        case NETMSG_CHAT: return std::make_unique<ChatMsg>(player, "hi");
        case NETMSG_SYNCH: return std::make_unique<SynchMsg>(player, 100);
        case NETMSG_DISCONNECT: return std::make_unique<DisconnectMsg>(player);
        case NETMSG_RESPAWN: return std::make_unique<RespawnMsg>(player);
        case NETMSG_CRASHED: return std::make_unique<CrashedMsg>(player);
        case NETMSG_CHECKPOINT: return std::make_unique<CheckpointMsg>(player, 0, 0);
        case NETMSG_FIRE_WEAPON: return std::make_unique<FireWeaponMsg>(player, 0, 1);
        case NETMSG_AVATAR_LINE: return std::make_unique<AvatarLineMsg>(player, 0);
        default: return std::make_unique<NetMsg>(kind, player);
    }
}

// The host flies pilot 0 and the computer pilots 3..5; clients are 1 and 2.
NetReceiver host() {
    NetReceiver r;
    r.isHost = true;
    r.ownIndex = 0;
    r.fliesHere = {true, false, false, true, true, true};
    return r;
}

// Client 2 flies its own aircraft only.
NetReceiver client() {
    NetReceiver r;
    r.ownIndex = 2;
    r.fliesHere = {false, false, true, false, false, false};
    return r;
}

struct AdmissionCase {
    const char* name;
    NetReceiver receiver;
    NetMsgKind kind;
    int player, plane, fromSlot;
    bool heard, apply, relay;
};

TEST(NetRaceAdmission, SendersSpeakOnlyForThemselves) {
    const int fromHost = NetPeer::kFromHost;
    const AdmissionCase cases[] = {
        {"input from its own slot", host(), NETMSG_INPUT_DATA, 1, 0, 0, true, true, true},
        {"input with player 7", host(), NETMSG_INPUT_DATA, 7, 0, 0, false, false, false},
        {"input about pilot 2 from slot 0", host(), NETMSG_INPUT_DATA, 2, 0, 0, false, false, false},
        {"pos about its own plane", host(), NETMSG_POS_DATA, 1, 1, 0, true, true, false},
        {"pos with plane 200", host(), NETMSG_POS_DATA, 1, 200, 0, false, false, false},
        {"pos about plane 0 from slot 0", host(), NETMSG_POS_DATA, 1, 0, 0, false, false, false},
        {"checkpoint about the host's pilot", host(), NETMSG_CHECKPOINT, 0, 0, 0, false, false, false},
        {"disconnect with player 0 from slot 0", host(), NETMSG_DISCONNECT, 0, 0, 0, false, false, false},
        {"disconnect of the sender", host(), NETMSG_DISCONNECT, 1, 0, 0, true, true, true},
        {"chat is relayed", host(), NETMSG_CHAT, 2, 0, 1, true, true, true},
        {"avatar line only relayed", host(), NETMSG_AVATAR_LINE, 1, 0, 0, true, false, true},
        {"synch from a client is not taken", host(), NETMSG_SYNCH, 1, 0, 0, true, false, false},
        {"a message the host cannot have sent itself", host(), NETMSG_CHAT, 1, 0, fromHost, false, false, false},
        {"client: synch of the host", client(), NETMSG_SYNCH, 0, 0, fromHost, true, true, false},
        {"client: relayed synch of player 3", client(), NETMSG_SYNCH, 3, 0, fromHost, true, false, false},
        {"client: respawn about its own pilot", client(), NETMSG_RESPAWN, 2, 0, fromHost, true, false, false},
        {"client: pos about its own plane", client(), NETMSG_POS_DATA, 0, 2, fromHost, true, false, false},
        {"client: pos about another plane", client(), NETMSG_POS_DATA, 0, 4, fromHost, true, true, false},
        {"client: relayed input of client 1", client(), NETMSG_INPUT_DATA, 1, 0, fromHost, true, true, false},
        {"client: disconnect about itself", client(), NETMSG_DISCONNECT, 2, 0, fromHost, true, false, false},
        {"client: disconnect of the host", client(), NETMSG_DISCONNECT, 0, 0, fromHost, true, true, false},
        {"client: player 6", client(), NETMSG_CHAT, 6, 0, fromHost, false, false, false},
        {"start game during the race", host(), NETMSG_START_GAME, 1, 0, 0, true, false, false},
    };
    for (const AdmissionCase& c : cases) {
        std::unique_ptr<NetMsg> m = message(c.kind, c.player, c.plane);
        m->player = static_cast<uint8_t>(c.player);
        NetAdmission a = admitMessage(m.get(), c.fromSlot, c.receiver);
        EXPECT_EQ(a.heard, c.heard) << c.name;
        EXPECT_EQ(a.apply, c.apply) << c.name;
        EXPECT_EQ(a.relay, c.relay) << c.name;
    }
    NetAdmission none = admitMessage(nullptr, 0, host());
    EXPECT_FALSE(none.heard || none.apply || none.relay);
}

TEST(NetRaceSync, CatchUpRunsInChunksWithinTheFrameBudget) {
    EXPECT_EQ(chunkSteps(12, kCatchUpChunkSteps), (std::vector<int>{5, 5, 2}));
    EXPECT_EQ(chunkSteps(25, kResimChunkSteps), (std::vector<int>{10, 10, 5}));
    EXPECT_TRUE(chunkSteps(0, 5).empty());
    EXPECT_FLOAT_EQ(stepsToSeconds(2), 0.04f);

    NetRaceSync sync;
    sync.beginFrame();
    EXPECT_EQ(sync.catchUpSteps(112, 100), 12);
    EXPECT_EQ(sync.catchUpSteps(100, 112), 0);  // behind: nothing
    // A hostile stamp: the frame simulates what is left of its 250 steps,
    // the rest over later frames.
    EXPECT_EQ(sync.catchUpSteps(16777215, 112), kCatchUpBudgetSteps - 12);
    EXPECT_EQ(sync.catchUpSteps(16777215, 350), 0);
    sync.beginFrame();
    EXPECT_EQ(sync.pendingCatchUpSteps(350), kCatchUpBudgetSteps);
    EXPECT_EQ(sync.pendingTarget(), 16777215);
}

TEST(NetRaceSync, StatesAreJudgedByTheirStamps) {
    NetRaceSync sync;
    sync.beginFrame();
    EXPECT_EQ(sync.judgeState(525, 500, 0), StateVerdict::Ahead);
    EXPECT_EQ(sync.judgeState(475, 500, 400), StateVerdict::Apply);   // 25 old: re-simulated
    EXPECT_EQ(sync.judgeState(399, 500, 400), StateVerdict::Stale);   // older than the last applied
    EXPECT_EQ(sync.judgeState(400, 500, 400), StateVerdict::Apply);   // the same stamp again
    EXPECT_EQ(sync.judgeState(200, 500, 0), StateVerdict::TooOld);    // 300 old
    EXPECT_EQ(sync.judgeState(250, 500, 0), StateVerdict::Apply);     // 250 old still counts
    EXPECT_EQ(sync.judgeState(500, 500, 0), StateVerdict::Apply);     // present: no re-simulation
    EXPECT_EQ(sync.resimsLeft(), kMaxResimsPerFrame - 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sync.judgeState(490, 500, 0), StateVerdict::Apply);
    EXPECT_EQ(sync.judgeState(490, 500, 0), StateVerdict::OverBudget);
    EXPECT_EQ(sync.judgeState(500, 500, 0), StateVerdict::Apply);
    sync.beginFrame();
    EXPECT_EQ(sync.judgeState(490, 500, 0), StateVerdict::Apply);
}

TEST(NetRaceSync, CorrectedAircraftBlendIntoTheirSimulatedPose) {
    struct Case {
        int counter, lastPos;
        bool flownHere;
        DisplayBlend::Kind kind;
        float x;
    } cases[] = {
        {1025, 1000, false, DisplayBlend::Blend, 0.5f},
        {1001, 1000, false, DisplayBlend::Blend, 0.02f},
        {1049, 1000, false, DisplayBlend::Blend, 0.98f},
        {1050, 1000, false, DisplayBlend::Simulated, 0},
        {1000, 1000, false, DisplayBlend::BeforeCorrection, 0},
        {1025, 0, false, DisplayBlend::Simulated, 0},  // after a Respawn
        {1025, 1000, true, DisplayBlend::Simulated, 0},
    };
    for (const Case& c : cases) {
        DisplayBlend b = NetRaceSync::blend(c.counter, c.lastPos, 1000, c.flownHere);
        EXPECT_EQ(b.kind, c.kind) << c.counter << " " << c.lastPos;
        EXPECT_FLOAT_EQ(b.x, c.x) << c.counter << " " << c.lastPos;
    }
}

TEST(NetRaceSync, SynchAndQuaternionsAreBounded) {
    EXPECT_EQ(synchCountdown(3000, 5000), 5000);
    EXPECT_EQ(synchCountdown(5000, 3000), 5000);
    EXPECT_EQ(synchCountdown(3000, 90000), kCountdownMs);
    EXPECT_EQ(synchCountdown(0, -5), 0);

    Quat q{0, 0, 0, 0};
    EXPECT_FALSE(normaliseReceivedQuaternion(q));
    q = {0.2f, 0.2f, 0.2f, 0.2f};
    EXPECT_FALSE(normaliseReceivedQuaternion(q));
    q = {0, 0.6f, 0, 0.6f};
    ASSERT_TRUE(normaliseReceivedQuaternion(q));
    EXPECT_NEAR(q.y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
}

TEST(NetRaceSync, TwentyMillisecondFramesSendInputEverySixtyAndStatesEvery1020) {
    NetSendClock clock;
    std::vector<int> inputs, states;
    for (int frame = 1; frame <= 120; ++frame) {
        clock.frameStarted(20);
        clock.racingFrame(20);
        if (clock.inputDue()) inputs.push_back(frame * 20);
        if (clock.posDue()) {
            states.push_back(frame * 20);
            clock.posSent();
        }
        clock.afterPoll();
    }
    ASSERT_GE(inputs.size(), 3u);
    EXPECT_EQ(inputs[0], 20);
    EXPECT_EQ(inputs[1] - inputs[0], 60);
    EXPECT_EQ(inputs[2] - inputs[1], 60);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[1] - states[0], 1020);
}

TEST(NetRaceSync, SilenceIsLostOnceUntilHeardAgain) {
    NetSilenceWatch watch;
    int lostFrames = 0;
    for (int ms = 0; ms < 20000; ms += 20) lostFrames += watch.advance(1, 20) ? 1 : 0;
    EXPECT_EQ(lostFrames, 1);
    EXPECT_TRUE(watch.lost(1));
    watch.heard(1);
    EXPECT_FALSE(watch.lost(1));
    EXPECT_FALSE(watch.advance(1, 15000));  // exactly the limit is not yet silence
    EXPECT_TRUE(watch.advance(1, 1));
    EXPECT_FALSE(watch.advance(9, 20000));
}

TEST(NetRaceSync, TrafficIsAveragedAndItsHighestSecondKept) {
    NetTrafficMeter m;
    m.sample(0, 0, 1000);
    m.sample(2048, 1024, 2000);
    m.sample(2048, 5120, 3000);
    EXPECT_DOUBLE_EQ(m.sentAverage, 1024);
    EXPECT_DOUBLE_EQ(m.sentHighest, 2048);
    EXPECT_DOUBLE_EQ(m.receivedAverage, 2560);
    EXPECT_DOUBLE_EQ(m.receivedHighest, 4096);
    m.sample(2048, 5120, 3500);  // within the second: nothing yet
    EXPECT_DOUBLE_EQ(m.sentAverage, 1024);
}

TEST(NetRaceChat, SeventhLinePushesOutTheOldestWithItsColour) {
    NetChatLog log;
    for (int i = 0; i < 7; ++i) log.add("Pilot " + std::to_string(i), "line " + std::to_string(i), 0x000100u * i);
    ASSERT_EQ(log.count(), 6);
    EXPECT_EQ(log.line(0).text, "Pilot 1>   line 1");
    EXPECT_EQ(log.line(0).colour, 0xff000100u);
    EXPECT_EQ(log.line(5).text, "Pilot 6>   line 6");
    EXPECT_EQ(log.line(5).colour, 0xff000600u);
}

TEST(NetRaceChat, StockPhrasesAndReceivedText) {
    std::array<bool, 9> pressed{};
    EXPECT_EQ(stockPhraseDigit(pressed), 0);
    pressed[2] = pressed[6] = true;  // keys 3 and 7
    EXPECT_STREQ(stockPhrase(stockPhraseDigit(pressed)), "Sweet!");
    EXPECT_STREQ(stockPhrase(0), "");

    char field[ChatMsg::kTextSize];
    for (char& c : field) c = 'a';
    field[3] = '\n';
    EXPECT_EQ(cleanChatText(field, sizeof field), "aaa " + std::string(60, 'a'));
}

TEST(NetRaceRecords, SecondPlaceCountsARaceLapsAndPodium) {
    GameSettings settings;
    const int32_t statsBefore = settings.statistics[kStatNetworkWins];
    NetRaceResult r;
    r.landscape = 2;
    r.course = 1;
    r.place = 2;
    r.bestLapMs = 40000;
    r.finishMs = 130000;
    r.lapCount = 3;
    r.lapsLed = 1;
    ASSERT_TRUE(recordNetworkRace(settings, r));
    EXPECT_EQ(settings.statistics[kStatNetworkRaces], 1);
    EXPECT_EQ(settings.statistics[kStatNetworkLaps], 3);
    EXPECT_EQ(settings.statistics[kStatNetworkLapsLed], 1);
    EXPECT_EQ(settings.statistics[kStatNetworkPodiums], 1);
    EXPECT_EQ(settings.statistics[kStatNetworkWins], statsBefore);
    EXPECT_EQ(settings.bestLapMs[2][1], 40000);
    EXPECT_EQ(settings.bestCourseMs[2][1], 130000);
    r.place = 7;
    EXPECT_FALSE(recordNetworkRace(settings, r));
    EXPECT_EQ(settings.statistics[kStatNetworkRaces], 1);
}

}  // namespace
