#include "processor/source/SourceImport.h"
#include "processor/RegularFileReading.h"
#include "processor/source/MidiFileWriting.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/source/SameTickNotes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tw::SourceImport
{

namespace
{
    const juce::String unreadable ("That file could not be read as MIDI.");
    const juce::String tooLarge ("That file is too large to import (more than 8 MB).");
    const juce::String unreadableTempo ("That file's tempo could not be read.");

    juce::String readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
    {
        switch (tw::readRegularFile (file, largestFileBytes, bytes))
        {
            case RegularFileRead::read:       return {};
            case RegularFileRead::notRegular: return "That file cannot be imported: it is not a regular file.";
            case RegularFileRead::tooLarge:   return tooLarge;
            case RegularFileRead::unreadable: break;
        }
        return unreadable;
    }

    using MessageTest::isRelease;
    using MessageTest::isSoundingNoteOn;
    using MessageTest::keyOf;

    bool isSustainPedal (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        return m.getRawDataSize() >= 3 && (data[0] & 0xF0) == 0xB0 && data[1] == 64;
    }

    bool isDroppedSilently (const juce::MidiMessage& m)
    {
        return MessageTest::isTempo (m) || MessageTest::isTimeSignature (m) || MessageTest::isEndOfTrack (m);
    }

    // A message of the picked file at its time on the normalised grid.
    struct Placed
    {
        double tick;
        const juce::MidiMessage* message;
    };

    // A stable sort by tick, which has one outcome whatever the method. The list is made of a few
    // runs already in order (each track's releases, its note-ons, its one-tick releases), so merging
    // neighbouring runs gets there in a pass per halving of the runs.
    void sortByTick (std::vector<Placed>& placed)
    {
        std::vector<size_t> bounds { 0 };
        for (size_t i = 1; i < placed.size(); ++i)
            if (placed[i].tick < placed[i - 1].tick)
                bounds.push_back (i);
        bounds.push_back (placed.size());

        std::vector<Placed> spare (bounds.size() > 2 ? placed.size() : 0);
        while (bounds.size() > 2)
        {
            std::vector<size_t> merged { 0 };
            for (size_t r = 0; r + 1 < bounds.size(); r += 2)
            {
                const auto begin = bounds[r], middle = bounds[r + 1];
                const auto end = r + 2 < bounds.size() ? bounds[r + 2] : middle;
                std::merge (placed.begin() + (std::ptrdiff_t) begin, placed.begin() + (std::ptrdiff_t) middle,
                            placed.begin() + (std::ptrdiff_t) middle, placed.begin() + (std::ptrdiff_t) end,
                            spare.begin() + (std::ptrdiff_t) begin,
                            [] (const Placed& a, const Placed& b) { return a.tick < b.tick; });
                merged.push_back (end);
            }
            placed.swap (spare);
            bounds.swap (merged);
        }
    }

    // The checks made on a file JUCE's reader accepted.
    juce::String checkRead (int timeFormat, int eventCount)
    {
        if (timeFormat == 0 || (timeFormat < 0 && (timeFormat & 0xFF) == 0))
            return "That file's time base could not be read.";
        if (eventCount > mostEvents)
            return "That file holds too many events to import (more than " + juce::String (mostEvents) + ").";
        return {};
    }

    // A tempo of 0 microseconds per quarter note puts every later tick at one instant: the notes
    // would collapse onto it when read in seconds, and so would the timing the exact pass and
    // export take from the file. A tempo event cut short of its three bytes would be read from
    // whatever follows it in memory. Only files that count ticks per quarter note are timed by tempo.
    bool isUnreadableTempo (const juce::MidiMessage& m)
    {
        if (! MessageTest::isTempo (m))
            return false;
        if (m.getMetaEventLength() < 3)
            return true;
        const auto* value = m.getMetaEventData();
        return value[0] == 0 && value[1] == 0 && value[2] == 0;
    }

    struct Merged
    {
        juce::String error;
        int droppedEventCount = 0;
        std::vector<juce::MidiMessage> events;   // in ticks of the normalised file
    };

    // The picked file's notes and pedal on the normalised grid, in time order. The file's time
    // stamps may be converted to seconds.
    Merged mergeNotes (FlatMidiFile& picked, const Timing& timing)
    {
        Merged result;

        // Musical positions stay when the file counts beats and a project tempo takes over;
        // otherwise the absolute timing stays, written at the project (or default) tempo.
        double scale = 0.0;
        if (picked.timeFormat > 0 && timing.tempoKnown)
        {
            scale = (double) ticksPerQuarter / picked.timeFormat;
        }
        else
        {
            picked.convertTicksToSeconds();
            scale = timing.tempoBpm / 60.0 * ticksPerQuarter;
        }

        std::vector<Placed> placed;
        placed.reserve ((size_t) picked.eventCount());
        auto take = [&] (const juce::MidiMessage& m, double ticksLater)
        {
            placed.push_back ({ m.getTimeStamp() * scale + ticksLater, &m });
        };

        // Releases and pedal changes first, so that at equal times they precede the note-ons.
        std::vector<std::vector<bool>> sameTickReleases;
        for (const auto& track : picked.tracks)
        {
            sameTickReleases.push_back (releasesOfSameTickNotes (track));
            const auto& later = sameTickReleases.back();
            for (size_t i = 0; i < track.size(); ++i)
            {
                const auto& m = track[i];
                if (later[i])
                    continue;
                if (isRelease (m) || isSustainPedal (m))
                    take (m, 0.0);
                else if (! isSoundingNoteOn (m) && ! isDroppedSilently (m))
                    ++result.droppedEventCount;
            }
        }
        for (const auto& track : picked.tracks)
            for (const auto& m : track)
                if (isSoundingNoteOn (m))
                    take (m, 0.0);

        // A note whose on and off share a tick ends one tick after it starts: the shortest note that
        // keeps its release behind its start when the file is read back.
        for (size_t t = 0; t < picked.tracks.size(); ++t)
        {
            const auto& marked = sameTickReleases[t];
            for (size_t i = 0; i < marked.size(); ++i)
                if (marked[i])
                    take (picked.tracks[t][i], 1.0);
        }

        if (placed.empty())
        {
            result.error = "That file carries no notes.";
            return result;
        }

        for (const auto& p : placed)
        {
            if (! std::isfinite (p.tick) || p.tick < 0.0 || p.tick > latestTick)
            {
                result.error = "That file is too long to import.";
                return result;
            }
        }

        sortByTick (placed);

        // Room for the releases of repeated notes and for the end of track a reading adds.
        auto& merged = result.events;
        merged.reserve (placed.size() + placed.size() / 8 + 1);
        NotePairing pairing;
        for (const auto& p : placed)
        {
            auto m = *p.message;
            m.setTimeStamp (p.tick);
            if (auto release = pairing.releaseBefore (m))
                merged.push_back (std::move (*release));
            merged.push_back (std::move (m));
        }
        return result;
    }

    std::vector<juce::MidiMessage> conductorOf (const Timing& timing)
    {
        return { tempoEvent (timing.tempoBpm), timeSignatureEvent (timing.timeSigNumerator, timing.timeSigDenominator) };
    }

    // The notes of a file whose time stamps are in seconds.
    std::vector<SourceNote> notesIn (const FlatMidiFile& file)
    {
        std::vector<SourceNote> notes;
        notes.reserve ((size_t) file.eventCount() / 2);
        for (const auto& track : file.tracks)
        {
            std::array<int, 16 * 128> sounding;
            sounding.fill (-1);
            auto close = [&] (std::size_t key, double end)
            {
                if (auto index = sounding[key]; index >= 0)
                    notes[(size_t) index].end = end;
                sounding[key] = -1;
            };

            for (const auto& m : track)
            {
                auto* data = m.getRawData();
                if (isSoundingNoteOn (m))
                {
                    close (keyOf (m), m.getTimeStamp());
                    sounding[keyOf (m)] = (int) notes.size();
                    notes.push_back ({ m.getTimeStamp(), m.getTimeStamp() + 0.25, data[1] & 0x7F, data[2] & 0x7F, data[0] & 0x0F });
                }
                else if (isRelease (m))
                {
                    close (keyOf (m), m.getTimeStamp());
                }
            }
        }
        return notes;
    }

    bool hasHighDataByte (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        for (int i = 1; i < m.getRawDataSize(); ++i)
            if (data[i] >= 0x80)
                return true;
        return false;
    }

    // A file of channel messages and metas as JUCE's reader gives it back once written: each time
    // on its whole tick, an end of track closing every track without one, the reader's sort.
    FlatMidiFile readBackOf (FlatMidiFile&& file)
    {
        for (auto& track : file.tracks)
        {
            bool ended = false;
            for (auto& m : track)
            {
                m.setTimeStamp ((double) juce::roundToInt (m.getTimeStamp()));
                ended = ended || MessageTest::isEndOfTrack (m);
            }
            if (! ended)
                track.push_back (juce::MidiMessage::endOfTrack().withTimeStamp (track.empty() ? 0.0 : track.back().getTimeStamp()));
            sortAsJuceReads (track);
        }
        return std::move (file);
    }

    juce::Array<juce::MidiMessage> timingEventsOf (const FlatMidiFile& picked)
    {
        std::vector<juce::MidiMessage> found;
        for (const auto& track : picked.tracks)
        {
            for (const auto& m : track)
            {
                // Without its data byte a key signature would be judged by whatever byte follows it.
                auto isKeySignature = [&m]
                {
                    return MessageTest::isKeySignature (m) && m.getMetaEventLength() >= 1
                           && std::abs (m.getKeySignatureNumberOfSharpsOrFlats()) <= 7;
                };
                if (MessageTest::isTempo (m) || MessageTest::isTimeSignature (m) || isKeySignature())
                    found.push_back (m);
            }
        }
        std::stable_sort (found.begin(), found.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
        {
            return a.getTimeStamp() < b.getTimeStamp();
        });
        return juce::Array<juce::MidiMessage> (found.data(), (int) found.size());
    }
}

juce::String readMidiData (const void* data, size_t size, juce::MidiFile& midi)
{
    if ((juce::int64) size > largestFileBytes)
        return tooLarge;

    juce::MemoryInputStream stream (data, size, false);
    // Pairs are linked later in one pass; JUCE's own linking is quadratic on unreleased notes.
    if (! midi.readFrom (stream, false))
        return unreadable;

    int events = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        events += midi.getTrack (t)->getNumEvents();
    if (auto problem = checkRead (midi.getTimeFormat(), events); problem.isNotEmpty())
        return problem;
    if (midi.getTimeFormat() > 0)
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* event : *midi.getTrack (t))
                if (isUnreadableTempo (event->message))
                    return unreadableTempo;
    return {};
}

juce::String readMidiFile (const juce::File& file, juce::MidiFile& midi)
{
    juce::MemoryBlock bytes;
    if (auto problem = readRegularFile (file, bytes); problem.isNotEmpty())
        return problem;
    return readMidiData (bytes.getData(), bytes.getSize(), midi);
}

std::optional<juce::MidiMessage> NotePairing::releaseBefore (const juce::MidiMessage& m)
{
    if (isSoundingNoteOn (m))
    {
        auto& isSounding = sounding[keyOf (m)];
        const bool repeats = isSounding;
        isSounding = true;
        if (repeats)
            return juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber()).withTimeStamp (m.getTimeStamp());
    }
    else if (isRelease (m))
    {
        sounding[keyOf (m)] = false;
    }
    return std::nullopt;
}

Result normalise (const juce::MidiFile& picked, const Timing& timing)
{
    Result result;
    auto flat = FlatMidiFile::of (picked);
    auto merged = mergeNotes (flat, timing);
    result.error = merged.error;
    result.droppedEventCount = merged.droppedEventCount;
    if (result.error.isNotEmpty())
        return result;

    juce::MidiMessageSequence conductor, notes;
    for (auto& m : conductorOf (timing))
        conductor.addEvent (m);
    for (auto& m : merged.events)
        notes.addEvent (std::move (m));

    result.normalised.setTicksPerQuarterNote (ticksPerQuarter);
    result.normalised.addTrack (conductor);
    result.normalised.addTrack (notes);
    return result;
}

Imported importData (const void* data, size_t size, const Timing& timing)
{
    Imported imported;
    if ((juce::int64) size > largestFileBytes)
    {
        imported.error = tooLarge;
        return imported;
    }

    FlatMidiFile picked;
    imported.error = picked.read (data, size) ? checkRead (picked.timeFormat, picked.eventCount()) : unreadable;
    if (imported.error.isNotEmpty())
        return imported;

    imported.originalTimeFormat = picked.timeFormat;
    if (picked.timeFormat > 0)
        imported.originalTempoEvents = timingEventsOf (picked);
    if (std::any_of (imported.originalTempoEvents.begin(), imported.originalTempoEvents.end(), isUnreadableTempo))
    {
        Imported refused;
        refused.error = unreadableTempo;
        return refused;
    }

    auto merged = mergeNotes (picked, timing);
    imported.error = merged.error;
    imported.droppedEventCount = merged.droppedEventCount;
    if (imported.error.isNotEmpty())
        return imported;

    FlatMidiFile normalised;
    normalised.timeFormat = ticksPerQuarter;
    normalised.tracks.reserve (2);
    normalised.tracks.push_back (conductorOf (timing));
    normalised.tracks.push_back (std::move (merged.events));
    imported.normalisedBytes = formatOneBytes (normalised);

    // The rolls draw the copy as it reads back: rounded to its ticks and in the reader's order.
    // Only a data byte with its top bit set (from a broken file) reads back as something else
    // once running status drops the status byte before it; such a copy is read for real.
    FlatMidiFile written;
    if (std::none_of (normalised.tracks[1].begin(), normalised.tracks[1].end(), hasHighDataByte))
    {
        written = readBackOf (std::move (normalised));
        imported.copyReadable = checkRead (written.timeFormat, written.eventCount()).isEmpty();
    }
    else
    {
        imported.copyReadable = written.read (imported.normalisedBytes.getData(), imported.normalisedBytes.getSize())
                                && checkRead (written.timeFormat, written.eventCount()).isEmpty();
    }
    if (imported.copyReadable)
    {
        written.convertTicksToSeconds();
        imported.notes = notesIn (written);
    }
    return imported;
}

Imported importFile (const juce::File& picked, const Timing& timing)
{
    juce::MemoryBlock bytes;
    if (auto problem = readRegularFile (picked, bytes); problem.isNotEmpty())
    {
        Imported refused;
        refused.error = problem;
        return refused;
    }
    return importData (bytes.getData(), bytes.getSize(), timing);
}

juce::MidiMessage tempoEvent (double tempoBpm)
{
    auto microseconds = 60000000.0 / tempoBpm;
    auto value = std::isfinite (microseconds) ? (int) juce::jlimit (1.0, 16777215.0, microseconds) : 500000;
    return juce::MidiMessage::tempoMetaEvent (value);
}

juce::MidiMessage timeSignatureEvent (int numerator, int denominator)
{
    int power = 0;
    while (power < 30 && (1 << power) < denominator)
        ++power;
    const juce::uint8 bytes[] = { 0xFF, 0x58, 0x04, (juce::uint8) (numerator & 0xFF), (juce::uint8) power, 0x01, 0x60 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes), 0.0);
}

bool write (const juce::MidiFile& normalised, const juce::File& destination)
{
    return writeMidiFileInPlace (normalised, destination);
}

std::vector<SourceNote> notesOf (juce::MidiFile& normalised)
{
    normalised.convertTimestampTicksToSeconds();
    return notesIn (FlatMidiFile::of (normalised));
}

juce::Array<juce::MidiMessage> originalTempoEvents (const juce::MidiFile& picked)
{
    return timingEventsOf (FlatMidiFile::of (picked));
}

juce::File normalisedFileName()
{
    return createUniqueFile (privateTempFolder(), "zn4-imported-" + juce::String (juce::Time::currentTimeMillis()) + ".mid");
}

} // namespace tw::SourceImport
