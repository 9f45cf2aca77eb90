/*
 * Tests that MIDI bytes and files are read, refused with a fixed error text, or normalised into a
 * two-track file at 30000 ticks per quarter: a conductor track, and one track that merges every
 * kept note, release and pedal event. The input files are built in memory with SmfTrack and
 * smfFile, whose event times are deltas from the previous event. normaliseBytes chains
 * readMidiData, normalise, writeTo and readFrom in that order, so each check sees what the written
 * bytes hold rather than the in-memory result. Further tests cover notesOf, the header event
 * builders, originalTempoEvents, releasesOfSameTickNotes and the file checks done by readMidiFile.
 */
#include "SmfBuilder.h"

#include "processor/source/SameTickNotes.h"
#include "processor/source/SourceImport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    namespace si = tw::SourceImport;

    // Timing is filled in field order: the tempo is marked known, then the BPM and a 4/4
    // signature.
    si::Timing knownTempo (double bpm) { return { true, bpm, 4, 4 }; }
    // Unknown tempo: the 120 BPM here is still the rate at which the converted seconds are
    // written.
    const si::Timing noTempo { false, 120.0, 4, 4 };

    // Normalises and returns the result read back from its written bytes.
    struct Normalised
    {
        // Empty unless reading or normalising failed; the other fields are only meaningful when it
        // is empty.
        juce::String error;
        // Only set once normalise has run, so it stays 0 when readMidiData already failed.
        int dropped = 0;
        // Read back from bytes, so its timestamps are in ticks of the written time base.
        juce::MidiFile file;
        juce::MemoryBlock bytes;
    };

    Normalised normaliseBytes (const juce::MemoryBlock& input, const si::Timing& timing)
    {
        Normalised out;
        juce::MidiFile picked;
        // A read failure returns before normalise, leaving file and bytes empty.
        out.error = si::readMidiData (input.getData(), input.getSize(), picked);
        if (out.error.isNotEmpty())
            return out;
        auto result = si::normalise (picked, timing);
        out.error = result.error;
        out.dropped = result.droppedEventCount;
        if (out.error.isNotEmpty())
            return out;

        // The stream writes into out.bytes from its start, and flush makes sure every byte is
        // there before the block is read back.
        juce::MemoryOutputStream stream (out.bytes, false);
        // The 1 asks for a format 1 file, keeping the conductor and note tracks apart.
        EXPECT_TRUE (result.normalised.writeTo (stream, 1));
        stream.flush();
        // The input stream reads out.bytes without a copy, so out must stay alive until readFrom
        // returns.
        juce::MemoryInputStream reread (out.bytes, false);
        // Passing false keeps readFrom from adding note-offs of its own, so only the normalised
        // releases are seen.
        EXPECT_TRUE (out.file.readFrom (reread, false));
        return out;
    }

    std::vector<juce::MidiMessage> eventsOf (const juce::MidiFile& file, int track)
    {
        std::vector<juce::MidiMessage> list;
        // Messages are copied in the track's order, which includes the end-of-track event.
        for (auto* holder : *file.getTrack (track))
            list.push_back (holder->message);
        return list;
    }

    std::vector<int> rawBytes (const juce::MidiMessage& m)
    {
        // The bytes are widened to int so they compare against plain integer lists.
        return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
    }

    // A conductor track with a tempo change and three instrument tracks, 480 ticks per quarter.
    juce::MemoryBlock fourTrackFile()
    {
        SmfTrack conductor;
        conductor.event (0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 })      // 500000 us: 120 BPM
                 .event (0, { 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08 })
                 .event (960, { 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40 })    // 1000000 us: 60 BPM
                 .end();
        // Track a holds note 60 on channel 1 from tick 480 to 960, b holds note 64 on channel 2
        // from 1440 to 1920, and c only a track name.
        SmfTrack a, b, c;
        a.event (480, { 0x90, 60, 100 }).event (480, { 0x80, 60, 0 }).end();
        b.event (1440, { 0x91, 64, 90 }).event (480, { 0x81, 64, 0 }).end();
        c.event (0, { 0xFF, 0x03, 0x01, 'x' }).end();
        return smfFile (1, 480, { conductor, a, b, c });
    }
}

TEST (SourceImportNormalise, KnownTempoKeepsBeatPositions)
{
    // With a known tempo the source tempo changes are ignored and every tick is scaled by 30000 /
    // 480 = 62.5.
    auto result = normaliseBytes (fourTrackFile(), knownTempo (100.0));
    ASSERT_EQ (result.error, "");
    EXPECT_EQ (result.file.getTimeFormat(), 30000);
    // The three instrument tracks are merged into track 1 after the conductor.
    ASSERT_EQ (result.file.getNumTracks(), 2);

    auto conductor = eventsOf (result.file, 0);
    ASSERT_GE (conductor.size(), 2u);
    // 0x0927C0 is 600000 microseconds per quarter, which is 100 BPM.
    EXPECT_EQ (rawBytes (conductor[0]), (std::vector<int> { 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0 }));
    // The time signature comes out as timeSignatureEvent (4, 4) builds it.
    EXPECT_EQ (rawBytes (conductor[1]), (std::vector<int> { 0xFF, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 }));

    auto notes = eventsOf (result.file, 1);
    ASSERT_EQ (notes.size(), 5u); // four note events and the end of the track
    EXPECT_EQ (notes[0].getTimeStamp(), 30000.0);
    EXPECT_TRUE (notes[0].isNoteOn());
    // Tick 1440 times 62.5 gives 90000; the channel is 2 because b uses status 0x91.
    EXPECT_EQ (notes[2].getTimeStamp(), 90000.0);
    EXPECT_EQ (notes[2].getChannel(), 2);
    // The original tempo change at tick 960 is replaced rather than counted as dropped.
    EXPECT_EQ (result.dropped, 1); // the track name
}

TEST (SourceImportNormalise, UnknownTempoKeepsSecondsUnderTheFilesTempoChanges)
{
    auto result = normaliseBytes (fourTrackFile(), noTempo);
    ASSERT_EQ (result.error, "");
    // Unknown tempo writes the Timing's 120 BPM, 500000 microseconds, as the first tempo event.
    EXPECT_EQ (rawBytes (eventsOf (result.file, 0)[0]), (std::vector<int> { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }));

    // Tick 1440 lies one quarter after the change to 60 BPM: 1.0 s + 1.0 s, written at 120 BPM.
    auto notes = eventsOf (result.file, 1);
    // Tick 480 at 120 BPM is 0.5 s, which is one quarter at the written 120 BPM.
    EXPECT_EQ (notes[0].getTimeStamp(), 30000.0);
    EXPECT_EQ (notes[2].getTimeStamp(), 4.0 * 30000.0);
    // Tick 1920: 1.0 s up to the change, plus 960 ticks at 60 BPM for 2.0 s, is 3.0 s, or six
    // quarters.
    EXPECT_EQ (notes[3].getTimeStamp(), 6.0 * 30000.0);
}

TEST (SourceImportNormalise, CountsWhatItDrops)
{
    // The track name, the program change and the fifty bends are the 52 events that are neither
    // notes, releases, tempo nor time signature.
    SmfTrack track;
    track.event (0, { 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd' }).event (0, { 0xC0, 5 });
    for (int i = 0; i < 50; ++i)
        track.event (10, { 0xE0, 0, i });
    track.event (0, { 0x90, 60, 100 }).event (100, { 0x80, 60, 0 }).end();
    EXPECT_EQ (normaliseBytes (smfFile (0, 96, { track }), noTempo).dropped, 52);

    SmfTrack plain;
    plain.event (0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }).event (0, { 0xFF, 0x58, 0x04, 3, 2, 24, 8 })
         .event (0, { 0x90, 60, 100 }).event (100, { 0x80, 60, 0 }).end();
    // Tempo, time signature, notes and end of track are not counted as drops.
    EXPECT_EQ (normaliseBytes (smfFile (0, 96, { plain }), noTempo).dropped, 0);
}

TEST (SourceImportNormalise, ReleasesAndPedalsComeBeforeNoteOnsAtEqualTimes)
{
    SmfTrack first, second;
    first.event (96, { 0x90, 62, 80 }).event (96, { 0x80, 62, 0 }).end();
    // At tick 96 the merged input holds the note-on of 62 (first track), then the release of 60,
    // the sustain pedal and CC 7 (second track).
    second.event (0, { 0x90, 60, 100 }).event (96, { 0x80, 60, 0 }).event (0, { 0xB0, 64, 127 }).event (0, { 0xB0, 7, 99 }).end();
    auto result = normaliseBytes (smfFile (1, 96, { first, second }), knownTempo (120.0));
    ASSERT_EQ (result.error, "");
    auto notes = eventsOf (result.file, 1);
    ASSERT_GE (notes.size(), 5u);
    // Sorting puts the release and the pedal ahead of the note-on even though the note-on's track
    // comes first.
    EXPECT_TRUE (notes[0].isNoteOn());
    EXPECT_TRUE (notes[1].isNoteOff());
    EXPECT_TRUE (notes[2].isSustainPedalOn());
    EXPECT_TRUE (notes[3].isNoteOn());
    EXPECT_EQ (notes[3].getNoteNumber(), 62);
    // The single drop is the CC 7 event.
    EXPECT_EQ (result.dropped, 1);
}

TEST (SourceImportNormalise, ReadsRunningStatusVelocityZeroOffsSysExAndEmptyTracks)
{
    SmfTrack track;
    // The SysEx event is the one drop; the track's note events use running status after the first
    // note-on.
    track.event (0, { 0xF0, 0x03, 0x7E, 0x7F, 0xF7 })
         .event (0, { 0x90, 60, 100 })
         .event (48, { 62, 90 })        // running status
         .event (48, { 60, 0 })         // velocity-0 release
         .event (48, { 62, 0 })
         .end();
    // A track with no events at all, not even an end of track, next to one that holds only an end
    // of track.
    SmfTrack empty;
    auto result = normaliseBytes (smfFile (1, 96, { empty, track, SmfTrack().end() }), knownTempo (120.0));
    ASSERT_EQ (result.error, "");
    EXPECT_EQ (result.dropped, 1);

    // notesOf reports times in seconds: at 96 ticks per quarter and 120 BPM, 48 ticks are 0.25 s,
    // so 62 runs from tick 48 to 144, 0.25 s to 0.75 s.
    auto notes = si::notesOf (result.file);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].note, 60);
    EXPECT_NEAR (notes[0].end, 0.5, 1e-9);
    EXPECT_EQ (notes[1].note, 62);
    EXPECT_NEAR (notes[1].start, 0.25, 1e-9);
    EXPECT_NEAR (notes[1].end, 0.75, 1e-9);
}

TEST (SourceImportNormalise, RepeatedNoteOnGetsAReleaseAndAnUnreleasedNoteLastsAQuarterSecond)
{
    SmfTrack track;
    // Two note-ons of key 60 on channel 4 (0x93) without any release.
    track.event (0, { 0x93, 60, 100 }).event (96, { 0x93, 60, 90 }).end();
    auto result = normaliseBytes (smfFile (0, 96, { track }), knownTempo (120.0));
    ASSERT_EQ (result.error, "");
    auto events = eventsOf (result.file, 1);
    ASSERT_GE (events.size(), 3u);
    // The release inserted for the first note lands at the restrike, tick 96 scaled to 30000, on
    // the same channel.
    EXPECT_TRUE (events[1].isNoteOff());
    EXPECT_EQ (events[1].getChannel(), 4);
    EXPECT_EQ (events[1].getTimeStamp(), 30000.0);

    auto notes = si::notesOf (result.file);
    ASSERT_EQ (notes.size(), 2u);
    // notesOf counts channels from 0, while MidiMessage::getChannel counts from 1.
    EXPECT_EQ (notes[0].channel, 3);
    EXPECT_NEAR (notes[0].end, 0.5, 1e-9);
    // The second note, never released, is given a quarter second.
    EXPECT_NEAR (notes[1].end - notes[1].start, 0.25, 1e-9);
}

TEST (SourceImportNormalise, ANoteWhoseOnAndOffShareATickStaysTheShortestNote)
{
    SmfTrack track;
    track.event (0, { 0x90, 60, 100 }).event (0, { 0x80, 60, 0 })      // on and off at tick 0
         .event (96, { 0x90, 62, 90 }).event (96, { 0x80, 62, 0 })
         .event (192, { 0x90, 60, 80 }).event (96, { 0x90, 60, 0 }).end();
    auto result = normaliseBytes (smfFile (0, 96, { track }), knownTempo (120.0));
    ASSERT_EQ (result.error, "");

    // Before, the first note lasted until the next note-on of its key, at 2 s.
    auto notes = si::notesOf (result.file);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].note, 60);
    EXPECT_NEAR (notes[0].start, 0.0, 1e-9);
    // One output tick at 120 BPM is 0.5 s / 30000 = 1/60000 s, so the note keeps a length instead
    // of vanishing or running on.
    EXPECT_NEAR (notes[0].end, 1.0 / 60000.0, 1e-9); // one tick at 30000 per quarter and 120 BPM
    EXPECT_NEAR (notes[1].start, 0.5, 1e-9);
    EXPECT_NEAR (notes[1].end, 1.0, 1e-9);
    // The third note-on is at delta 192, tick 384 (2.0 s), and its velocity-0 release at tick 480
    // (2.5 s).
    EXPECT_NEAR (notes[2].start, 2.0, 1e-9);
    EXPECT_NEAR (notes[2].end, 2.5, 1e-9);
}

TEST (SameTickNotes, MarksTheReleasesOfNotesStartingAtTheirOwnTick)
{
    // marked holds the expected result for each event, in the order the events are added.
    struct Case { const char* name; std::vector<juce::MidiMessage> events; std::vector<bool> marked; };
    auto on = [] (int note, double tick, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 90).withTimeStamp (tick); };
    auto off = [] (int note, double tick, int channel = 1) { return juce::MidiMessage::noteOff (channel, note).withTimeStamp (tick); };
    // A note-on of velocity 0, which counts as a release.
    auto zeroOn = [] (int note, double tick) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 0).withTimeStamp (tick); };

    // A release is expected to be marked only when a note-on of the same key and channel shares
    // its tick, no note of that key was already sounding, and no later release of that key follows
    // before a restrike.
    const Case cases[] = {
        { "off first, as JUCE reads it",       { off (60, 0), on (60, 0) },                          { true, false } },
        { "on first",                           { on (60, 0), off (60, 0) },                          { false, true } },
        { "velocity-0 release",                 { zeroOn (60, 0), on (60, 0) },                       { true, false } },
        { "a restrike confirms it",             { off (60, 0), on (60, 0), on (60, 96) },             { true, false, false } },
        { "a stray release before a long note", { off (60, 0), on (60, 0), off (60, 96) },            { false, false, false } },
        { "a note ends where the next starts",  { on (60, 0), off (60, 96), on (60, 96) },            { false, false, false } },
        { "the release ends a sounding note",   { on (60, 0), off (60, 96), on (60, 96), off (60, 192) }, { false, false, false, false } },
        { "another key",                        { off (60, 0), on (61, 0) },                          { false, false } },
        { "another channel",                    { off (60, 0, 1), on (60, 0, 2) },                    { false, false } },
        { "an earlier tick",                    { off (60, 0), on (60, 1) },                          { false, false } },
    };
    for (auto& c : cases)
    {
        juce::MidiMessageSequence track;
        for (auto& m : c.events)
            track.addEvent (m);
        EXPECT_EQ (tw::releasesOfSameTickNotes (track), c.marked) << c.name;
    }
}

TEST (SourceImportNormalise, TimecodeFilesAlwaysKeepTheirSeconds)
{
    // 25 frames per second, 40 ticks per frame: 1000 ticks per second.
    SmfTrack track;
    track.event (500, { 0x90, 60, 100 }).event (1000, { 0x80, 60, 0 }).end();
    // The high byte 0xE7 is -25 as a signed byte, for 25 frames per second, and the low byte 0x28
    // gives 40 ticks per frame.
    auto result = normaliseBytes (smfFile (0, 0xE728, { track }), knownTempo (60.0));
    ASSERT_EQ (result.error, "");
    auto events = eventsOf (result.file, 1);
    // Ticks 500 and 1500 are 0.5 s and 1.5 s; at the known 60 BPM, one quarter per second, they
    // become 15000 and 45000.
    EXPECT_NEAR (events[0].getTimeStamp(), 0.5 * 30000.0, 1e-6);
    EXPECT_NEAR (events[1].getTimeStamp(), 1.5 * 30000.0, 1e-6);
}

TEST (SourceImportNormalise, PedalOnlyFileIsASourceWithoutNotes)
{
    SmfTrack track;
    track.event (0, { 0xB0, 64, 127 }).event (96, { 0xB0, 64, 0 }).end();
    auto result = normaliseBytes (smfFile (0, 96, { track }), noTempo);
    ASSERT_EQ (result.error, "");
    // A pedal alone passes the no-notes check that a file with only meta events fails, yet yields
    // no notes.
    EXPECT_TRUE (si::notesOf (result.file).empty());
}

TEST (SourceImportNormalise, HeaderEventsFollowTheProjectTiming)
{
    // The second byte is the power of two of the denominator: 8 gives 3 and 1 gives 0, and 6 also
    // gives 3.
    EXPECT_EQ (rawBytes (si::timeSignatureEvent (6, 8)), (std::vector<int> { 0xFF, 0x58, 0x04, 6, 3, 1, 0x60 }));
    EXPECT_EQ (rawBytes (si::timeSignatureEvent (3, 1)), (std::vector<int> { 0xFF, 0x58, 0x04, 3, 0, 1, 0x60 }));
    EXPECT_EQ (rawBytes (si::timeSignatureEvent (5, 6)), (std::vector<int> { 0xFF, 0x58, 0x04, 5, 3, 1, 0x60 }));
    EXPECT_EQ (rawBytes (si::tempoEvent (100.0)), (std::vector<int> { 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0 }));
    // 60000000 / 7 is 8571428.57..., written as 8571428 (0x82CA24), so the fraction is dropped.
    EXPECT_EQ (rawBytes (si::tempoEvent (7.0)), (std::vector<int> { 0xFF, 0x51, 0x03, 0x82, 0xCA, 0x24 }));
    // Too slow for three bytes: the largest tempo value rather than a wrapped one.
    EXPECT_EQ (rawBytes (si::tempoEvent (1.0)), (std::vector<int> { 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF }));
}

TEST (SourceImportNormalise, RefusesBadFilesWithAClearText)
{
    SmfTrack notes;
    notes.event (0, { 0x90, 60, 100 }).event (96, { 0x80, 60, 0 }).end();
    auto good = smfFile (0, 96, { notes });

    auto truncated = good;
    // Cutting 5 bytes removes the end-of-track event and part of the release.
    truncated.setSize (good.getSize() - 5);

    auto lengthPastEnd = good;
    // With a 14-byte header chunk, bytes 18 to 21 hold the first track's length, so raising its
    // lowest byte to 0x7F claims more bytes than exist.
    static_cast<std::uint8_t*> (lengthPastEnd.getData())[21] = 0x7F;

    SmfTrack metaOnly;
    metaOnly.event (0, { 0xFF, 0x03, 0x01, 'x' }).end();

    SmfTrack farAway;
    // 0x0FFFFFFF is the largest four-byte delta; two of them put the release far beyond the
    // longest source that is accepted.
    farAway.event (0, { 0x90, 60, 100 }).event (0x0FFFFFFF, { 0x80, 60, 0 }).event (0x0FFFFFFF, { 0x80, 60, 0 }).end();

    const juce::String unreadable ("That file could not be read as MIDI.");
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::String error;
    };
    const Case cases[] = {
        { "text", juce::MemoryBlock ("hello, world", 12), unreadable },
        { "empty", juce::MemoryBlock(), unreadable },
        { "truncated", truncated, unreadable },
        { "track length past the end", lengthPastEnd, unreadable },
        { "more tracks claimed than present", smfFile (1, 96, { notes }, 65535), unreadable },
        { "no note or pedal", smfFile (0, 96, { metaOnly }), "That file carries no notes." },
        { "zero ticks per quarter", smfFile (0, 0, { notes }), "That file's time base could not be read." },
        { "zero ticks per frame", smfFile (0, 0xE700, { notes }), "That file's time base could not be read." },
        { "beyond the longest source", smfFile (0, 96, { farAway }), "That file is too long to import." },
    };

    for (auto& c : cases)
        EXPECT_EQ (normaliseBytes (c.bytes, knownTempo (120.0)).error, c.error) << c.name;

    // A zero-filled block one byte over the limit is refused by size, before any parsing.
    juce::MemoryBlock huge ((size_t) si::largestFileBytes + 1, true);
    juce::MidiFile ignored;
    EXPECT_EQ (si::readMidiData (huge.getData(), huge.getSize(), ignored), "That file is too large to import (more than 8 MB).");
}

// Checked on the opened file: a FIFO would block the message thread, a link to /dev/zero never ends.
TEST (SourceImportFile, OnlyRegularFilesAreRead)
{
    juce::TemporaryFile scratch;
    // The temporary file's path is used as a folder name, so every test file sits in a fresh
    // directory.
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());

    SmfTrack notes;
    notes.event (0, { 0x90, 60, 100 }).event (96, { 0x80, 60, 0 }).end();
    const auto good = smfFile (0, 96, { notes });
    const auto regular = folder.getChildFile ("regular.mid");
    ASSERT_TRUE (regular.replaceWithData (good.getData(), good.getSize()));
    const auto linkToRegular = folder.getChildFile ("link.mid");
    // A link to a regular file is accepted because the check follows it to its target.
    ASSERT_TRUE (regular.createSymbolicLink (linkToRegular, true));
    const auto fifo = folder.getChildFile ("fifo.mid");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.getChildFile ("zero.mid");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    const auto large = folder.getChildFile ("large.mid");
    {
        // The file starts with a valid MIDI file and is padded with zeros, so only its size
        // refuses it.
        juce::MemoryBlock bytes ((size_t) si::largestFileBytes + 1, true);
        bytes.copyFrom (good.getData(), 0, good.getSize());
        ASSERT_TRUE (large.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    const juce::String special ("That file cannot be imported: it is not a regular file.");
    const std::pair<juce::File, juce::String> cases[] = {
        { regular, "" },
        { linkToRegular, "" },
        { fifo, special },
        { zero, special },
        { juce::File ("/dev/null"), special },
        { folder, special },
        { folder.getChildFile ("missing.mid"), "That file could not be read as MIDI." },
        { large, "That file is too large to import (more than 8 MB)." },
    };
    for (auto& [file, error] : cases)
    {
        juce::MidiFile midi;
        EXPECT_EQ (si::readMidiFile (file, midi), error) << file.getFileName();
        // On success the file holds the single track; on any error it is left without tracks.
        EXPECT_EQ (midi.getNumTracks(), error.isEmpty() ? 1 : 0) << file.getFileName();
    }
    folder.deleteRecursively();
}

TEST (SourceImportNormalise, OriginalTempoEventsInTickOrderAcrossTracks)
{
    SmfTrack first, second;
    // First track: a tempo at tick 0, a key signature of 7 flats (0xF9) at 96, one of 8 sharps, a
    // text event, and a key signature with no data bytes.
    first.event (0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }).event (96, { 0xFF, 0x59, 0x02, 0xF9, 0x00 })
         .event (0, { 0xFF, 0x59, 0x02, 0x08, 0x00 }).event (0, { 0xFF, 0x01, 0x01, 'x' })
         .event (0, { 0xFF, 0x59, 0x00 }).end();
    // Second track: a 60 BPM tempo at tick 0 and a time signature at tick 48.
    second.event (0, { 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40 }).event (48, { 0xFF, 0x58, 0x04, 3, 2, 24, 8 })
          .event (0, { 0x90, 60, 1 }).end();
    juce::MidiFile picked;
    auto bytes = smfFile (1, 96, { first, second });
    ASSERT_EQ (si::readMidiData (bytes.getData(), bytes.getSize(), picked), "");

    auto events = si::originalTempoEvents (picked);
    ASSERT_EQ (events.size(), 4); // neither 8 sharps nor a key signature without its byte is one
    // Both tempos share tick 0; the first track's comes first, and timestamps stay in source
    // ticks.
    EXPECT_EQ (events[0].getTempoSecondsPerQuarterNote(), 0.5);
    EXPECT_EQ (events[1].getTempoSecondsPerQuarterNote(), 1.0);
    EXPECT_TRUE (events[2].isTimeSignatureMetaEvent());
    EXPECT_EQ (events[2].getTimeStamp(), 48.0);
    EXPECT_TRUE (events[3].isKeySignatureMetaEvent());
    EXPECT_EQ (events[3].getTimeStamp(), 96.0);

    // Declared empty, followed by a byte that would read as C major.
    const juce::uint8 emptyKey[] = { 0xFF, 0x59, 0x00, 0x00 };
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage (emptyKey, 4, 0.0));
    juce::MidiFile built;
    built.setTicksPerQuarterNote (96);
    built.addTrack (track);
    // The trailing byte lies outside the declared length, so the event is not read as a key
    // signature.
    EXPECT_TRUE (si::originalTempoEvents (built).isEmpty());
}

TEST (SourceImportNormalise, SeedFilesImport)
{
    const std::pair<const char*, size_t> seeds[] = {
        { "import_format0_running_status.mid", 3 },
        { "import_format1_tempo_changes.mid", 4 },
        { "import_smpte.mid", 1 },
    };
    // Each seed file is read from TW_TEST_DATA_DIR and normalised with an unknown tempo, and the
    // expected note count is checked.
    for (auto [name, noteCount] : seeds)
    {
        juce::MidiFile picked;
        ASSERT_EQ (si::readMidiFile (juce::File (TW_TEST_DATA_DIR).getChildFile (name), picked), "") << name;
        auto result = si::normalise (picked, noTempo);
        ASSERT_EQ (result.error, "") << name;
        EXPECT_EQ (si::notesOf (result.normalised).size(), noteCount) << name;
    }
}
