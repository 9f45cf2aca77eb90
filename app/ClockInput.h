#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tw_app
{

/** Seconds on the high-resolution millisecond counter: the one time base of the clock input. */
double clockNowSeconds() noexcept;

/** Receives MIDI timing clock on JUCE's MIDI input thread and hands the tick times to the
    message thread through a single-producer, single-consumer ring. The input thread never
    locks or allocates: one comparison, one clock read, one store. */
class ClockInput final : public juce::MidiInputCallback
{
public:
    static constexpr std::uint64_t ringSize = 1024;
    using Clock = double (*)() noexcept;

    explicit ClockInput (Clock clockToUse = clockNowSeconds) noexcept : clock (clockToUse) {}

    /** Ticks are timed by their arrival on the high-resolution clock, not by the driver's stamp:
        ALSA stamps whole milliseconds, which makes a steady clock's tempo flicker. */
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override;

    /** Stores one tick time; false when the ring is full and the tick is dropped. */
    bool pushTick (double seconds) noexcept;

    /** Message thread: the ticks written so far (acquire), and the slot of one of them. */
    std::uint64_t written() const noexcept { return writeIndex.load (std::memory_order_acquire); }
    std::uint64_t consumed() const noexcept { return readIndex.load (std::memory_order_relaxed); }
    double tickAt (std::uint64_t index) const noexcept { return ring[(size_t) (index % ringSize)]; }
    void consumeUpTo (std::uint64_t index) noexcept { readIndex.store (index, std::memory_order_release); }

    /** Forgets the unread ticks. */
    void drop() noexcept { consumeUpTo (written()); }

private:
    Clock clock;
    std::array<double, (size_t) ringSize> ring {};
    std::atomic<std::uint64_t> writeIndex { 0 };
    std::atomic<std::uint64_t> readIndex { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClockInput)
};

} // namespace tw_app
