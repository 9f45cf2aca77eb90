/*
 * Reads a MIDI source file's timing into a TempoMap. loadSourceTiming first asks
 * usesOriginalTiming whether the timing captured at import applies. It then reads the file, taking
 * the file's own time format and tempo events only when the captured timing does not apply. When
 * it does apply, it overlays the captured format and events on the map.
 */
#include "processor/playback/ExportSnapshot.h"

#include <limits>

namespace tw
{

bool readTempoMap (const juce::File& file, TempoMap& map, bool takeTiming)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    if (! stream.openedOk() || ! midi.readFrom (stream, false))
        return false;

    if (takeTiming)
    {
        map.timeFormat = midi.getTimeFormat();
        map.tempoEvents.clearQuick();
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (auto* holder : *midi.getTrack (t))
                if (holder->message.isTempoMetaEvent() || holder->message.isTimeSignatureMetaEvent())
                    map.tempoEvents.add (holder->message);
    }

    // This conversion runs only after the tempo events were copied, so tempoEvents keep their tick
    // stamps as TempoMap needs; the conversion itself uses the file's own tempo events.
    midi.convertTimestampTicksToSeconds();
    auto first = std::numeric_limits<double>::infinity();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (auto* holder : *midi.getTrack (t))
            if (holder->message.isNoteOn() && holder->message.getTimeStamp() < first)
                first = holder->message.getTimeStamp();

    // A file without any note-on returns here, before firstNoteOnSeconds is set.
    if (first == std::numeric_limits<double>::infinity())
        return false;
    map.firstNoteOnSeconds = first;
    // A non-positive time format is SMPTE timing: the first note time is still stored, but the
    // result is false.
    return midi.getTimeFormat() > 0;
}

bool usesOriginalTiming (bool tempoKnown, int sourceGeneration, const OriginalTiming& original)
{
    return ! tempoKnown && original.valid && original.generation == sourceGeneration;
}

bool loadSourceTiming (const juce::File& sourceFile, bool tempoKnown, int sourceGeneration,
                       const OriginalTiming& original, TempoMap& map)
{
    auto useOriginal = usesOriginalTiming (tempoKnown, sourceGeneration, original);
    if (! readTempoMap (sourceFile, map, ! useOriginal))
        return false;

    if (useOriginal)
    {
        map.timeFormat = original.timeFormat;
        // With no captured event list, the map gets an empty one rather than keeping the file's
        // events.
        map.tempoEvents = original.tempoEvents != nullptr ? *original.tempoEvents : juce::Array<juce::MidiMessage>();
        map.fromOriginalFile = true;
    }
    return true;
}

} // namespace tw
