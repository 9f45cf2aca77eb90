#include "processor/source/MidiFileWriting.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tw
{

namespace
{
    void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
    {
        auto buffer = value & 0x7F;
        while ((value >>= 7) != 0)
        {
            buffer <<= 8;
            buffer |= ((value & 0x7F) | 0x80);
        }
        for (;;)
        {
            out.writeByte ((char) buffer);
            if ((buffer & 0x80) == 0)
                break;
            buffer >>= 8;
        }
    }

    // One track chunk as JUCE writes it: running status, system exclusive with its length, and
    // an end of track unless the track has one.
    void writeTrack (juce::MemoryOutputStream& file, const FlatMidiFile::Track& track, juce::MemoryOutputStream& out)
    {
        out.reset();
        int lastTick = 0;
        juce::uint8 lastStatus = 0;
        bool ended = false;
        for (size_t i = 0; i < track.size(); ++i)
        {
            const auto& m = track[i];
            ended = ended || m.isEndOfTrackMetaEvent();
            const auto tick = juce::roundToInt (m.getTimeStamp());
            writeVariableLength (out, (juce::uint32) juce::jmax (0, tick - lastTick));
            lastTick = tick;

            auto* data = m.getRawData();
            auto size = m.getRawDataSize();
            const auto status = data[0];
            if (status == lastStatus && (status & 0xF0) != 0xF0 && size > 1 && i > 0)
            {
                ++data;
                --size;
            }
            else if (status == 0xF0)
            {
                out.writeByte ((char) status);
                ++data;
                --size;
                writeVariableLength (out, (juce::uint32) size);
            }
            out.write (data, (size_t) size);
            lastStatus = status;
        }
        if (! ended)
        {
            out.writeByte (0);
            const auto end = juce::MidiMessage::endOfTrack();
            out.write (end.getRawData(), (size_t) end.getRawDataSize());
        }

        file.writeIntBigEndian ((int) juce::ByteOrder::bigEndianInt ("MTrk"));
        file.writeIntBigEndian ((int) out.getDataSize());
        file.write (out.getData(), out.getDataSize());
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
        const auto got = ::write (fd, data + written, bytes.getSize() - written);
        if (got > 0)
            written += (size_t) got;
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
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

juce::MemoryBlock formatOneBytes (const FlatMidiFile& midi)
{
    size_t events = 0;
    for (const auto& track : midi.tracks)
        events += track.size();

    juce::MemoryOutputStream file (events * 4 + 64);
    file.writeIntBigEndian ((int) juce::ByteOrder::bigEndianInt ("MThd"));
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian ((short) midi.tracks.size());
    file.writeShortBigEndian (midi.timeFormat);

    juce::MemoryOutputStream track (events * 4 + 16);
    for (const auto& t : midi.tracks)
        writeTrack (file, t, track);
    return file.getMemoryBlock();
}

} // namespace tw
