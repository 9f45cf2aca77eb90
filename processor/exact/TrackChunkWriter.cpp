#include "processor/exact/TrackChunkWriter.h"

namespace tw
{

void appendVariableLength (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t groups[4];
    int count = 0;
    do
    {
        groups[count++] = static_cast<std::uint8_t> (value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);

    while (count > 1)
        out.push_back (static_cast<std::uint8_t> (groups[--count] | 0x80));
    out.push_back (groups[0]);
}

bool writeTrackChunk (std::vector<std::uint8_t>& file, const std::vector<TickEvent>& events)
{
    std::vector<std::uint8_t> data;
    data.reserve (events.size() * 4 + 4);

    std::int64_t previous = 0;
    for (const auto& event : events)
    {
        const auto delta = event.tick - previous;
        if (delta < 0 || delta > maxVariableLength || event.bytes.empty())
            return false;
        appendVariableLength (data, static_cast<std::uint32_t> (delta));
        data.insert (data.end(), event.bytes.begin(), event.bytes.end());
        previous = event.tick;
    }

    data.insert (data.end(), { 0x00, 0xFF, 0x2F, 0x00 });

    if (data.size() > 0xFFFFFFFFu)
        return false;
    const auto length = static_cast<std::uint32_t> (data.size());
    file.insert (file.end(), { 'M', 'T', 'r', 'k' });
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back (static_cast<std::uint8_t> ((length >> shift) & 0xFF));
    file.insert (file.end(), data.begin(), data.end());
    return true;
}

} // namespace tw
