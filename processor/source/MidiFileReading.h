#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tw
{

// A Standard MIDI File as juce::MidiFile::readFrom (without matching note-offs) would hold it,
// kept flat: each track a plain list of messages, time stamps in ticks, nothing allocated per
// event. Reading, sorting and the tick-to-seconds conversion follow JUCE's reader step for step,
// so every message, its order and its time come out exactly as JUCE's would.
struct FlatMidiFile
{
    using Track = std::vector<juce::MidiMessage>;

    short timeFormat = 0;
    std::vector<Track> tracks;

    // False where juce::MidiFile::readFrom fails; the tracks read so far are kept either way.
    bool read (const void* data, size_t size);

    // What juce::MidiFile::convertTimestampTicksToSeconds does, without a search per event.
    void convertTicksToSeconds();

    int eventCount() const noexcept;

    static FlatMidiFile of (const juce::MidiFile& file);
};

// JUCE's reader order within a track: by time, note-offs before note-ons at equal times.
void sortAsJuceReads (FlatMidiFile::Track& track);

} // namespace tw
