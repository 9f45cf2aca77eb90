#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw
{

// The source with its tempo map replaced by one tempo at tick 0, the same ticks per quarter
// note and every other event at its tick. False for a timecode-based file and for a tempo the
// file's tempo event cannot hold.
bool retimeMidi (const juce::MidiFile& source, double bpm, juce::MidiFile& retimed);

// Reads source, re-times it to bpm and writes it as a type 1 file at destination. False when
// any of that fails or the written file is missing or empty.
bool retimeSourceFile (const juce::File& source, double bpm, const juce::File& destination);

// "zn4-retimed-<milliseconds>.mid".
juce::String retimedFileName (juce::int64 millisecondsSince1970);

} // namespace tw
