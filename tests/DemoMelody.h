#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw::test
{

/** One track at 480 ticks per quarter note as a Standard MIDI File, its notes paired first. */
inline void writeTrack (const juce::File& file, juce::MidiMessageSequence& track)
{
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
}

/** The short single-line melody of the screenshots and end-to-end tests, 120 BPM in 4/4, written as
    a Standard MIDI File. */
inline void writeDemoMelody (const juce::File& file)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    const int pitches[] = { 60, 62, 64, 67, 69, 67, 64, 62, 60, 64, 67, 72, 71, 67, 64, 60 };
    const double beats[] = { 1, 0.5, 0.5, 1, 1, 0.5, 0.5, 2, 1, 0.5, 0.5, 1, 1, 0.5, 0.5, 2 };
    double at = 0.0;

    for (int i = 0; i < 16; ++i)
    {
        const double ticks = beats[i] * 480;
        track.addEvent (juce::MidiMessage::noteOn (1, pitches[i], (juce::uint8) (72 + (i * 11) % 40)), at);
        track.addEvent (juce::MidiMessage::noteOff (1, pitches[i]), at + ticks * 0.92);
        at += ticks;
    }

    writeTrack (file, track);
}

} // namespace tw::test
