#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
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

// std::stable_sort of the messages, done on their positions and applied once: the same
// comparisons in the same order give the same arrangement, without moving messages at each step.
template <typename Compare>
void stableSortMessages (FlatMidiFile::Track& messages, Compare compare)
{
    std::vector<std::uint32_t> order (messages.size());
    for (std::uint32_t i = 0; i < (std::uint32_t) order.size(); ++i)
        order[i] = i;
    std::stable_sort (order.begin(), order.end(), [&] (std::uint32_t a, std::uint32_t b)
    {
        return compare (messages[a], messages[b]);
    });

    FlatMidiFile::Track sorted;
    sorted.reserve (messages.size());
    for (auto i : order)
        sorted.push_back (std::move (messages[i]));
    messages.swap (sorted);
}

} // namespace tw
