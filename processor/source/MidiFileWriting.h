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

// A format-1 file written as juce::MidiFile::writeTo (out, 1) writes it, a message at a time
// (time stamps in ticks): running status, system exclusive with its length, and an end of track
// unless the track has one.
class FormatOneWriter
{
public:
    // The room a track of these messages needs at most.
    static size_t trackRoom (size_t messageCount, size_t rawBytes) noexcept;

    // tracksRoom: the sum of the tracks' rooms; writing more is undefined.
    FormatOneWriter (short timeFormat, size_t trackCount, size_t tracksRoom);

    void startTrack() noexcept;
    void write (const juce::MidiMessage& message) noexcept;
    void endTrack() noexcept;

    // The file's bytes; the writer is spent.
    juce::MemoryBlock finish();

private:
    juce::MemoryBlock bytes;
    juce::uint8* start = nullptr;
    juce::uint8* out = nullptr;
    juce::uint8* chunk = nullptr;
    int lastTick = 0;
    juce::uint8 lastStatus = 0;
    bool ended = false;
    bool firstInTrack = true;
};

// The bytes juce::MidiFile::writeTo (out, 1) writes for these tracks (time stamps in ticks).
juce::MemoryBlock formatOneBytes (const FlatMidiFile& midi);

} // namespace tw
