/*
 * Runs whole Performs through each bundle the build produces, with one parameterised fixture per
 * bundle. SetUp builds a processor on the bundle's contents folder and imports a twelve-note
 * melody. Each test may change the selection or import its own take, then calls perform, which
 * sets the MIDI mode and waits for the run. expectAccepted checks the state every accepted run
 * must leave: a live schedule, a run summary and a diagnostics line. The tests then look at the
 * events themselves: note channels, pitch bends and pressure, the piano exact pass, system
 * messages in a take, and a note held at stop.
 */
#include "processor/Zn4RecordProcessor.h"

#include "PerformFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
// One test parameter: the name gtest shows for the bundle and the contents folder the processor is
// built on.
struct Bundle
{
    const char* name;
    const char* contents;
};

// gtest calls this to print a parameter in failure output, so a failing case shows the bundle's
// name instead of raw struct bytes.
void PrintTo (const Bundle& bundle, std::ostream* stream) { *stream << bundle.name; }

// The program's bundle and each plug-in bundle, with the folder its processor takes as Contents.
const Bundle bundles[] = {
    { "Program", TW_BUNDLE_CONTENTS },
    { "VST3", TW_VST3_CONTENTS },
    { "LV2", TW_LV2_CONTENTS },
};

// Whole Performs through a bundle the build makes: its own launcher, interpreter and engine.
class PerformEndToEndTest : public ::testing::TestWithParam<Bundle>
{
protected:
    // Declared first, so JUCE is initialised before the scratch folder and processor are built,
    // and shut down only after both are destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Holds the MIDI files the tests write and import.
    tw::test::ScratchFolder scratch;
    std::unique_ptr<Zn4RecordProcessor> processor;

    void SetUp() override
    {
        // Each test gets a fresh processor, so no selection, schedule or take carries over from an
        // earlier test.
        processor = std::make_unique<Zn4RecordProcessor> (juce::File (GetParam().contents));
        // A non-empty restoreNotes fails here and prints its lines, one per row.
        ASSERT_TRUE (processor->restoreNotes.isEmpty()) << processor->restoreNotes.joinIntoString ("\n");
        auto melody = scratch.root.getChildFile ("melody.mid");
        // Twelve notes, which is why expectAccepted expects 12 engine notes and 12 performed
        // notes.
        tw::test::writeMelody (melody, 12);
        // importSource returns an empty string on success and a message otherwise.
        ASSERT_EQ (processor->importSource (melody), "");
    }

    juce::String perform (const juce::String& mode)
    {
        // The selection's MIDI mode is set before the run, so the request sent to the helper
        // carries the same mode passed to performAndWait.
        processor->selection->midiMode = mode;
        return tw::test::performAndWait (*processor, mode);
    }

    // Collects the zero-based channel of every note-on in the schedule. It masks the status byte's
    // high nibble to 0x90 and takes the low nibble, so MIDI channel 1 is 0. A note-on with
    // velocity zero is counted too.
    std::set<int> noteChannels() const
    {
        std::set<int> channels;
        for (auto& event : processor->schedule->events)
            if ((event.bytes[0] & 0xF0) == 0x90)
                channels.insert (event.bytes[0] & 0x0F);
        return channels;
    }

    void expectAccepted()
    {
        EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);
        // ASSERT rather than EXPECT, because the lines below dereference the schedule.
        ASSERT_NE (processor->schedule, nullptr);
        // The pointer the audio thread reads must be the very schedule the processor owns, not a
        // stale one.
        EXPECT_EQ (processor->liveSchedule.load(), processor->schedule.get());
        EXPECT_EQ (processor->lastRun.eventCount, (int) processor->schedule->events.size());
        EXPECT_EQ (processor->lastRun.engineNotes, 12);
        // A SHA-256 digest written in hex is 64 characters long.
        EXPECT_EQ (processor->lastRun.eventsSha256.length(), 64);
        EXPECT_EQ (processor->rollModel.performedNotes.size(), 12u);
        EXPECT_NE (processor->originalEvents, nullptr);
        // The diagnostics record must hold the accepted line with the exact event count, for
        // example "command: perform -> accepted, 24 events in ".
        EXPECT_TRUE (processor->diagnostics->recentMessages.joinIntoString ("\n").contains ("command: perform -> accepted, "
                                                                                          + juce::String (processor->lastRun.eventCount)
                                                                                          + " events in "));
        // The launcher finds the bundle through its own resolved path.
        const auto closure = std::filesystem::canonical (GetParam().contents).string() + "/Resources/closure/";
        EXPECT_TRUE (processor->lastRun.hostModule.startsWith (closure)) << processor->lastRun.hostModule;
    }
};
} // namespace

TEST_P (PerformEndToEndTest, StandardOutputPlaysOnOneChannel)
{
    // Perform returns an empty string when it succeeds.
    ASSERT_EQ (perform ("standard"), "");
    expectAccepted();
    EXPECT_FALSE (processor->mpeOutput.load());
    // In standard mode every note-on must be on channel 0 (MIDI channel 1).
    EXPECT_EQ (noteChannels(), std::set<int> { 0 });
}

TEST_P (PerformEndToEndTest, MpeOutputGivesNotesChannelsOfTheirOwn)
{
    ASSERT_EQ (perform ("mpe"), "");
    expectAccepted();
    EXPECT_TRUE (processor->mpeOutput.load());
    const auto channels = noteChannels();
    // MPE notes must spread over more than one channel, and none of them may sit on channel 0.
    EXPECT_GT (channels.size(), 1u);
    EXPECT_EQ (channels.count (0), 0u);
}

// The guitar has neither pressure nor timbre: in MPE its notes keep their channels and
// pitch gestures, and nothing fills the lanes that read "Not generated".
TEST_P (PerformEndToEndTest, MpeGuitarLeadCarriesNeitherPressureNorTimbre)
{
    processor->selection->instrument = "guitar_lead";
    processor->selection->style = "blues_lead";
    ASSERT_EQ (perform ("mpe"), "");
    expectAccepted();

    // Each comparison adds 1 or 0. 0xE0 is pitch bend, 0xD0 channel pressure, 0xA0 polyphonic
    // pressure, and 0xB0 with controller 74 is the MPE timbre controller.
    int bends = 0, pressure = 0, timbre = 0;
    for (auto& event : processor->schedule->events)
    {
        const auto status = event.bytes[0] & 0xF0;
        bends += status == 0xE0;
        pressure += status == 0xD0 || status == 0xA0;
        timbre += status == 0xB0 && event.bytes[1] == 74;
    }
    EXPECT_GT (bends, 0);
    EXPECT_EQ (pressure, 0);
    EXPECT_EQ (timbre, 0);
    // The schedule must not let the host add modulation to a guitar performance.
    EXPECT_FALSE (processor->schedule->hostModulationPermitted);
    EXPECT_EQ (noteChannels().count (0), 0u);

    // ASSERT because the lanes are dereferenced below.
    ASSERT_NE (processor->expressionLanes, nullptr);
    EXPECT_FALSE (processor->expressionLanes->pitch.empty());
    EXPECT_TRUE (processor->expressionLanes->pressure.empty());
    EXPECT_TRUE (processor->expressionLanes->timbre.empty());
}

TEST_P (PerformEndToEndTest, PianoRunsTheExactPass)
{
    processor->selection->instrument = "piano";
    processor->selection->style = "piano_legato";
    ASSERT_EQ (perform ("standard"), "");
    expectAccepted();

    // The exact pass must have run and been applied. On failure its detail text is printed.
    const auto& report = processor->exactPassReport;
    EXPECT_TRUE (report.ran);
    EXPECT_EQ (report.status, "APPLIED") << report.detail;
    // The diagnostics record carries the pass's status after the "pianov2: " prefix, for example
    // "pianov2: APPLIED ".
    EXPECT_TRUE (processor->diagnostics->recentMessages.joinIntoString ("\n").contains ("pianov2: " + report.status + " "));

    // No bends or pressure on a keyboard.
    for (auto& event : processor->schedule->events)
        EXPECT_NE (event.bytes[0] & 0xF0, 0xE0);
}

// Two hands on two channels: the standard performance still comes out on one
// channel, so the exact pass takes it instead of passing it by.
TEST_P (PerformEndToEndTest, PianoOnTwoSourceChannelsRunsTheExactPass)
{
    // At 480 ticks per quarter and 500000 µs per quarter (120 bpm), the right hand plays eight
    // quarter notes of 430 ticks on channel 1. The left hand plays four half notes of 900 ticks on
    // channel 2.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    const int melody[] = { 72, 74, 76, 77, 79, 77, 76, 74 };
    const int bass[] = { 48, 43, 45, 41 };
    for (int i = 0; i < 8; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, melody[i], (juce::uint8) 90), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, melody[i]), i * 480.0 + 430.0);
    }
    for (int i = 0; i < 4; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (2, bass[i], (juce::uint8) 70), i * 960.0);
        track.addEvent (juce::MidiMessage::noteOff (2, bass[i]), i * 960.0 + 900.0);
    }
    // Events are sorted by time before note-offs are paired with their note-ons, so each note-on
    // gets the right note-off.
    track.sort();
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    auto file = scratch.root.getChildFile ("two-hands.mid");
    {
        juce::FileOutputStream out (file);
        // Writes a type 1 MIDI file.
        ASSERT_TRUE (midi.writeTo (out, 1));
    }
    // This import replaces the melody SetUp imported.
    ASSERT_EQ (processor->importSource (file), "");

    processor->selection->instrument = "piano";
    processor->selection->style = "piano_legato";
    ASSERT_EQ (perform ("standard"), "");
    expectAccepted();
    // Two source channels must still come out on one channel in standard mode.
    EXPECT_EQ (noteChannels(), std::set<int> { 0 });
    EXPECT_EQ (processor->exactPassReport.status, "APPLIED") << processor->exactPassReport.detail;
}

// A phrase played on a keyboard that sends active sensing, or with a device sending clock beside it: the take
// performs, and exactly as the same notes played without them.
TEST_P (PerformEndToEndTest, ATakeAmongSystemMessagesPerformsAsItsNotesAlone)
{
    // 512-sample blocks at 48 kHz, so each block lasts about 10.7 ms.
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    // Records 48 blocks. A note-on at sample 100 every fourth block and a note-off at sample 300
    // three blocks later give 12 notes, keys 60 to 71. The given system messages go at samples 0
    // and 400 of every block, before and after the note events.
    auto recordTake = [&] (const std::vector<juce::MidiMessage>& between)
    {
        ASSERT_EQ (processor->recordMidi(), "");
        juce::MidiBuffer midi;
        for (int i = 0; i < 48; ++i)
        {
            midi.clear();
            for (const auto& message : between)
                midi.addEvent (message, 0);
            if (i % 4 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i / 4, (juce::uint8) 90), 100);
            if (i % 4 == 3)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60 + i / 4), 300);
            for (const auto& message : between)
                midi.addEvent (message, 400);
            processor->processBlock (audio, midi);
        }
        ASSERT_EQ (processor->stopRecording(), "");
        // Exactly 12 source notes shows that the system messages were not taken as notes.
        ASSERT_EQ (processor->sourceNoteCount, 12);
    };
    // Copies each event's time and only its first length bytes, so the comparison ignores unused
    // bytes in the event's storage.
    auto performedEvents = [&]
    {
        std::vector<std::pair<double, std::vector<std::uint8_t>>> events;
        if (processor->schedule != nullptr)
            for (const auto& event : processor->schedule->events)
                events.push_back ({ event.seconds, { event.bytes.begin(), event.bytes.begin() + event.length } });
        return events;
    };

    recordTake ({});
    ASSERT_EQ (perform ("standard"), "");
    const auto notesAlone = performedEvents();

    struct Case { const char* name; std::vector<juce::MidiMessage> between; };
    // 0xfe is active sensing, 0xf8 is timing clock, and the quarter frame is a MIDI time code
    // message.
    const Case cases[] { { "active sensing", { juce::MidiMessage (0xfe) } },
                         { "clock", { juce::MidiMessage (0xf8), juce::MidiMessage::quarterFrame (1, 2) } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        recordTake (c.between);
        ASSERT_EQ (perform ("standard"), "");
        expectAccepted();
        // The schedule must match the notes-only take event for event, in time and in bytes.
        EXPECT_EQ (performedEvents(), notesAlone);
    }
}

// A last note held while Record is stopped, as players hold a final note: the Perform reads it to the
// take's end, as the roll showed it, and the performance plays it that long, not a short default.
TEST_P (PerformEndToEndTest, ANoteHeldAtStopIsPerformedToTheTakesEnd)
{
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    ASSERT_EQ (processor->recordMidi(), "");
    juce::MidiBuffer midi;
    // Key 60 is pressed in block 0 and released in block 40. Key 64 is pressed on channel 2 in
    // block 45 and is still down when recording stops after block 179.
    for (int i = 0; i < 180; ++i)
    {
        midi.clear();
        if (i == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
        if (i == 40)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        if (i == 45)
            midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 0);
        processor->processBlock (audio, midi);
    }
    ASSERT_EQ (processor->stopRecording(), "");

    // Returns -1 when the key is absent, so a missing note fails the NEAR checks below.
    auto lengthOf = [] (const std::vector<tw::SourceNote>& notes, int key)
    {
        for (const auto& note : notes)
            if (note.note == key)
                return note.end - note.start;
        return -1.0;
    };
    // 180 − 45 = 135 blocks held, so 135 × 512 / 48000 = 1.44 s.
    const double held = 135 * 512.0 / 48000.0;
    // Before Perform the roll must already show the held note ending at the take's end, to within
    // rounding.
    ASSERT_NEAR (lengthOf (processor->rollModel.sourceNotes, 64), held, 1.0e-9);

    ASSERT_EQ (perform ("standard"), "");
    // Key 60 was held for 40 blocks, about 0.427 s.
    EXPECT_NEAR (lengthOf (processor->rollModel.sourceNotes, 60), 40 * 512.0 / 48000.0, 1.0e-3);
    EXPECT_NEAR (lengthOf (processor->rollModel.sourceNotes, 64), held, 1.0e-3);

    // What Send Now and the export play: the held key's note-on to its release.
    double on = -1.0, performed = -1.0;
    // Finds the first sounding note-on of key 64 on any channel, then the first note-off or
    // zero-velocity note-on after it. If no release follows, performed stays -1.
    for (const auto& event : processor->schedule->events)
    {
        const int kind = event.bytes[0] & 0xF0;
        if (event.bytes[1] != 64 || (kind != 0x90 && kind != 0x80))
            continue;
        if (kind == 0x90 && event.bytes[2] > 0)
            on = event.seconds;
        else if (on >= 0.0 && performed < 0.0)
            performed = event.seconds - on;
    }
    // The engine moves a release by a few milliseconds at most.
    EXPECT_NEAR (performed, held, 0.05);
}

// Names each instance after the bundle, for example
// Bundles/PerformEndToEndTest.StandardOutputPlaysOnOneChannel/VST3.
INSTANTIATE_TEST_SUITE_P (Bundles, PerformEndToEndTest, ::testing::ValuesIn (bundles),
                          [] (const auto& test) { return std::string (test.param.name); });
