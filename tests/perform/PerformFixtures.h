/*
 * Helpers for the perform tests. writeMelody writes a one-track MIDI file of evenly spaced notes.
 * writeText writes a text file, creating its folder first, and can mark the file executable.
 * ScratchFolder gives each test a temporary folder whose contents go with it.
 */
#pragma once

#include "processor/Zn4RecordProcessor.h"
#include "tests/PerformAndWait.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace tw::test
{

// A melody of count quarter notes at 120 BPM, 480 ticks per quarter note, in one track.
inline void writeMelody (const juce::File& file, int count, int ticksPerQuarter = 480)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    // Pitches repeat every eight notes, so note 9 (i = 9) plays pitches[1], 62.
    const int pitches[] = { 60, 62, 64, 65, 67, 69, 71, 72 };
    for (int i = 0; i < count; ++i)
    {
        const double on = i * ticksPerQuarter;
        const int pitch = pitches[i % 8];
        // Velocity stays in 70..109; for i = 6, 42 % 40 gives 72.
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) (70 + (i * 7) % 40)), on);
        // The release comes at 90% of the quarter, leaving 48 ticks of silence at 480 ticks per
        // quarter.
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), on + ticksPerQuarter * 0.9);
    }
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);
    // FileOutputStream appends to an existing file, so an older file is removed before writing.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
}

inline void writeText (const juce::File& file, const juce::String& text, bool executable = false)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    if (executable)
        file.setExecutePermission (true);
}

// Folders removed with their content when the test ends.
struct ScratchFolder
{
    // createTempFile only picks an unused name; the constructor makes it a directory.
    juce::File root = juce::File::createTempFile ("tw-perform");
    ScratchFolder() { root.createDirectory(); }
    ~ScratchFolder() { root.deleteRecursively(); }
};

} // namespace tw::test
