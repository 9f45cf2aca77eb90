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

// JUCE's tests of a message, inline: they read the very bytes JUCE's read (the third byte even of a
// shorter message), so they answer as JUCE's do, without a call per message.
namespace MessageTest
{
    // juce::MidiMessage::isNoteOff (true)
    inline bool isNoteOff (const juce::MidiMessage& m) noexcept
    {
        auto* data = m.getRawData();
        return (data[0] & 0xF0) == 0x80 || (data[2] == 0 && (data[0] & 0xF0) == 0x90);
    }

    // juce::MidiMessage::isNoteOn (false)
    inline bool isNoteOn (const juce::MidiMessage& m) noexcept
    {
        auto* data = m.getRawData();
        return (data[0] & 0xF0) == 0x90 && data[2] != 0;
    }

    inline bool isTempo (const juce::MidiMessage& m) noexcept
    {
        auto* data = m.getRawData();
        return data[1] == 0x51 && data[0] == 0xFF;
    }

    inline bool isTimeSignature (const juce::MidiMessage& m) noexcept
    {
        auto* data = m.getRawData();
        return data[1] == 0x58 && data[0] == 0xFF;
    }

    inline bool isMetaOfType (const juce::MidiMessage& m, int type) noexcept
    {
        auto* data = m.getRawData();
        return m.getRawDataSize() >= 2 && data[0] == 0xFF && data[1] == type;
    }

    inline bool isEndOfTrack (const juce::MidiMessage& m) noexcept { return isMetaOfType (m, 0x2F); }
    inline bool isKeySignature (const juce::MidiMessage& m) noexcept { return isMetaOfType (m, 0x59); }

    // The importer's own note tests: a note message cut short of its velocity byte is neither.
    inline bool isRelease (const juce::MidiMessage& m) noexcept { return m.getRawDataSize() >= 3 && isNoteOff (m); }
    inline bool isSoundingNoteOn (const juce::MidiMessage& m) noexcept { return m.getRawDataSize() >= 3 && isNoteOn (m); }

    // A note message's channel and key as one index below 16 * 128.
    inline std::size_t keyOf (const juce::MidiMessage& m) noexcept
    {
        auto* data = m.getRawData();
        return (std::size_t) ((data[0] & 0x0F) * 128 + (data[1] & 0x7F));
    }
}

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
