/*
 * Checks tw::FlatMidiFile, a reader of Standard MIDI File bytes, against JUCE's MidiFile on a set
 * of awkward inputs. The two must agree on raw events and tick times, again after conversion to
 * seconds, and formatOneBytes must match JUCE's format-1 writer. A second test checks that
 * SourceImport::importData, which reads the file once, gives the same error, dropped count,
 * original tempo map, normalised bytes and notes as the step-by-step path under three timings.
 * That path reads with readMidiData, normalises, writes with JUCE and reads the copy back. The
 * inputs are built by hand with SmfBuilder.
 */
#include "RealShapedPiano.h"
#include "SmfBuilder.h"

#include "processor/source/MidiFileReading.h"
#include "processor/source/MidiFileWriting.h"
#include "processor/source/SourceImport.h"

#include <gtest/gtest.h>

namespace
{
    namespace si = tw::SourceImport;

    // Copies each message's bytes so two tracks compare byte for byte, and a mismatch prints the
    // differing events.
    std::vector<std::vector<std::uint8_t>> rawTrack (const tw::FlatMidiFile::Track& track)
    {
        std::vector<std::vector<std::uint8_t>> raw;
        for (const auto& m : track)
            raw.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());
        return raw;
    }

    std::vector<double> timesOf (const tw::FlatMidiFile::Track& track)
    {
        std::vector<double> times;
        for (const auto& m : track)
            times.push_back (m.getTimeStamp());
        return times;
    }

    // Format 1 matches what formatOneBytes is checked against and what the import writes.
    juce::MemoryBlock bytesOf (const juce::MidiFile& midi)
    {
        juce::MemoryOutputStream out;
        midi.writeTo (out, 1);
        return out.getMemoryBlock();
    }

    // A 20-byte RIFF/RMID header with zero length fields comes before the SMF bytes; the explicit
    // size keeps the embedded zero bytes.
    juce::MemoryBlock riffWrapped (const juce::MemoryBlock& smf)
    {
        juce::MemoryBlock block ("RIFF\0\0\0\0RMIDdata\0\0\0\0", 20);
        block.append (smf.getData(), smf.getSize());
        return block;
    }

    struct Input
    {
        // Used as the failure label; one name is also matched to skip the seconds comparison.
        const char* name;
        juce::MemoryBlock bytes;
    };

    // What JUCE's reader makes hard: running status across metas, system exclusive, velocity-0
    // releases, offs and ons at one tick (also with other messages among them), tempo changes split by time signatures, timecode, a
    // RIFF wrapper, an unknown chunk, truncated events and lengths, and a dense real-shaped piece.
    std::vector<Input> inputs()
    {
        SmfTrack conductor;
        // Tempo changes are interleaved with time-signature changes, and the track closes with a
        // nonzero delta.
        conductor.event (0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }).event (0, { 0xFF, 0x58, 0x04, 3, 2, 24, 8 })
                 .event (0, { 0xFF, 0x59, 0x02, 0xFD, 0x00 })
                 .event (333, { 0xFF, 0x58, 0x04, 6, 3, 24, 8 }).event (100, { 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B })
                 .event (50, { 0xFF, 0x51, 0x03, 0x05, 0x00, 0x01 }).event (0, { 0xFF, 0x58, 0x04, 2, 2, 24, 8 }).end (7);
        SmfTrack busy;
        // {62, 90} and {60, 0} leave out the status byte; the second comes after a meta event, so
        // running status must carry across metas. The track also holds a SysEx, releases by
        // velocity 0, and several ons and offs at one tick.
        busy.event (5, { 0x90, 60, 100 }).event (0, { 62, 90 }).event (0, { 0xFF, 0x01, 0x01, 'a' }).event (17, { 60, 0 })
            .event (0, { 0xF0, 0x03, 0x43, 0x12, 0xF7 }).event (0, { 0x80, 62, 40 }).event (0, { 0xB0, 64, 127 })
            .event (11, { 0x90, 64, 80 }).event (0, { 0x80, 64, 0 }).event (0, { 0x90, 64, 70 }).event (0, { 0x90, 64, 60 })
            .event (101, { 0xC0, 5 }).event (0, { 0xE0, 0, 64 }).event (3, { 0x80, 64, 0 }).event (1, { 0xB0, 64, 0 }).end();
        SmfTrack second;
        // Note 67 is released and struck again on the same tick, 481.
        second.event (480, { 0x91, 67, 99 }).event (1, { 0x81, 67, 0 }).event (0, { 0x91, 67, 99 }).event (959, { 0x81, 67, 0 }).end();
        // At one tick a note-off behind a note-on, with a controller between: JUCE's sort leaves such a
        // run as its steps happen to fall, not simply with the off first.
        SmfTrack offBehindOn;
        offBehindOn.event (0, { 0x90, 60, 100 }).event (0, { 0xB0, 64, 127 }).event (0, { 0x80, 61, 0 })
                   .event (0, { 0x90, 61, 90 }).event (240, { 0x90, 62, 80 }).event (0, { 0x80, 60, 0 }).event (0, { 0x90, 62, 0 })
                   .event (0, { 0xB0, 64, 0 }).event (0, { 0x80, 61, 0 }).event (0, { 0x90, 60, 70 }).event (240, { 0x80, 60, 0 }).end();
        SmfTrack truncatedEvent;
        // The last event lacks its velocity byte, and the track has no end-of-track.
        truncatedEvent.event (0, { 0x90, 60, 100 }).event (10, { 0x80, 60 });
        SmfTrack zeroTempo;
        // A valid tempo is followed by a zero tempo at tick 600.
        zeroTempo.event (0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }).event (600, { 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00 }).end();
        SmfTrack shortTempo;
        // A tempo whose declared length is one byte.
        shortTempo.event (0, { 0xFF, 0x51, 0x01, 0x07 }).end();
        SmfTrack shortMeta;
        // The meta claims nine bytes, but the track ends after one.
        shortMeta.event (0, { 0x90, 60, 100 }).event (10, { 0x80, 60, 0 }).event (0, { 0xFF, 0x51, 0x09, 0x07 });

        // The header claims three tracks, but only two are written, followed by an 11-byte unknown
        // chunk: a four-letter tag, a length of 3 and "abc".
        auto unknownChunk = smfFile (1, 480, { conductor, busy }, 3);
        unknownChunk.append ("XFIH\0\0\0\3abc", 11);
        auto extraBytes = smfFile (1, 480, { conductor, busy });
        extraBytes.append ("zz", 2);
        // Used both as is and inside the RIFF wrapper.
        const auto trackCount = smfFile (1, 480, { conductor, busy, second });

        return {
            { "three tracks with a tempo map", trackCount },
            { "format 0 at 96 ticks", smfFile (0, 96, { busy }) },
            { "note-off behind a note-on and a controller", smfFile (1, 480, { conductor, offBehindOn, second }) },
            { "timecode", smfFile (1, 0xE728, { conductor, busy }) },
            { "timecode at 25 frames", smfFile (0, 0xE750, { second }) },
            { "RIFF wrapper", riffWrapped (trackCount) },
            { "unknown chunk counted as a track", smfFile (1, 480, { conductor, busy, second }, 2) },
            { "unknown chunk where a track was claimed", unknownChunk },
            { "bytes after the last track", extraBytes },
            { "truncated last event", smfFile (0, 480, { truncatedEvent }) },
            { "meta longer than its track", smfFile (0, 480, { shortMeta }) },
            { "no notes", smfFile (0, 480, { conductor }) },
            { "a tempo of zero", smfFile (1, 480, { zeroTempo, busy }) },
            { "a tempo of zero in timecode", smfFile (1, 0xE728, { zeroTempo, busy }) },
            { "a tempo cut short", smfFile (1, 480, { shortTempo, busy }) },
            { "zero time base", smfFile (0, 0, { busy }) },
            { "text", juce::MemoryBlock ("not a MIDI file", 15) },
            { "real-shaped piano", realShapedPianoFile() },
        };
    }
}

TEST (FlatMidiFile, ReadsAndConvertsToSecondsExactlyAsJuce)
{
    for (const auto& [name, bytes] : inputs())
    {
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile expected;
        // JUCE's result decides whether flat.read must succeed; when both fail, nothing more is
        // compared.
        const bool juceRead = expected.readFrom (in, false);

        tw::FlatMidiFile flat;
        ASSERT_EQ (flat.read (bytes.getData(), bytes.getSize()), juceRead) << name;
        if (! juceRead)
            continue;

        // Turns JUCE's file into the same shape, so the two can be compared track by track.
        auto reference = tw::FlatMidiFile::of (expected);
        EXPECT_EQ (flat.timeFormat, reference.timeFormat) << name;
        ASSERT_EQ (flat.tracks.size(), reference.tracks.size()) << name;
        for (size_t t = 0; t < flat.tracks.size(); ++t)
        {
            EXPECT_EQ (rawTrack (flat.tracks[t]), rawTrack (reference.tracks[t])) << name << " track " << t;
            EXPECT_EQ (timesOf (flat.tracks[t]), timesOf (reference.tracks[t])) << name << " track " << t;
        }

        // JUCE reads a tempo cut short of its three bytes from whatever its message holds beyond them,
        // so its seconds say nothing there; the import refuses such a file before it converts.
        if (juce::String (name) == "a tempo cut short")
            continue;

        expected.convertTimestampTicksToSeconds();
        flat.convertTicksToSeconds();
        reference = tw::FlatMidiFile::of (expected);
        for (size_t t = 0; t < flat.tracks.size(); ++t)
            EXPECT_EQ (timesOf (flat.tracks[t]), timesOf (reference.tracks[t])) << name << " seconds, track " << t;

        // Writing what JUCE read through formatOneBytes must give exactly JUCE's own format-1
        // bytes.
        EXPECT_EQ (tw::formatOneBytes (tw::FlatMidiFile::of (expected)), bytesOf (expected)) << name;
    }
}

// The single reading gives what reading with JUCE, normalising, writing and reading the copy back gives.
TEST (SourceImportFile, OneReadingGivesWhatReadingTwiceGave)
{
    // One timing has tempoKnown set and two do not, with different values in their other fields.
    const si::Timing timings[] = { { true, 97.0, 7, 8 }, { false, 120.0, 4, 4 }, { false, 61.5, 3, 4 } };
    for (const auto& [name, bytes] : inputs())
    {
        for (const auto& timing : timings)
        {
            const auto label = juce::String (name) + (timing.tempoKnown ? ", project tempo" : ", file tempo");
            const auto imported = si::importData (bytes.getData(), bytes.getSize(), timing);

            juce::MidiFile picked;
            // On the reference path a read error wins; only after a clean read does normalise's
            // error count.
            auto error = si::readMidiData (bytes.getData(), bytes.getSize(), picked);
            const auto timeFormat = picked.getTimeFormat();
            const auto tempoEvents = si::originalTempoEvents (picked);
            auto result = si::normalise (picked, timing);
            if (error.isEmpty())
                error = result.error;
            EXPECT_EQ (imported.error, error) << label;
            if (error.isNotEmpty())
                continue;

            EXPECT_EQ (imported.droppedEventCount, result.droppedEventCount) << label;
            EXPECT_EQ (imported.originalTimeFormat, timeFormat) << label;
            // The tempo maps are compared only for a positive time format, which leaves out the
            // timecode divisions with their top bit set.
            if (timeFormat > 0)
            {
                ASSERT_EQ (imported.originalTempoEvents.size(), tempoEvents.size()) << label;
                for (int i = 0; i < tempoEvents.size(); ++i)
                {
                    EXPECT_EQ (imported.originalTempoEvents[i].getDescription(), tempoEvents[i].getDescription()) << label;
                    EXPECT_EQ (imported.originalTempoEvents[i].getTimeStamp(), tempoEvents[i].getTimeStamp()) << label;
                }
            }

            const auto written = bytesOf (result.normalised);
            // The single read must produce the normalised file byte for byte as JUCE writes it.
            EXPECT_EQ (imported.normalisedBytes, written) << label;

            juce::MidiFile reread;
            ASSERT_EQ (si::readMidiData (written.getData(), written.getSize(), reread), "") << label;
            const auto notes = si::notesOf (reread);
            ASSERT_TRUE (imported.copyReadable) << label;
            ASSERT_EQ (imported.notes.size(), notes.size()) << label;
            for (size_t i = 0; i < notes.size(); ++i)
            {
                const auto& a = imported.notes[i];
                const auto& b = notes[i];
                // Each note must match exactly in times, key, velocity and channel.
                EXPECT_TRUE (a.start == b.start && a.end == b.end && a.note == b.note && a.velocity == b.velocity
                             && a.channel == b.channel) << label << " note " << i;
            }
        }
    }
}
