#include "processor/source/SourceImport.h"
#include "processor/source/MidiFileWriting.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/source/SameTickNotes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::SourceImport
{

namespace
{
    const juce::String unreadable ("That file could not be read as MIDI.");
    const juce::String tooLarge ("That file is too large to import (more than 8 MB).");

    // The file is judged on the opened descriptor, so what is read is what was checked: a name
    // checked first could be swapped for another in between. A link to /dev/zero would never end
    // and a FIFO would block, already in open() without O_NONBLOCK; neither is a file to import.
    juce::String readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return unreadable;

        juce::String problem;
        struct stat info {};
        if (::fstat (fd, &info) != 0)
            problem = unreadable;
        else if (! S_ISREG (info.st_mode))
            problem = "That file cannot be imported: it is not a regular file.";
        else if (info.st_size > largestFileBytes)
            problem = tooLarge;

        // The file may still grow: one byte beyond the bound tells that it is too large.
        const auto most = (std::size_t) largestFileBytes + 1;
        std::size_t used = 0;
        if (problem.isEmpty())
            bytes.setSize (std::min ((std::size_t) info.st_size + 1, most), false);
        while (problem.isEmpty())
        {
            if (used == bytes.getSize())
            {
                if (used == most)
                {
                    problem = tooLarge;
                    break;
                }
                bytes.setSize (std::min (used * 2, most), false);
            }
            const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + used, bytes.getSize() - used);
            if (got == 0)
                break;
            if (got > 0)
                used += (std::size_t) got;
            else if (errno != EINTR)
                problem = unreadable;
        }
        ::close (fd);
        bytes.setSize (problem.isEmpty() ? used : 0);
        return problem;
    }

    bool isRelease (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        auto status = data[0] & 0xF0;
        return m.getRawDataSize() >= 3 && (status == 0x80 || (status == 0x90 && data[2] == 0));
    }

    bool isSoundingNoteOn (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        return m.getRawDataSize() >= 3 && (data[0] & 0xF0) == 0x90 && data[2] != 0;
    }

    bool isSustainPedal (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        return m.getRawDataSize() >= 3 && (data[0] & 0xF0) == 0xB0 && data[1] == 64;
    }

    bool isDroppedSilently (const juce::MidiMessage& m)
    {
        return m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent() || m.isEndOfTrackMetaEvent();
    }

    int keyOf (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        return (data[0] & 0x0F) * 128 + (data[1] & 0x7F);
    }

    // Same outcome as MidiMessageSequence::updateMatchedPairs on a time-ordered list (a note-off
    // goes in front of a note-on that repeats a still-sounding note) in one linear pass.
    std::vector<juce::MidiMessage> releaseRepeatedNotes (std::vector<juce::MidiMessage>&& events)
    {
        std::array<bool, 16 * 128> sounding {};
        std::vector<juce::MidiMessage> result;
        result.reserve (events.size() + events.size() / 8);

        for (auto& m : events)
        {
            if (isSoundingNoteOn (m))
            {
                auto key = keyOf (m);
                if (sounding[(size_t) key])
                    result.push_back (juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber())
                                          .withTimeStamp (m.getTimeStamp()));
                sounding[(size_t) key] = true;
            }
            else if (isRelease (m))
            {
                sounding[(size_t) keyOf (m)] = false;
            }
            result.push_back (std::move (m));
        }
        return result;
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

    auto format = midi.getTimeFormat();
    if (format == 0 || (format < 0 && (format & 0xFF) == 0))
        return "That file's time base could not be read.";

    int events = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        events += midi.getTrack (t)->getNumEvents();
    if (events > mostEvents)
        return "That file holds too many events to import (more than " + juce::String (mostEvents) + ").";
    return {};
}

juce::String readMidiFile (const juce::File& file, juce::MidiFile& midi)
{
    juce::MemoryBlock bytes;
    if (auto problem = readRegularFile (file, bytes); problem.isNotEmpty())
        return problem;
    return readMidiData (bytes.getData(), bytes.getSize(), midi);
}

std::vector<juce::MidiMessage> matchNotePairs (std::vector<juce::MidiMessage>&& timeOrdered)
{
    return releaseRepeatedNotes (std::move (timeOrdered));
}

Result normalise (juce::MidiFile& picked, const Timing& timing)
{
    Result result;

    // Musical positions stay when the file counts beats and a project tempo takes over;
    // otherwise the absolute timing stays, written at the project (or default) tempo.
    auto format = picked.getTimeFormat();
    double scale = 0.0;
    if (format > 0 && timing.tempoKnown)
    {
        scale = (double) ticksPerQuarter / format;
    }
    else
    {
        picked.convertTimestampTicksToSeconds();
        scale = timing.tempoBpm / 60.0 * ticksPerQuarter;
    }

    std::vector<juce::MidiMessage> merged;
    auto take = [&] (const juce::MidiMessage& m)
    {
        merged.push_back (m);
        merged.back().setTimeStamp (m.getTimeStamp() * scale);
    };

    // Releases and pedal changes first, so that at equal times they precede the note-ons.
    std::vector<std::vector<bool>> sameTickReleases;
    for (int t = 0; t < picked.getNumTracks(); ++t)
    {
        sameTickReleases.push_back (releasesOfSameTickNotes (*picked.getTrack (t)));
        const auto& later = sameTickReleases.back();
        for (int i = 0; i < picked.getTrack (t)->getNumEvents(); ++i)
        {
            auto& m = picked.getTrack (t)->getEventPointer (i)->message;
            if (later[(size_t) i])
                continue;
            if (isRelease (m) || isSustainPedal (m))
                take (m);
            else if (! isSoundingNoteOn (m) && ! isDroppedSilently (m))
                ++result.droppedEventCount;
        }
    }
    for (int t = 0; t < picked.getNumTracks(); ++t)
        for (auto* holder : *picked.getTrack (t))
            if (isSoundingNoteOn (holder->message))
                take (holder->message);

    // A note whose on and off share a tick ends one tick after it starts: the shortest note that
    // keeps its release behind its start when the file is read back.
    for (int t = 0; t < picked.getNumTracks(); ++t)
    {
        const auto& marked = sameTickReleases[(size_t) t];
        for (int i = 0; i < picked.getTrack (t)->getNumEvents(); ++i)
        {
            if (! marked[(size_t) i])
                continue;
            take (picked.getTrack (t)->getEventPointer (i)->message);
            merged.back().setTimeStamp (merged.back().getTimeStamp() + 1.0);
        }
    }

    if (merged.empty())
    {
        result.error = "That file carries no notes.";
        return result;
    }

    for (auto& m : merged)
    {
        auto tick = m.getTimeStamp();
        if (! std::isfinite (tick) || tick < 0.0 || tick > latestTick)
        {
            result.error = "That file is too long to import.";
            return result;
        }
    }

    std::stable_sort (merged.begin(), merged.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
    {
        return a.getTimeStamp() < b.getTimeStamp();
    });
    merged = releaseRepeatedNotes (std::move (merged));

    juce::MidiMessageSequence conductor;
    conductor.addEvent (tempoEvent (timing.tempoBpm));
    conductor.addEvent (timeSignatureEvent (timing.timeSigNumerator, timing.timeSigDenominator));

    juce::MidiMessageSequence notes;
    for (auto& m : merged)
        notes.addEvent (std::move (m));

    result.normalised.setTicksPerQuarterNote (ticksPerQuarter);
    result.normalised.addTrack (conductor);
    result.normalised.addTrack (notes);
    return result;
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

    std::vector<SourceNote> notes;
    for (int t = 0; t < normalised.getNumTracks(); ++t)
    {
        std::array<int, 16 * 128> sounding;
        sounding.fill (-1);
        auto close = [&] (int key, double end)
        {
            if (auto index = sounding[(size_t) key]; index >= 0)
                notes[(size_t) index].end = end;
            sounding[(size_t) key] = -1;
        };

        for (auto* holder : *normalised.getTrack (t))
        {
            auto& m = holder->message;
            auto* data = m.getRawData();
            if (isSoundingNoteOn (m))
            {
                close (keyOf (m), m.getTimeStamp());
                sounding[(size_t) keyOf (m)] = (int) notes.size();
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

juce::Array<juce::MidiMessage> originalTempoEvents (const juce::MidiFile& picked)
{
    std::vector<juce::MidiMessage> found;
    for (int t = 0; t < picked.getNumTracks(); ++t)
    {
        for (auto* holder : *picked.getTrack (t))
        {
            auto& m = holder->message;
            // Without its data byte a key signature would be judged by whatever byte follows it.
            auto isKeySignature = m.isKeySignatureMetaEvent() && m.getMetaEventLength() >= 1
                                  && std::abs (m.getKeySignatureNumberOfSharpsOrFlats()) <= 7;
            if (m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent() || isKeySignature)
                found.push_back (m);
        }
    }
    std::stable_sort (found.begin(), found.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
    {
        return a.getTimeStamp() < b.getTimeStamp();
    });
    return juce::Array<juce::MidiMessage> (found.data(), (int) found.size());
}

juce::File normalisedFileName()
{
    return createUniqueFile (privateTempFolder(), "zn4-imported-" + juce::String (juce::Time::currentTimeMillis()) + ".mid");
}

} // namespace tw::SourceImport
