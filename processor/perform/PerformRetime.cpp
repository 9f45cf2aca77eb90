#include "processor/perform/PerformRetime.h"

#include "processor/source/MidiFileWriting.h"
#include "processor/source/SourceImport.h"


namespace tw
{

juce::MemoryBlock retimedFileBytes (const FlatMidiFile& source, double bpm)
{
    // The tempo event holds the microseconds per quarter note in three bytes: a tempo outside
    // them (below about 3.58 BPM) would be written wrapped, as some other tempo.
    if (source.timeFormat <= 0 || ! (bpm >= 60000000.0 / 0xFFFFFF && bpm <= 60000000.0))
        return {};

    const auto micros = (int) (60000000.0 / bpm);
    const juce::uint8 tempoBytes[] = { 0xFF, 0x51, 0x03, (juce::uint8) (micros >> 16),
                                       (juce::uint8) (micros >> 8), (juce::uint8) micros };
    const juce::MidiMessage tempo (tempoBytes, (int) sizeof tempoBytes, 0.0);

    // Room for a release in front of every message; the pages beyond what is written are never
    // touched.
    size_t room = 0;
    for (const auto& track : source.tracks)
    {
        size_t rawBytes = sizeof tempoBytes;
        for (const auto& m : track)
            rawBytes += (size_t) m.getRawDataSize() + 3;
        room += FormatOneWriter::trackRoom (2 * track.size() + 1, rawBytes);
    }

    // A read track is in time order, so each message is written where JUCE's sorted insertion
    // would put it, without building the re-timed tracks first.
    FormatOneWriter writer (source.timeFormat, source.tracks.size(), room);
    for (size_t t = 0; t < source.tracks.size(); ++t)
    {
        writer.startTrack();
        if (t == 0)
            writer.write (tempo);
        SourceImport::NotePairing pairing;
        for (const auto& message : source.tracks[t])
        {
            if (message.isTempoMetaEvent())
                continue;
            if (auto release = pairing.releaseBefore (message))
                writer.write (*release);
            writer.write (message);
        }
        writer.endTrack();
    }
    return writer.finish();
}

juce::MemoryBlock retimedFileBytes (const void* data, size_t size, double bpm)
{
    FlatMidiFile original;
    if (! original.read (data, size))
        return {};
    return retimedFileBytes (original, bpm);
}

bool retimeSourceFile (const juce::File& source, double bpm, const juce::File& destination)
{
    juce::MemoryBlock bytes;
    if (! source.loadFileAsData (bytes))
        return false;

    const auto retimed = retimedFileBytes (bytes.getData(), bytes.getSize(), bpm);
    return ! retimed.isEmpty() && writeBytesInPlace (retimed, destination);
}

juce::String retimedFileName (juce::int64 millisecondsSince1970)
{
    return "zn4-retimed-" + juce::String (millisecondsSince1970) + ".mid";
}

} // namespace tw
