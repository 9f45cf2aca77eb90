/*
 * Writes Standard MIDI File track chunks straight into a growing byte vector. A TrackChunkWriter
 * remembers where its chunk began and writes a zero length placeholder. add appends delta-timed
 * events, and finish appends the end-of-track and patches in the real length. abandon truncates
 * back to the start, so a failed chunk leaves the file as it was.
 */
#include "processor/exact/TrackChunkWriter.h"

namespace tw
{

void appendVariableLength (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t groups[4];
    int count = 0;
    // Splits the value into 7-bit groups, least significant first: 200 gives 0x48, then 0x01.
    do
    {
        groups[count++] = static_cast<std::uint8_t> (value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);

    // The groups go out most significant first, every one but the last with its high bit set, so
    // 200 becomes 81 48.
    while (count > 1)
        out.push_back (static_cast<std::uint8_t> (groups[--count] | 0x80));
    out.push_back (groups[0]);
}

TrackChunkWriter::TrackChunkWriter (std::vector<std::uint8_t>& fileBytes)
    : file (fileBytes), start (fileBytes.size())
{
    file.insert (file.end(), { 'M', 'T', 'r', 'k', 0, 0, 0, 0 });
}

bool TrackChunkWriter::add (std::int64_t tick, const std::uint8_t* bytes, std::size_t count)
{
    const auto delta = tick - previous;
    if (delta < 0 || delta > maxVariableLength || count == 0)
        return false;
    appendVariableLength (file, static_cast<std::uint32_t> (delta));
    file.insert (file.end(), bytes, bytes + count);
    previous = tick;
    return true;
}

bool TrackChunkWriter::finish()
{
    file.insert (file.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    // The length counts every byte after the eight header bytes, the end-of-track included.
    const auto length = file.size() - start - 8;
    if (length > 0xFFFFFFFFu)
    {
        abandon();
        return false;
    }
    // Written big-endian into the placeholder bytes at start + 4.
    for (int i = 0; i < 4; ++i)
        file[start + 4 + (std::size_t) i] = static_cast<std::uint8_t> ((length >> (24 - 8 * i)) & 0xFF);
    return true;
}

void TrackChunkWriter::abandon()
{
    file.resize (start);
}

bool writeTrackChunk (std::vector<std::uint8_t>& file, const std::vector<TickEvent>& events)
{
    TrackChunkWriter chunk (file);
    for (const auto& event : events)
    {
        if (! chunk.add (event.tick, event.bytes.data(), event.bytes.size()))
        {
            chunk.abandon();
            return false;
        }
    }
    return chunk.finish();
}

} // namespace tw
