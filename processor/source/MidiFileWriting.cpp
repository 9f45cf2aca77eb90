/*
 * Builds Standard MIDI File bytes and writes them over an existing file. FormatOneWriter fills one
 * block, sized up front, through raw pointers: the constructor writes the header, each track takes
 * startTrack, a write per message and endTrack, and finish trims the block. formatOneBytes sizes
 * the block with trackRoom before writing anything.
 */
#include "processor/source/MidiFileWriting.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tw
{

namespace
{
    // Builds the variable-length form in one word, lowest group first, then emits bytes from the
    // low end until one lacks the continuation bit: for 200, buffer becomes 0x4881 and the bytes
    // written are 0x81, 0x48.
    juce::uint8* writeVariableLength (juce::uint8* out, juce::uint32 value)
    {
        auto buffer = value & 0x7F;
        while ((value >>= 7) != 0)
        {
            buffer <<= 8;
            buffer |= ((value & 0x7F) | 0x80);
        }
        for (;;)
        {
            *out++ = (juce::uint8) buffer;
            if ((buffer & 0x80) == 0)
                return out;
            buffer >>= 8;
        }
    }

    juce::uint8* writeBigEndian (juce::uint8* out, juce::uint32 value, int byteCount)
    {
        for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
            *out++ = (juce::uint8) (value >> shift);
        return out;
    }
}

bool writeBytesInPlace (const juce::MemoryBlock& bytes, const juce::File& target)
{
    // Cut to the new length after writing rather than to nothing before: ext4 forces a file
    // emptied and written again to the disk when it is closed.
    const int fd = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    auto* data = static_cast<const char*> (bytes.getData());
    size_t written = 0;
    while (written < bytes.getSize())
    {
        // A short write carries on from where it stopped and an interrupted call is retried; a
        // zero or any other error ends the loop with written short.
        const auto got = ::write (fd, data + written, bytes.getSize() - written);
        if (got > 0)
            written += (size_t) got;
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    // Truncating to the written length drops the tail of a longer earlier file, and is skipped
    // when the write fell short; an empty block reports failure.
    const bool cut = written == bytes.getSize() && ::ftruncate (fd, (off_t) written) == 0;
    const bool closed = ::close (fd) == 0;
    return cut && closed && written > 0;
}

bool writeMidiFileInPlace (const juce::MidiFile& midi, const juce::File& target)
{
    juce::MemoryOutputStream out (32768);
    if (! midi.writeTo (out, 1))
        return false;
    return writeBytesInPlace (out.getMemoryBlock(), target);
}

size_t FormatOneWriter::trackRoom (size_t messageCount, size_t rawBytes) noexcept
{
    // A chunk header and an end of track; each message's longest delay and length prefix.
    return 8 + 4 + rawBytes + 10 * messageCount;
}

FormatOneWriter::FormatOneWriter (short timeFormat, size_t trackCount, size_t tracksRoom)
    : bytes (14 + tracksRoom)
{
    // The 14 header bytes are tag, length 6, format 1, track count and time format; the cast
    // through uint16 keeps a negative SMPTE value's bits.
    start = out = static_cast<juce::uint8*> (bytes.getData());
    out = writeBigEndian (out, juce::ByteOrder::bigEndianInt ("MThd"), 4);
    out = writeBigEndian (out, 6, 4);
    out = writeBigEndian (out, 1, 2);
    out = writeBigEndian (out, (juce::uint32) trackCount, 2);
    out = writeBigEndian (out, (juce::uint32) (juce::uint16) timeFormat, 2);
}

void FormatOneWriter::startTrack() noexcept
{
    // The chunk's tag and length take eight bytes, left empty here and filled by endTrack once the
    // length is known; running status restarts with each track.
    chunk = out;
    out += 8;
    lastTick = 0;
    lastStatus = 0;
    ended = false;
    firstInTrack = true;
}

void FormatOneWriter::write (const juce::MidiMessage& m) noexcept
{
    ended = ended || MessageTest::isEndOfTrack (m);
    const auto tick = juce::roundToInt (m.getTimeStamp());
    // Delays come from rounded tick time stamps; a time earlier than the one before gives a delay
    // of zero, not a negative one.
    out = writeVariableLength (out, (juce::uint32) juce::jmax (0, tick - lastTick));
    lastTick = tick;

    auto* data = m.getRawData();
    auto size = m.getRawDataSize();
    const auto status = data[0];
    // A channel message repeating the previous status drops its status byte, never as a track's
    // first message; after a meta or system exclusive, lastStatus holds an 0xF_ byte, so the next
    // channel message restates its status.
    if (status == lastStatus && (status & 0xF0) != 0xF0 && size > 1 && ! firstInTrack)
    {
        ++data;
        --size;
    }
    else if (status == 0xF0)
    {
        *out++ = status;
        ++data;
        --size;
        // System exclusive goes out as 0xF0, the length of the remaining raw bytes, then those
        // bytes.
        out = writeVariableLength (out, (juce::uint32) size);
    }
    // Most messages are two or three bytes: a call to memcpy would cost more than the copy.
    for (int b = 0; b < size; ++b)
        *out++ = data[b];
    lastStatus = status;
    firstInTrack = false;
}

void FormatOneWriter::endTrack() noexcept
{
    if (! ended)
    {
        *out++ = 0;
        const auto end = juce::MidiMessage::endOfTrack();
        std::memcpy (out, end.getRawData(), (size_t) end.getRawDataSize());
        out += end.getRawDataSize();
    }
    writeBigEndian (chunk, juce::ByteOrder::bigEndianInt ("MTrk"), 4);
    writeBigEndian (chunk + 4, (juce::uint32) (out - chunk - 8), 4);
}

juce::MemoryBlock FormatOneWriter::finish()
{
    bytes.setSize ((size_t) (out - start));
    return std::move (bytes);
}

juce::MemoryBlock formatOneBytes (const FlatMidiFile& midi)
{
    size_t room = 0;
    for (const auto& track : midi.tracks)
    {
        size_t rawBytes = 0;
        for (const auto& m : track)
            rawBytes += (size_t) m.getRawDataSize();
        room += FormatOneWriter::trackRoom (track.size(), rawBytes);
    }

    FormatOneWriter writer (midi.timeFormat, midi.tracks.size(), room);
    for (const auto& track : midi.tracks)
    {
        writer.startTrack();
        for (const auto& m : track)
            writer.write (m);
        writer.endTrack();
    }
    return writer.finish();
}

} // namespace tw
