#include "processor/perform/PerformRetime.h"

#include "processor/source/MidiFileWriting.h"
#include "processor/source/SourceImport.h"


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
        // addTrack copies what it is given: an empty track is added and filled where it stands,
        // so that a long track is built once.
        retimed.addTrack ({});
        auto& track = const_cast<juce::MidiMessageSequence&> (*retimed.getTrack (t));
        const auto& original = *source.getTrack (t);
        if (t == 0)
        {
            const juce::uint8 tempo[] = { 0xFF, 0x51, 0x03, (juce::uint8) (micros >> 16),
                                          (juce::uint8) (micros >> 8), (juce::uint8) micros };
            track.addEvent (juce::MidiMessage (tempo, (int) sizeof tempo, 0.0));
        }
        // JUCE's own pairing searches ahead of every note-on, which grows with the square of a
        // long track; the importer's pairing gives the same events in one pass.
        SourceImport::NotePairing pairing;
        for (auto* holder : original)
        {
            if (holder->message.isTempoMetaEvent())
                continue;
            if (auto release = pairing.releaseBefore (holder->message))
                track.addEvent (*release);
            track.addEvent (holder->message);
        }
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
