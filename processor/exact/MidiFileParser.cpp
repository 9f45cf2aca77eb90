/*
 * Reads a standard MIDI file from bytes into per-track event lists. walkChunks checks the header
 * and that the announced track chunks exactly cover the file, returning a reason text on failure.
 * checkFileStructure exposes that check on its own. parseMidiFile reuses it to find chunk ranges,
 * then reads each range with a TrackReader that keeps absolute ticks and running status and
 * rejects the track at the first malformed byte. mergedOrder lists all events in tick order, with
 * ties broken by track and then by index within the track.
 */
#include "processor/exact/MidiFileParser.h"

#include <algorithm>
#include <iterator>

namespace tw
{

namespace
{
    constexpr std::size_t headerSize = 14;

    // Reads count bytes, most significant first. Callers check the size beforehand so that at +
    // count stays within the file.
    std::uint32_t bigEndian (const std::vector<std::uint8_t>& bytes, std::size_t at, int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | bytes[at + (std::size_t) i];
        return value;
    }

    // Compares four bytes at at. Callers first check that at least that many remain.
    bool hasId (const std::vector<std::uint8_t>& bytes, std::size_t at, const char* id)
    {
        return std::equal (id, id + 4, bytes.begin() + (std::ptrdiff_t) at,
                           [] (char c, std::uint8_t b) { return (std::uint8_t) c == b; });
    }

    struct Chunk
    {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // Walks the announced chunks; fills the track data ranges when the layout holds.
    juce::String walkChunks (const std::vector<std::uint8_t>& file, std::vector<Chunk>* chunks)
    {
        // Requires at least 14 bytes, an MThd id and a header length of exactly 6. Format and
        // division are not checked here.
        if (file.size() < headerSize || ! hasId (file, 0, "MThd") || bigEndian (file, 4, 4) != 6)
            return "invalid_header";

        const auto trackCount = bigEndian (file, 10, 2);
        std::size_t position = headerSize;
        for (std::uint32_t i = 0; i < trackCount; ++i)
        {
            // The check is written as a subtraction so it cannot overflow; position never passes
            // file.size(), because each chunk length is checked against the bytes that remain.
            if (file.size() - position < 8 || ! hasId (file, position, "MTrk"))
                return "invalid_chunk";
            const std::size_t length = bigEndian (file, position + 4, 4);
            const std::size_t begin = position + 8;
            if (length > file.size() - begin)
                return "truncated_chunk";
            position = begin + length;
            if (chunks != nullptr)
                chunks->push_back ({ begin, position });
        }
        // Bytes left over after the announced track count fail the file, even when they would form
        // further valid chunks.
        if (position != file.size())
            return "extra_bytes";
        return {};
    }

    // Reads the events of one track chunk; false at the first malformed byte.
    class TrackReader
    {
    public:
        TrackReader (const std::vector<std::uint8_t>& fileBytes, Chunk chunk, std::int32_t trackIndex)
            : bytes (fileBytes), position (chunk.begin), end (chunk.end), track (trackIndex) {}

        bool read (std::vector<MidiFileEvent>& events)
        {
            // Three bytes is the shortest common event (a delta and two data bytes).
            events.reserve ((end - position) / 3 + 1);
            std::int64_t tick = 0;
            int runningStatus = 0;
            while (position < end)
            {
                std::uint32_t delta = 0;
                // A delta with no event after it inside the chunk is malformed.
                if (! readVariableLength (delta) || position >= end)
                    return false;
                // Deltas of up to 28 bits accumulate into a 64-bit absolute tick.
                tick += delta;

                MidiFileEvent event;
                event.tick = tick;
                event.track = track;
                // index is the event's position within its own track, which later code uses to
                // match events by (track, index).
                event.index = static_cast<std::int32_t> (events.size());

                const auto first = bytes[position];
                const bool ok = (first == 0xF0 || first == 0xF7) ? readSystemExclusive (event)
                              : first == 0xFF                    ? readMeta (event)
                                                                 : readChannelMessage (event, runningStatus);
                if (! ok)
                    return false;
                events.push_back (std::move (event));
            }
            return true;
        }

    private:
        // Up to four bytes of seven bits each. A fourth byte that still has the continuation bit
        // set fails. For example, 81 00 gives 128.
        bool readVariableLength (std::uint32_t& value)
        {
            value = 0;
            for (int i = 0; i < 4; ++i)
            {
                if (position >= end)
                    return false;
                const auto b = bytes[position++];
                value = (value << 7) | (b & 0x7Fu);
                if ((b & 0x80) == 0)
                    return true;
            }
            return false;
        }

        // Reads a length and its data; the data must lie within the chunk.
        bool readLengthAndData (std::size_t& dataBegin, std::size_t& dataEnd)
        {
            std::uint32_t length = 0;
            // Comparing against end - position avoids overflow in position + length and keeps the
            // data inside the chunk.
            if (! readVariableLength (length) || length > end - position)
                return false;
            dataBegin = position;
            dataEnd = position + length;
            position = dataEnd;
            return true;
        }

        bool readSystemExclusive (MidiFileEvent& event)
        {
            // The stored bytes run from the F0 or F7 byte through its length bytes to the end of
            // the data.
            const auto start = position++;
            std::size_t dataBegin = 0, dataEnd = 0;
            if (! readLengthAndData (dataBegin, dataEnd))
                return false;
            event.status = bytes[start];
            event.bytes.assign (bytes.data() + start, bytes.data() + dataEnd);
            return true;
        }

        bool readMeta (MidiFileEvent& event)
        {
            const auto start = position++;
            // The meta type must be a data byte below 0x80.
            if (position >= end || bytes[position] >= 0x80)
                return false;
            const int type = bytes[position++];
            std::size_t dataBegin = 0, dataEnd = 0;
            if (! readLengthAndData (dataBegin, dataEnd))
                return false;

            const auto length = dataEnd - dataBegin;
            // Tempo, time signature and key signature metas must be long enough for the fields
            // later read from them; longer ones are accepted.
            if ((type == 0x51 && length < 3) || (type == 0x58 && length < 4) || (type == 0x59 && length < 2))
                return false;
            if (type == 0x59)
            {
                const auto key = static_cast<std::int8_t> (bytes[dataBegin]);
                const auto mode = bytes[dataBegin + 1];
                // A key signature needs a count within -7..7 and a mode of 0 or 1.
                if (key < -7 || key > 7 || mode > 1)
                    return false;
            }

            event.isMeta = true;
            event.metaType = type;
            event.metaData.assign (bytes.begin() + (std::ptrdiff_t) dataBegin, bytes.begin() + (std::ptrdiff_t) dataEnd);
            // The stored bytes run from FF through the type and length to the end of the data.
            event.bytes.assign (bytes.data() + start, bytes.data() + dataEnd);
            return true;
        }

        bool readChannelMessage (MidiFileEvent& event, int& runningStatus)
        {
            // A status byte 0x80..0xEF is stored as the running status. A data byte reuses the
            // stored status. A data byte with no running status, or any other byte reaching this
            // point, fails.
            int status = bytes[position];
            if (status >= 0x80 && status <= 0xEF)
            {
                ++position;
                runningStatus = status;
            }
            else if (status < 0x80 && runningStatus != 0)
            {
                status = runningStatus;
            }
            else
            {
                return false;
            }

            const auto kind = status & 0xF0;
            // Program change and channel pressure take one data byte; every other channel message
            // takes two.
            const int dataCount = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            int data[2] = { 0, 0 };
            for (int i = 0; i < dataCount; ++i)
            {
                if (position >= end || bytes[position] >= 0x80)
                    return false;
                data[i] = bytes[position++];
            }

            event.status = status;
            event.channel = status & 0x0F;
            event.data1 = data[0];
            event.data2 = dataCount == 2 ? data[1] : 0;
            // The third byte is copied only when there are two data bytes.
            const std::uint8_t message[] = { static_cast<std::uint8_t> (status), static_cast<std::uint8_t> (data[0]),
                                             static_cast<std::uint8_t> (data[1]) };
            event.bytes.assign (message, message + 1 + dataCount);
            return true;
        }

        const std::vector<std::uint8_t>& bytes;
        std::size_t position;
        const std::size_t end;
        const std::int32_t track;
    };
}

juce::String checkFileStructure (const std::vector<std::uint8_t>& file)
{
    return walkChunks (file, nullptr);
}

std::optional<ParsedMidiFile> parseMidiFile (const std::vector<std::uint8_t>& file)
{
    std::vector<Chunk> chunks;
    if (walkChunks (file, &chunks).isNotEmpty())
        return std::nullopt;

    ParsedMidiFile parsed;
    // Safe to read because walkChunks has already confirmed the 14 header bytes.
    parsed.format = static_cast<std::int32_t> (bigEndian (file, 8, 2));
    parsed.trackCount = static_cast<std::int32_t> (bigEndian (file, 10, 2));
    parsed.division = static_cast<std::int32_t> (bigEndian (file, 12, 2));
    // walkChunks adds one range per announced track, so chunks.size() equals the header's track
    // count here.
    parsed.tracks.resize (chunks.size());

    for (std::size_t t = 0; t < chunks.size(); ++t)
    {
        TrackReader reader (file, chunks[t], static_cast<std::int32_t> (t));
        // One malformed track fails the whole parse.
        if (! reader.read (parsed.tracks[t]))
            return std::nullopt;
    }
    return parsed;
}

std::vector<const MidiFileEvent*> mergedOrder (const ParsedMidiFile& file)
{
    std::size_t count = 0;
    for (const auto& track : file.tracks)
        count += track.size();

    const auto byTick = [] (const MidiFileEvent* a, const MidiFileEvent* b) { return a->tick < b->tick; };
    std::vector<const MidiFileEvent*> order;
    order.reserve (count);
    // Tracks are already in (track, index) order, so a stable sort by tick gives the total order.
    if (file.tracks.size() > 8)
    {
        for (const auto& track : file.tracks)
            for (const auto& event : track)
                order.push_back (&event);
        std::stable_sort (order.begin(), order.end(), byTick);
        return order;
    }

    // For the few tracks of most files, merging them one after another, earlier tracks first at
    // equal ticks, gives the same order without a sort: each track is in tick order already.
    std::vector<const MidiFileEvent*> merged, next;
    merged.reserve (count);
    next.reserve (count);
    for (const auto& track : file.tracks)
    {
        next.clear();
        for (const auto& event : track)
            next.push_back (&event);
        merged.clear();
        // On equal ticks std::merge takes from its first range, so events from earlier tracks come
        // before this track's.
        std::merge (order.begin(), order.end(), next.begin(), next.end(), std::back_inserter (merged), byTick);
        std::swap (order, merged);
    }
    return order;
}

void EventBytes::assign (const std::uint8_t* first, const std::uint8_t* last)
{
    const auto count = static_cast<std::size_t> (last - first);
    // A message that fits goes into the inline array with its count in smallSize, and large is
    // emptied; a longer one is copied to large.
    if (count <= small.size())
    {
        large.clear();
        std::copy (first, last, small.begin());
        smallSize = static_cast<std::uint8_t> (count);
    }
    else
    {
        large.assign (first, last);
    }
}

bool EventBytes::equals (const std::uint8_t* other, std::size_t count) const noexcept
{
    // The sizes must match before the bytes are compared, so a prefix never counts as equal. other
    // must hold count bytes.
    return count == size() && std::equal (begin(), end(), other);
}

} // namespace tw
