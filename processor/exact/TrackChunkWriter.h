#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw
{

// One event to write into a track chunk, its status byte first.
struct TickEvent
{
    std::int64_t tick = 0;
    std::vector<std::uint8_t> bytes;
};

// The largest value a four-byte variable-length quantity holds.
constexpr std::int64_t maxVariableLength = 0x0FFFFFFF;

// Appends value (0 to maxVariableLength) as a Standard MIDI File variable-length quantity.
void appendVariableLength (std::vector<std::uint8_t>& out, std::uint32_t value);

// Appends one "MTrk" chunk to a file event by event, straight into the file's bytes.
class TrackChunkWriter
{
public:
    explicit TrackChunkWriter (std::vector<std::uint8_t>& file);

    // False, with nothing appended, when the delta is negative or too large for a
    // variable-length quantity or the event has no bytes: such a chunk would not read back.
    bool add (std::int64_t tick, const std::uint8_t* bytes, std::size_t count);

    // Closes the chunk with an end-of-track; false when it grew too long for its length field.
    bool finish();

    // Takes back everything this chunk appended.
    void abandon();

private:
    std::vector<std::uint8_t>& file;
    std::size_t start;
    std::int64_t previous = 0;
};

// Appends one "MTrk" chunk holding the events in list order and a closing end-of-track.
// Returns false and appends nothing when a delta is negative or too large for a
// variable-length quantity, or when an event has no bytes: such a chunk would not read back.
bool writeTrackChunk (std::vector<std::uint8_t>& file, const std::vector<TickEvent>& events);

} // namespace tw
