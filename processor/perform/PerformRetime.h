#pragma once

#include "processor/source/MidiFileReading.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw
{

// The source written as a type 1 file with its tempo map replaced by one tempo at tick 0, the
// same ticks per quarter note and every other event at its tick, notes paired as JUCE pairs
// them. Empty for a timecode-based file and for a tempo the file's tempo event cannot hold.
juce::MemoryBlock retimedFileBytes (const FlatMidiFile& source, double bpm);

// The same from a file's bytes; empty also when they are not a MIDI file.
juce::MemoryBlock retimedFileBytes (const void* data, size_t size, double bpm);

// Reads source, re-times it to bpm and writes it at destination. False when any of that fails
// or the written file is missing or empty.
bool retimeSourceFile (const juce::File& source, double bpm, const juce::File& destination);

// "zn4-retimed-<milliseconds>.mid".
juce::String retimedFileName (juce::int64 millisecondsSince1970);

} // namespace tw
