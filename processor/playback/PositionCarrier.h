#pragma once

#include "processor/playback/Playback.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace tw
{

// The facts of one position the host reported. A host that gives its place only in samples (jalv
// sends the bar and the beat within it, which JUCE's LV2 wrapper does not read, and the frame, which
// it does) has its quarter notes counted from the frame at the reported tempo.
HostFacts hostFactsOf (const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept;

// Some hosts report their transport only when it changes (LV2 hosts such as jalv), and JUCE's LV2
// wrapper forgets the last report at every block. The carrier keeps the last position the host
// reported and moves it on by each block while the host last said it was rolling; a reported
// position always wins. Audio thread only; no allocation.
class PositionCarrier
{
public:
    // The facts for a block of numSamples: the reported ones when the host reported this block,
    // else the last reported ones moved on by the blocks since (not playing, no position, when the
    // host never reported).
    HostFacts carry (const std::optional<HostFacts>& reported, int numSamples, double sampleRate) noexcept;

private:
    std::optional<HostFacts> next;
};

} // namespace tw
