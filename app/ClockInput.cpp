/*
 * Stamps each MIDI timing-clock byte with the injected clock on the input thread and queues it for
 * the message thread.
 */
#include "app/ClockInput.h"

namespace tw_app
{

double clockNowSeconds() noexcept
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void ClockInput::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.getRawDataSize() != 1 || message.getRawData()[0] != 0xf8)
        return;
    pushTick (clock());
}

bool ClockInput::pushTick (double seconds) noexcept
{
    const auto w = writeIndex.load (std::memory_order_relaxed);
    if (w - readIndex.load (std::memory_order_acquire) >= ringSize)
        return false;
    ring[(size_t) (w % ringSize)] = seconds;
    // The release store publishes the slot's time before written() can show the new index.
    writeIndex.store (w + 1, std::memory_order_release);
    return true;
}

} // namespace tw_app
