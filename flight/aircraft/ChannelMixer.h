#pragma once
// The eight control channels a pilot writes stick commands into and the
// parts read: 0 aileron, 1 elevator, 2 throttle, 3 rudder, 4 to 7 further
// inputs (7 is a wing's default). Commands are -1000..1000; each passes an
// optional square-law expo, a trim and a multiplier, and the outputs the
// parts read follow at a limited rate. Nothing clamps: a command beyond
// +-1000 gives an output beyond +-1.
#include <array>
#include <cstddef>

class TokenReader;

struct MixerChannel {
    // The last command after expo, trim and multiplier.
    int value = 0;
    int trim = 0;
    int multiplier = 1;
    bool expo = true;
    // Commands are ignored while set.
    bool locked = false;
    // value x 0.001; channel 5: (1 - value x 0.001) / 2.
    float normalised = 0;
    // Follows normalised at the mixer's rate; what the parts read.
    float output = 0;
    // Further values of the mixer block, kept.
    int keptA = 0;
    int keptB = 1;
    bool keptFlag = true;
};

class ChannelMixer {
public:
    static constexpr int kChannelCount = 8;
    // Output change per second.
    static constexpr float kDefaultRate = 8.0f;

    // Outputs 0, channels 2 and 4 at -1.
    ChannelMixer();

    // Nothing for a channel outside 0..7 or a locked one.
    void setChannel(int channel, int value);
    // Every output moves toward its normalised value by at most dt x rate,
    // landing on it when closer.
    void slew(float dt);
    // Locks cleared, outputs 0, channels 2 and 4 at -1.
    void reset();
    void setExpoAll(bool on);
    // The mixer block of the aircraft physics file (defined with the file
    // reader). 0 on success, else non-zero with the reason in the reader.
    int read(TokenReader& reader);

    // 0 for a channel outside 0..7.
    float output(int channel) const;
    // Channel outside 0..7: nothing.
    void setLocked(int channel, bool on);
    bool locked(int channel) const;
    MixerChannel& channel(int index) { return channels_[static_cast<size_t>(index)]; }
    const MixerChannel& channel(int index) const { return channels_[static_cast<size_t>(index)]; }

    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }
    // Header values of the mixer block, kept.
    std::array<float, 4>& headerFloats() { return headerFloats_; }
    std::array<int, 4>& headerInts() { return headerInts_; }

private:
    std::array<MixerChannel, kChannelCount> channels_{};
    float rate_ = kDefaultRate;
    std::array<float, 4> headerFloats_{100, 100, 1, 1};
    std::array<int, 4> headerInts_{100, 100, -100, -100};
};
