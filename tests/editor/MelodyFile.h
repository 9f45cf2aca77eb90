#pragma once

#include "tests/DemoMelody.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw::test
{

// A one-track MIDI file at 120 BPM, 480 ticks per quarter: one quarter note per pitch, each held for 90%.
inline void writeMelody (const juce::File& file, const juce::Array<int>& pitches)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int i = 0; i < pitches.size(); ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitches[i], (juce::uint8) (70 + (i * 7) % 40)), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, pitches[i]), i * 480.0 + 432.0);
    }
    writeTrack (file, track);
}

inline const juce::Array<int>& twelvePitches()
{
    static const juce::Array<int> pitches { 60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65 };
    return pitches;
}

} // namespace tw::test
