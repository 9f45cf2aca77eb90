#pragma once

#include "processor/source/MidiFileReading.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tw
{

// Writes <midi> as a format-1 file into <target>, a file this instance made with createUniqueFile.
// The file is rewritten in place rather than deleted and made again, so the name stays the one
// that was taken exclusively. True when every byte was written.
bool writeMidiFileInPlace (const juce::MidiFile& midi, const juce::File& target);

// The same for bytes already made. The copy is private and only read back by this program, so
// it is not forced to the disk.
bool writeBytesInPlace (const juce::MemoryBlock& bytes, const juce::File& target);

// The bytes juce::MidiFile::writeTo (out, 1) writes for these tracks (time stamps in ticks).
juce::MemoryBlock formatOneBytes (const FlatMidiFile& midi);

} // namespace tw
