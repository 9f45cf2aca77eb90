#include "processor/perform/PerformRetime.h"

#include "processor/source/MidiFileWriting.h"
#include "processor/source/SourceImport.h"

#include <vector>

namespace tw
{

bool retimeMidi (const juce::MidiFile& source, double bpm, juce::MidiFile& retimed)
{
    // The tempo event holds the microseconds per quarter note in three bytes: a tempo outside
    // them (below about 3.58 BPM) would be written wrapped, as some other tempo.
    const int ticksPerQuarter = source.getTimeFormat();
    if (ticksPerQuarter <= 0 || ! (bpm >= 60000000.0 / 0xFFFFFF && bpm <= 60000000.0))
        return false;

    retimed.clear();
    retimed.setTicksPerQuarterNote (ticksPerQuarter);

    const auto micros = (int) (60000000.0 / bpm);
    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        if (t == 0)
        {
            const juce::uint8 tempo[] = { 0xFF, 0x51, 0x03, (juce::uint8) (micros >> 16),
                                          (juce::uint8) (micros >> 8), (juce::uint8) micros };
            track.addEvent (juce::MidiMessage (tempo, (int) sizeof tempo, 0.0));
        }
        std::vector<juce::MidiMessage> events;
        for (auto* holder : *source.getTrack (t))
            if (! holder->message.isTempoMetaEvent())
                events.push_back (holder->message);
        // JUCE's own pairing searches ahead of every note-on, which grows with the square of a
        // long track; the importer's pairing gives the same events in one pass.
        for (auto& message : SourceImport::matchNotePairs (std::move (events)))
            track.addEvent (std::move (message));
        retimed.addTrack (track);
    }
    return true;
}

bool retimeSourceFile (const juce::File& source, double bpm, const juce::File& destination)
{
    juce::MidiFile original;
    {
        juce::FileInputStream in (source);
        if (! in.openedOk() || ! original.readFrom (in, false))
            return false;
    }

    juce::MidiFile retimed;
    if (! retimeMidi (original, bpm, retimed))
        return false;

    return writeMidiFileInPlace (retimed, destination);
}

juce::String retimedFileName (juce::int64 millisecondsSince1970)
{
    return "zn4-retimed-" + juce::String (millisecondsSince1970) + ".mid";
}

} // namespace tw
