#pragma once

#include "processor/playback/Schedule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

namespace tw
{

// The atomics the message thread and the audio thread share for playback.
struct PlaybackLink
{
    std::atomic<bool>& armed;
    std::atomic<bool>& transportWait;
    std::atomic<bool>& freshArm;
    std::atomic<bool>& restartRequest;
    std::atomic<bool>& allNotesOffRequest;
    std::atomic<bool>& controllerResetRequest;
    std::atomic<bool>& playOriginal;
    std::atomic<int>& sendState;
    std::atomic<std::int64_t>& playPosition;
    std::atomic<zn3::Schedule*>& liveSchedule;
    std::atomic<zn3::Schedule*>& liveOriginalEvents;
    std::atomic<double>& playheadSeconds;
};

// What the host's play head said at the start of the block.
struct HostFacts
{
    bool playing = false;
    bool positionKnown = false;
    double ppq = 0.0;
    double bpm = 0.0;
};

struct BlockContext
{
    int numSamples = 0;
    double sampleRate = 48000.0;
    HostFacts host;
    // Everything modulation needs besides the played source's own permission and the listen choice.
    bool modulationEnabled = false;
    float modulationValue = 0.0f;
};

// The sample of an event time: seconds x rate, halves away from zero. Times that are not finite
// or lie beyond any reachable position are pinned far away instead of overflowing.
std::int64_t sampleOfSeconds (double seconds, double sampleRate) noexcept;

// How far, in quarter notes, the host's playhead may lie from where the samples played put it and
// still be no jump. Hosts report it on a grid (Ardour gives a VST3 whole 1/1920 quarter notes,
// others 1/960) or a few samples off, and both positions compared are rounded so: two ticks of
// the coarser grid and a few samples. A loop or a seek moves it much further.
double playheadTolerance (double bpm, double sampleRate) noexcept;

// The audio thread's player: held notes, chase tables, modulation state and the transport-synced
// send machine. Fixed-size members only, so a block never allocates.
class Player
{
public:
    // Runs one block after capture; returns true when the block played (reached the event pass).
    // The caller brackets it with the schedule exchange's beginBlock/endBlock.
    bool process (PlaybackLink& link, const BlockContext& context, juce::MidiBuffer& midi) noexcept;

    // Note-offs for every held note and the sustain pedal up where the schedule left it down, then
    // resets of the controllers of every touched channel.
    void releaseHeldNotes (juce::MidiBuffer& midi) noexcept;

    bool isHeld (int channel, int note) const noexcept { return heldNotes[(size_t) (channel & 15)][(size_t) (note & 127)]; }
    bool holdsAnyNote() const noexcept;
    bool holdsPedal (int channel) const noexcept { return ((pedalsDown >> (channel & 15)) & 1) != 0; }
    int sendPhase() const noexcept { return phase; }

    static constexpr std::int64_t longAgo = -(std::int64_t (1) << 61);

private:
    enum Phase { idle = 0, queued = 1, sending = 2, finished = 3 };

    void liftPedal (juce::MidiBuffer& midi, int channel) noexcept;
    void followPedal (int channel, int value) noexcept;
    bool leavesSomethingSounding() const noexcept { return holdsAnyNote() || pedalsDown != 0; }
    void releaseAtStop (juce::MidiBuffer& midi) noexcept;
    bool runSendMachine (PlaybackLink& link, const BlockContext& context, std::int64_t& position, juce::MidiBuffer& midi) noexcept;
    void finish (PlaybackLink& link, int code) noexcept;
    void chase (const zn3::Schedule& source, std::int64_t position, double sampleRate, juce::MidiBuffer& midi) noexcept;
    void seekCursor (const zn3::Schedule& source, std::int64_t position, double sampleRate) noexcept;
    void modulatePeriodically (const zn3::Schedule& source, std::int64_t position, double sampleRate, double modOffset, juce::MidiBuffer& midi) noexcept;
    void eventPass (const zn3::Schedule& source, std::int64_t position, int numSamples, double sampleRate,
                    bool modulate, double modOffset, juce::MidiBuffer& midi) noexcept;

    int phase = idle;
    double queuedPpq = 0.0, queuedBpm = 0.0, expectedPpq = 0.0;
    bool transportHasPlayed = false;
    bool lastPlayOriginal = false;
    bool endReleasePending = false;

    std::array<std::bitset<128>, 16> heldNotes {};
    // Notes struck by the last block that played.
    std::array<std::bitset<128>, 16> struckLastBlock {};
    std::uint16_t touchedChannels = 0;
    // Channels where playback put the sustain pedal down and has not lifted it.
    std::uint16_t pedalsDown = 0;

    std::array<std::array<std::uint8_t, 128>, 16> chaseNotes {};
    std::array<std::array<std::int16_t, 128>, 16> chaseControllers {};
    std::array<std::int32_t, 16> chaseBend {}, chasePressure {};

    std::array<std::int32_t, 16> modBase {}, modLastSent {};
    std::array<std::int64_t, 16> modLastSample {};

    // Index of the first event not yet played, valid for one source, rate and next position.
    const zn3::Schedule* cursorSource = nullptr;
    double cursorRate = 0.0;
    std::int64_t cursorPosition = 0;
    std::size_t cursorIndex = 0;
};

} // namespace tw
