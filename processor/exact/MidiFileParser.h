#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

namespace tw
{

// The bytes of one event: a channel message (nearly every event) inside, anything longer on the
// heap, so that reading a long track allocates nothing per note.
class EventBytes
{
public:
    using value_type = std::uint8_t;
    using const_iterator = const std::uint8_t*;
    using iterator = const_iterator;

    void assign (const std::uint8_t* first, const std::uint8_t* last);

    const std::uint8_t* data() const noexcept { return large.empty() ? small.data() : large.data(); }
    std::size_t size() const noexcept { return large.empty() ? smallSize : large.size(); }
    bool empty() const noexcept { return size() == 0; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    std::uint8_t operator[] (std::size_t i) const noexcept { return data()[i]; }

    bool equals (const std::uint8_t* other, std::size_t count) const noexcept;
    friend bool operator== (const EventBytes& a, const std::vector<std::uint8_t>& b) noexcept { return a.equals (b.data(), b.size()); }
    friend bool operator== (const std::vector<std::uint8_t>& b, const EventBytes& a) noexcept { return a == b; }
    friend bool operator!= (const EventBytes& a, const std::vector<std::uint8_t>& b) noexcept { return ! (a == b); }

private:
    std::array<std::uint8_t, 3> small {};
    std::uint8_t smallSize = 0;
    std::vector<std::uint8_t> large;
};

// One event of a track chunk as the strict reader found it.
struct MidiFileEvent
{
    std::int64_t tick = 0;
    std::int32_t track = 0;
    std::int32_t index = 0;
    EventBytes bytes;                   // channel messages with their status, also after running status
    bool isMeta = false;
    std::int32_t metaType = -1;
    std::vector<std::uint8_t> metaData;
    std::int32_t status = 0;            // channel status, F0 or F7 for system exclusive, 0 for metas
    std::int32_t channel = 0;
    std::int32_t data1 = 0;
    std::int32_t data2 = 0;

    bool isNoteOn() const noexcept   { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isRelease() const noexcept  { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
    bool isController (int number) const noexcept { return (status & 0xF0) == 0xB0 && data1 == number; }
    bool isTempo() const noexcept { return isMeta && metaType == 0x51 && metaData.size() >= 3; }
    // Microseconds per quarter note of a tempo meta.
    std::int64_t tempo() const noexcept { return (metaData[0] << 16) | (metaData[1] << 8) | metaData[2]; }
};

struct ParsedMidiFile
{
    std::int32_t format = 0;
    std::int32_t trackCount = 0;
    std::int32_t division = 0;
    std::vector<std::vector<MidiFileEvent>> tracks;
};

// Checks the header and the chunk layout the header announces. Returns "invalid_header",
// "invalid_chunk", "truncated_chunk" or "extra_bytes", or an empty text when the layout holds.
juce::String checkFileStructure (const std::vector<std::uint8_t>& file);

// Reads every track chunk strictly; nothing when the layout or any event is malformed.
std::optional<ParsedMidiFile> parseMidiFile (const std::vector<std::uint8_t>& file);

// All events of all tracks by tick, then track, then position.
std::vector<const MidiFileEvent*> mergedOrder (const ParsedMidiFile& file);

} // namespace tw
