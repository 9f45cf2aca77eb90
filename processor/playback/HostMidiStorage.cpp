#include "processor/playback/HostMidiStorage.h"

namespace tw
{

void HostMidiStorage::reserve (std::size_t bytes)
{
    juce::MidiBuffer fresh;
    fresh.ensureSize (bytes);
    spare.swapWith (fresh);
    spareReserved = true;
    // The next block moves the fresh storage in, sized for the block length it was reserved for.
    handedOver = nullptr;
}

void HostMidiStorage::adopt (juce::MidiBuffer& hostBuffer) noexcept
{
    const auto* storage = hostBuffer.data.begin();
    if ((storage != nullptr && storage == handedOver) || ! spareReserved)
        return;

    hostBuffer.swapWith (spare);
    for (const auto message : spare)
        hostBuffer.addEvent (message.data, message.numBytes, message.samplePosition);
    // The host's old storage stays here until the next reserve(); it may be far too small to swap in.
    spare.clear();
    spareReserved = false;
}

} // namespace tw
