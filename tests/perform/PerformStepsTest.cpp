/*
 * Tests for the Perform steps that need no helper process: re-timing a source MIDI file to one
 * tempo, the texts a Perform reports, turning a schedule into reply events, and finding the helper
 * payload inside a bundle. The re-timing tests build their expected output with JUCE's own reader,
 * pairing and writer, then compare raw bytes. A difference in tick placement, note pairing or file
 * layout therefore shows as a mismatch.
 */
#include "processor/perform/PerformPayload.h"
#include "processor/perform/PerformRetime.h"
#include "processor/perform/PerformTexts.h"

#include "PerformFixtures.h"
#include "tests/source/RealShapedPiano.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::MidiFile readMidi (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    // Passing false stops the reader from adding note-offs for unmatched note-ons, so the file is
    // checked as written. Timestamps stay in ticks. On a read failure the test goes on with an
    // empty file.
    EXPECT_TRUE (midi.readFrom (in, false));
    return midi;
}

// Tempo events are gathered from every track, so a test can check that only one survives
// re-timing.
juce::Array<juce::MidiMessage> tempoEventsOf (const juce::MidiFile& midi)
{
    juce::Array<juce::MidiMessage> found;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (auto* holder : *midi.getTrack (t))
            if (holder->message.isTempoMetaEvent())
                found.add (holder->message);
    return found;
}

// Writes format 1 into memory so two files can be compared byte for byte.
juce::MemoryBlock bytesOf (const juce::MidiFile& midi)
{
    juce::MemoryOutputStream out;
    midi.writeTo (out, 1);
    return out.getMemoryBlock();
}

// The re-timing made with JUCE's own objects: its reader, a tempo at tick 0 in place of the map,
// its sorted insertion and pairing, and its writer.
juce::MemoryBlock retimedByJuce (const juce::MemoryBlock& bytes, double bpm)
{
    // With false the stream reads the caller's block in place, so bytes must outlive it.
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile source;
    EXPECT_TRUE (source.readFrom (in, false));
    juce::MidiFile retimed;
    // Keeps the source's ticks per quarter note, so tick timestamps are copied unscaled.
    retimed.setTicksPerQuarterNote (source.getTimeFormat());
    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        if (t == 0)
            track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / bpm)), 0.0);
        for (auto* holder : *source.getTrack (t))
            if (! holder->message.isTempoMetaEvent())
                track.addEvent (holder->message);
        // Pairing note-ons with note-offs here is the behaviour the re-timer must reproduce.
        track.updateMatchedPairs();
        retimed.addTrack (track);
    }
    return bytesOf (retimed);
}
} // namespace

TEST (PerformRetime, OneTempoAtTheStartAndEveryOtherEventAtItsTick)
{
    // Each case is a tempo and the three data bytes expected in its tempo event.
    struct Case { double bpm; juce::uint8 a, b, c; };
    const Case cases[] = { { 90.0, 0x0A, 0x2C, 0x2A }, { 120.0, 0x07, 0xA1, 0x20 }, { 133.7, 0x06, 0xD8, 0xFD } };

    tw::test::ScratchFolder scratch;
    // Two tracks, each with tempo changes of its own.
    juce::MidiMessageSequence first, second;
    first.addEvent (juce::MidiMessage::tempoMetaEvent (400000), 0.0);
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
    first.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    // Tempos in both tracks, at ticks 0, 240 and 960, must all disappear, leaving only the new
    // one.
    first.addEvent (juce::MidiMessage::tempoMetaEvent (300000), 960.0);
    second.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 240.0);
    second.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 720.0);
    juce::MidiFile source;
    // 96 ticks per quarter must carry over unchanged.
    source.setTicksPerQuarterNote (96);
    source.addTrack (first);
    source.addTrack (second);
    auto sourceFile = scratch.root.getChildFile ("source.mid");
    {
        // The scope closes the stream, so the file is complete before it is re-timed.
        juce::FileOutputStream out (sourceFile);
        source.writeTo (out, 1);
    }

    for (auto& c : cases)
    {
        // Every case writes to the same target name.
        auto target = scratch.root.getChildFile (tw::retimedFileName (1700000000000));
        ASSERT_TRUE (tw::retimeSourceFile (sourceFile, c.bpm, target));
        const auto midi = readMidi (target);
        EXPECT_EQ (midi.getTimeFormat(), 96);
        ASSERT_EQ (midi.getNumTracks(), 2);

        const auto tempos = tempoEventsOf (midi);
        ASSERT_EQ (tempos.size(), 1);
        // juce::Array's operator[] returns a copy: the bytes are read from the element itself.
        const auto& tempo = tempos.getReference (0);
        EXPECT_EQ (tempo.getTimeStamp(), 0.0);
        // FF 51 03 is the standard MIDI set-tempo header with its three-byte length.
        const juce::uint8 expected[] = { 0xFF, 0x51, 0x03, c.a, c.b, c.c };
        ASSERT_EQ (tempo.getRawDataSize(), 6);
        EXPECT_EQ (juce::String::toHexString (tempo.getRawData(), 6), juce::String::toHexString (expected, 6)) << c.bpm;

        // The note-on sits at index 1, behind the new tempo at tick 0.
        EXPECT_EQ (midi.getTrack (0)->getEventPointer (1)->message.getNoteNumber(), 60);
        EXPECT_EQ (midi.getTrack (0)->getEventPointer (2)->message.getTimeStamp(), 480.0);
        // Track 1 now starts with the controller at 720, so its tempo at 240 was removed.
        EXPECT_EQ (midi.getTrack (1)->getEventPointer (0)->message.getTimeStamp(), 720.0);
    }
    EXPECT_EQ (tw::retimedFileName (42), "zn4-retimed-42.mid");
}

TEST (PerformRetime, TimecodeAndUnreadableSourcesFail)
{
    tw::test::ScratchFolder scratch;
    juce::MidiFile timecode;
    // A timecode format (25 frames, 40 subframes) has no quarter note, so a tempo cannot re-time
    // it.
    timecode.setSmpteTimeFormat (25, 40);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
    timecode.addTrack (track);
    auto timecodeFile = scratch.root.getChildFile ("smpte.mid");
    {
        juce::FileOutputStream out (timecodeFile);
        timecode.writeTo (out, 1);
    }
    auto garbage = scratch.root.getChildFile ("garbage.mid");
    tw::test::writeText (garbage, "not midi");

    const auto target = scratch.root.getChildFile ("out.mid");
    EXPECT_FALSE (tw::retimeSourceFile (timecodeFile, 90.0, target));
    EXPECT_FALSE (tw::retimeSourceFile (garbage, 90.0, target));
    // A missing source file also fails.
    EXPECT_FALSE (tw::retimeSourceFile (scratch.root.getChildFile ("absent.mid"), 90.0, target));
    EXPECT_FALSE (tw::retimeSourceFile (garbage, 90.0, scratch.root.getChildFile ("no/such/folder/out.mid")));
}

TEST (PerformRetime, TemposTheTempoEventCannotHoldAreRefused)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
    juce::MidiFile source;
    source.setTicksPerQuarterNote (96);
    source.addTrack (track);

    // Three bytes of microseconds per quarter note reach down to about 3.576 BPM.
    const std::pair<double, int> cases[] = { { 3.58, 0xFFBBE0 }, { 60000000.0, 1 }, { 3.5, -1 }, { 1.0, -1 },
                                             { 60000001.0, -1 }, { std::numeric_limits<double>::infinity(), -1 } };
    // micros of -1 marks a tempo that must be refused. 3.58 BPM gives 60000000 / 3.58 =
    // 16759776.5, stored as 16759776, just under the three-byte limit of 16777215. 60000000 BPM
    // gives exactly 1 microsecond. 60000001 BPM and infinity give less than one microsecond and
    // are refused, as are 3.5 and 1.0 BPM.
    for (auto [bpm, micros] : cases)
    {
        // An empty block is how a refusal shows.
        const auto retimed = tw::retimedFileBytes (tw::FlatMidiFile::of (source), bpm);
        ASSERT_EQ (! retimed.isEmpty(), micros >= 0) << bpm;
        if (micros < 0)
            continue;
        tw::FlatMidiFile written;
        ASSERT_TRUE (written.read (retimed.getData(), retimed.getSize()));
        // The tempo must be the first event of the first track.
        const auto& tempo = written.tracks.front().front();
        ASSERT_TRUE (tempo.isTempoMetaEvent());
        EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote() * 1.0e6, (double) micros, 0.01) << bpm;
    }
}

// The re-timed file carries what JUCE's own pairing gives (a release in front of a note-on that
// repeats a still-sounding note, none invented for a note that never ends), byte for byte as
// JUCE would write it.
TEST (PerformRetime, NotesArePairedAndWrittenAsJuceWould)
{
    juce::MidiMessageSequence first, second;
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80), 100.0);   // repeats a sounding note
    first.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 70), 100.0);   // same key, other channel
    first.addEvent (juce::MidiMessage::noteOff (1, 60), 200.0);
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 250.0);   // velocity 0 releases too
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 60), 300.0);
    first.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 60), 300.0);   // never released
    first.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 50), 400.0);
    second.addEvent (juce::MidiMessage::tempoMetaEvent (400000), 0.0);
    second.addEvent (juce::MidiMessage::noteOn (3, 40, (juce::uint8) 90), 0.0);
    // A duplicate note-on on the same key, channel and tick.
    second.addEvent (juce::MidiMessage::noteOn (3, 40, (juce::uint8) 90), 0.0);
    juce::MidiFile paired;
    paired.setTicksPerQuarterNote (96);
    paired.addTrack (first);
    paired.addTrack (second);

    // Many notes never released on every key and channel.
    juce::MidiMessageSequence unreleased;
    for (int i = 0; i < 3000; ++i)
        unreleased.addEvent (juce::MidiMessage::noteOn (1 + i % 16, i % 128, (juce::uint8) 90), i * 10.0);
    juce::MidiFile unreleasedFile;
    unreleasedFile.setTicksPerQuarterNote (480);
    unreleasedFile.addTrack (unreleased);

    // And a real-shaped piano file: a conductor track, names, signatures, releases written both ways.
    const std::pair<const char*, juce::MemoryBlock> sources[] = { { "paired", bytesOf (paired) },
                                                                  { "unreleased", bytesOf (unreleasedFile) },
                                                                  { "piano", realShapedPianoFile() } };
    // Each source is checked at a whole and a fractional tempo.
    for (const auto& [name, bytes] : sources)
        for (const double bpm : { 90.0, 137.5 })
            EXPECT_TRUE (tw::retimedFileBytes (bytes.getData(), bytes.getSize(), bpm) == retimedByJuce (bytes, bpm))
                << name << " at " << bpm;

    // A bare four-byte header fragment cannot be read, so the result is empty.
    EXPECT_TRUE (tw::retimedFileBytes ("MThd", 4, 90.0).isEmpty());
}

TEST (PerformTexts, HelperCodesBecomeTwCodes)
{
    // An empty code gives TW-ENG-HELPER. Letters become upper case, underscores become hyphens,
    // and spaces, slashes and dots vanish. A code with nothing usable leaves only TW-.
    const std::pair<const char*, const char*> cases[] = {
        { "", "TW-ENG-HELPER" },
        { "engine_crash_2", "TW-ENGINE-CRASH-2" },
        { "bad_request", "TW-BAD-REQUEST" },
        { "HELPER_LOST", "TW-HELPER-LOST" },
        { "x y/z.", "TW-XYZ" },
        { "!!", "TW-" },
    };
    for (auto& [code, twCode] : cases)
        EXPECT_EQ (tw::helperErrorText (code),
                   juce::String ("The performance could not be completed. See Diagnostics for details. (") + twCode + ")");
}

TEST (PerformTexts, ElapsedTimeHasSixSignificantDigits)
{
    // Six significant digits: 120003.7 rounds to 120004, 12.5 keeps no trailing zeros, and 1234567
    // switches to exponent form.
    const std::pair<double, const char*> cases[] = {
        { 1534.2871, "1534.29" }, { 120003.7, "120004" }, { 12.5, "12.5" }, { 0.0, "0" }, { 1234567.0, "1.23457e+06" },
    };
    for (auto& [ms, text] : cases)
        EXPECT_EQ (tw::millisecondsText (ms), text);
    // Zero events still produce the accepted text.
    EXPECT_EQ (tw::performAcceptedText (0, 3.25), "perform -> accepted, 0 events in 3.25 ms");
}

// A failed run keeps the start of the helper's output; the cut never splits a character.
TEST (PerformTexts, LeadingTextTakesWholeCharacters)
{
    const std::string accents = "a\xc3\xa9\xc3\xa9";                          // a, then two two-byte characters
    // A four-byte UTF-8 sequence repeated 500 times. A limit of 400 must keep 400 whole sequences,
    // 1600 bytes.
    const std::string clefs = juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"), 500).toStdString();
    const std::tuple<std::string, int, juce::String> cases[] = {
        { accents, 1, "a" },
        { accents, 2, juce::String::fromUTF8 ("a\xc3\xa9") },
        { accents, 400, juce::String::fromUTF8 (accents.data()) },
        { clefs, 400, juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"), 400) },
        { "", 400, "" },
    };
    // The limit counts characters, not bytes: for accents, 2 keeps "a" and one two-byte character,
    // three bytes. A limit above the length keeps everything, and empty output stays empty.
    for (auto& [output, characters, expected] : cases)
        EXPECT_EQ (tw::leadingText (output, characters), expected) << characters;
}

TEST (PerformTexts, ScheduleBecomesReplyEvents)
{
    zn3::Schedule schedule;
    // The third field is how many of the four bytes are sent: 3 gives [144, 60, 100] and 1 gives
    // [248].
    schedule.events.push_back ({ 0.5, { 0x90, 60, 100, 0 }, 3, "note_on" });
    schedule.events.push_back ({ 1.0, { 0xF8, 0, 0, 0 }, 1, "" });
    // With true the JSON stays on one line, and 1.0 is written as 1.0.
    EXPECT_EQ (juce::JSON::toString (tw::scheduleAsReplyEvents (schedule), true),
               "[{\"t\": 0.5, \"b\": [144, 60, 100], \"k\": \"note_on\"}, {\"t\": 1.0, \"b\": [248], \"k\": \"\"}]");
}

TEST (PerformPayload, PathsComeFromTheBundleAndAllThreeMustExist)
{
    tw::test::ScratchFolder scratch;
    const auto contents = scratch.root.getChildFile ("Tarnwell.app/Contents");
    // The paths are derived only from the Contents folder; the bundle folder is its parent.
    const auto paths = tw::helperPathsIn (contents);
    EXPECT_EQ (paths.bundleFolder, scratch.root.getChildFile ("Tarnwell.app").getFullPathName());
    EXPECT_EQ (paths.launcherFile, contents.getFullPathName() + "/Helpers/BrisvaleZn4Launcher");
    EXPECT_EQ (paths.runtimeFolder, contents.getFullPathName() + "/Resources/runtime");
    EXPECT_EQ (paths.closureFolder, contents.getFullPathName() + "/Resources/closure");

    // Nothing exists yet, so the payload is incomplete.
    EXPECT_FALSE (tw::payloadComplete (paths));
    juce::File (paths.runtimeFolder).createDirectory();
    juce::File (paths.closureFolder).createDirectory();
    // A directory at the launcher path does not count as a launcher.
    juce::File (paths.launcherFile).createDirectory(); // a folder is not a launcher
    EXPECT_FALSE (tw::payloadComplete (paths));
    juce::File (paths.launcherFile).deleteRecursively();
    // An executable script in place completes the payload.
    tw::test::writeText (juce::File (paths.launcherFile), "#!/bin/sh\n", true);
    EXPECT_TRUE (tw::payloadComplete (paths));
    // Removing the closure folder makes it incomplete again, so all three paths are checked.
    juce::File (paths.closureFolder).deleteRecursively();
    EXPECT_FALSE (tw::payloadComplete (paths));
}
