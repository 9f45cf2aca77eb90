#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw
{

// Keeps processBlock from growing the host's MIDI buffer on the audio thread. A host that reserved
// little or nothing (JUCE's own standalone player) would otherwise see its buffer reallocated by
// the first dense block, a listen switch or a release. At its first block the host's buffer is
// given storage reserved here, by swapping, with the incoming messages copied over; hosts keep
// their buffer from block to block, so later blocks write into that storage again.
class HostMidiStorage
{
public:
    // Message thread, while no block runs (prepareToPlay): reserves storage for the next swap.
    void reserve (std::size_t bytes);

    // Audio thread, before anything is added to the host's buffer. Never allocates while the
    // incoming messages fit in the reserved storage.
    void adopt (juce::MidiBuffer& hostBuffer) noexcept;

    // Audio thread, after the block's last message: remembers the storage the host keeps.
    void handBack (const juce::MidiBuffer& hostBuffer) noexcept { handedOver = hostBuffer.data.begin(); }

private:
    juce::MidiBuffer spare;
    bool spareReserved = false;
    const juce::uint8* handedOver = nullptr;
};

} // namespace tw
