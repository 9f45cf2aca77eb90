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

// std::stable_sort of the messages by a key taken once from each: the sort's steps depend only on
// the comparisons' results, so the same comparisons on the keys give the same arrangement, without
// reading the messages or moving them at each step.
template <typename KeyOf, typename Compare>
void stableSortMessages (FlatMidiFile::Track& messages, KeyOf keyOf, Compare compare)
{
    std::vector<decltype (keyOf (messages.front()))> keys;
    std::vector<std::uint32_t> order;
    keys.reserve (messages.size());
    order.reserve (messages.size());
    for (std::uint32_t i = 0; i < (std::uint32_t) messages.size(); ++i)
    {
        keys.push_back (keyOf (messages[i]));
        order.push_back (i);
    }
    std::stable_sort (order.begin(), order.end(), [&] (std::uint32_t a, std::uint32_t b)
    {
        return compare (keys[a], keys[b]);
    });

    FlatMidiFile::Track sorted;
    sorted.reserve (messages.size());
    for (auto i : order)
        sorted.push_back (std::move (messages[i]));
    messages.swap (sorted);
}

} // namespace tw
