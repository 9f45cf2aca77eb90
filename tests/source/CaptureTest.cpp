#include "tests/playback/ProcessorRig.h"
#include "tests/DemoMelody.h"

#include "processor/ProcessorHost.h"
#include "processor/source/CaptureTake.h"
#include "processor/source/MidiFileReading.h"
#include "processor/source/SourceImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <thread>

namespace
{
    tw::CapturedEvent captured (double seconds, std::initializer_list<int> bytes)
    {
        tw::CapturedEvent e;
        e.seconds = seconds;
        for (auto b : bytes)
            e.bytes[(size_t) e.length++] = (std::uint8_t) b;
        return e;
    }

    struct NoteText { double start, end; int note, velocity, channel; };
    std::vector<NoteText> asText (const std::vector<tw::SourceNote>& notes)
    {
        std::vector<NoteText> list;
        for (auto& n : notes)
            list.push_back ({ n.start, n.end, n.note, n.velocity, n.channel });
        return list;
    }
    bool operator== (const NoteText& a, const NoteText& b)
    {
        return a.start == b.start && a.end == b.end && a.note == b.note && a.velocity == b.velocity && a.channel == b.channel;
    }
    std::ostream& operator<< (std::ostream& os, const NoteText& n)
    {
        return os << "{" << n.start << "-" << n.end << " n" << n.note << " v" << n.velocity << " c" << n.channel << "}";
    }

    // `count` controller messages, 512 to a block.
    void sendControllers (ProcessorRig& rig, int count)
    {
        for (int sent = 0; sent < count;)
        {
            rig.midi.clear();
            for (int i = 0; i < 512 && sent < count; ++i, ++sent)
                rig.midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, sent % 128), i);
            rig.block();
        }
        rig.midi.clear();
    }

    const juce::String rateText ("Capture stopped because the host audio sample rate changed. Please record the phrase again.");
    const juce::String fullText ("Capture stopped at its 32768-event limit. Nothing was discarded, but this take cannot be used.");
}

TEST (CaptureTake, PairsNotesInTheOrderTheyEnd)
{
    const std::vector<tw::CapturedEvent> take {
        captured (1.0, { 0x90, 60, 100 }),
        captured (1.5, { 0x90, 60, 80 }),   // same key again: the first note ends here
        captured (1.6, { 0x85, 40, 0 }),    // note-off with nothing sounding
        captured (1.7, { 0xb0, 7, 100 }),
        captured (2.0, { 0x90, 60, 0 }),    // velocity 0 ends it
        captured (2.1, { 0x93, 50, 70 }),
        captured (2.2, { 0x91, 52, 70 }),
        captured (2.3, { 0x91, 51, 60 }),
    };
    EXPECT_EQ (asText (tw::pairCapturedNotes (take.data(), (int) take.size(), 4.0)),
               (std::vector<NoteText> { { 1.0, 1.5, 60, 100, 0 }, { 1.5, 2.0, 60, 80, 0 },
                                        { 2.3, 4.0, 51, 60, 1 }, { 2.2, 4.0, 52, 70, 1 }, { 2.1, 4.0, 50, 70, 3 } }));

    // The roll shows them from 0, without notes of no length.
    const std::vector<tw::CapturedEvent> late { captured (2.5, { 0x90, 60, 100 }), captured (2.5, { 0x90, 62, 100 }),
                                                captured (2.5, { 0x80, 62, 0 }), captured (3.0, { 0x80, 60, 0 }) };
    EXPECT_EQ (asText (tw::rollNotesFromTake (late.data(), (int) late.size(), 3.0)),
               (std::vector<NoteText> { { 0.0, 0.5, 60, 100, 0 } }));
}

// A take keeps what a track of a MIDI file can hold: channel messages of their full length. What keyboards
// and hosts send beside them stays out.
TEST (CaptureTake, KeepsChannelMessagesAndLeavesSystemMessagesOut)
{
    struct Case { const char* name; std::vector<std::uint8_t> bytes; bool kept; };
    const Case cases[] {
        { "note on", { 0x91, 60, 100 }, true },
        { "note off", { 0x81, 60, 0 }, true },
        { "key pressure", { 0xa2, 60, 30 }, true },
        { "controller", { 0xbf, 123, 0 }, true },
        { "program change", { 0xc0, 5 }, true },
        { "channel pressure", { 0xd3, 40 }, true },
        { "pitch bend", { 0xe0, 0, 80 }, true },
        { "MTC quarter frame", { 0xf1, 0x21 }, false },
        { "song position", { 0xf2, 0x10, 0x00 }, false },
        { "song select", { 0xf3, 2 }, false },
        { "tune request", { 0xf6 }, false },
        { "clock", { 0xf8 }, false },
        { "start", { 0xfa }, false },
        { "continue", { 0xfb }, false },
        { "stop", { 0xfc }, false },
        { "active sensing", { 0xfe }, false },
        { "reset", { 0xff }, false },
        { "system exclusive", { 0xf0, 0x01, 0x02, 0xf7 }, false },
        { "note on cut short", { 0x90, 60 }, false },
        { "data byte alone", { 0x40 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (tw::isTakeMessage (c.bytes.data(), (int) c.bytes.size()), c.kept);

        std::vector<tw::CapturedEvent> slots (2);
        juce::MidiBuffer block;
        block.addEvent (c.bytes.data(), (int) c.bytes.size(), 0);
        block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 480);
        int count = 0;
        EXPECT_TRUE (tw::appendCapturedMessages (block, slots.data(), 2, count, 2.0, 48000.0));
        ASSERT_EQ (count, c.kept ? 2 : 1);
        EXPECT_EQ (slots[0].length, c.kept ? (int) c.bytes.size() : 3);
        EXPECT_DOUBLE_EQ (slots[(size_t) count - 1].seconds, 2.01);
    }
}

TEST (CaptureTake, FillsSlotsUpToTheCapacity)
{
    std::vector<tw::CapturedEvent> slots (3);
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10);
    block.addEvent (juce::MidiMessage::noteOff (1, 60), 480);
    int count = 0;
    EXPECT_TRUE (tw::appendCapturedMessages (block, slots.data(), 3, count, 2.0, 48000.0));
    ASSERT_EQ (count, 3);

    // A full take still lets what it would leave out go by; the next message of its own fills it over.
    juce::MidiBuffer more;
    more.addEvent (juce::MidiMessage (0xfe), 0);
    EXPECT_TRUE (tw::appendCapturedMessages (more, slots.data(), 3, count, 3.0, 48000.0));
    more.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), 5);
    EXPECT_FALSE (tw::appendCapturedMessages (more, slots.data(), 3, count, 3.0, 48000.0));
    EXPECT_EQ (count, 3);
}

//==============================================================================
TEST (CaptureRecording, ATakeBecomesTheSourceAndItsFile)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    EXPECT_EQ (p.stopRecording(), "Not recording.");
    ASSERT_EQ (p.recordMidi(), "");
    EXPECT_EQ (p.recordMidi(), "Already recording.");
    EXPECT_EQ (p.workflow.state, tw::Capturing);

    // 2.5 s of silence (234.375 blocks of 512), then a note, a controller and a hanging note.
    rig.midi.clear();
    for (int b = 0; b < 234; ++b)
        rig.block();
    rig.midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 192);
    rig.midi.addEvent (juce::MidiMessage::controllerEvent (2, 1, 20), 200);
    rig.block();
    rig.midi.clear();
    rig.midi.addEvent (juce::MidiMessage::noteOff (2, 64), 0);
    rig.midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 70), 256);
    rig.block();
    EXPECT_EQ (rig.midi.getNumEvents(), 2) << "incoming MIDI passes through";

    EXPECT_EQ (p.stopRecording(), "");
    EXPECT_EQ (p.workflow.state, tw::SourceReady);
    EXPECT_EQ (p.lastRun.message, "Captured 4 MIDI event(s).");
    EXPECT_TRUE (p.lastRun.ok);
    EXPECT_EQ (p.sourceName, "Recorded phrase");
    EXPECT_EQ (p.sourceNoteCount, 2);
    ASSERT_EQ (p.rollModel.sourceNotes.size(), 2u);
    EXPECT_DOUBLE_EQ (p.rollModel.sourceNotes[0].start, 0.0);
    EXPECT_NEAR (p.rollModel.sourceNotes[0].end, 512.0 / 48000.0 - 192.0 / 48000.0, 1.0e-9);
    EXPECT_NEAR (p.rollModel.sourceNotes[1].end, 236 * 512.0 / 48000.0 - (234 * 512.0 + 192.0) / 48000.0, 1.0e-9);

    const juce::File file (p.sourceFilePath);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFileName().startsWith ("zn4-captured-"));
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    EXPECT_EQ (midi.getTimeFormat(), 30000);
    ASSERT_EQ (midi.getNumTracks(), 2);
    EXPECT_TRUE (midi.getTrack (0)->getEventPointer (0)->message.isTempoMetaEvent());
    EXPECT_DOUBLE_EQ (midi.getTrack (0)->getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5);
    EXPECT_TRUE (midi.getTrack (0)->getEventPointer (1)->message.isTimeSignatureMetaEvent());
    // The file keeps the take's own times: 2.5 s at 120 BPM and 30000 ticks per quarter.
    EXPECT_NEAR (midi.getTrack (1)->getEventPointer (0)->message.getTimeStamp(), 150000.0, 1.0);
    file.deleteFile();
}

namespace
{
    // One take of one note; returns stopRecording's text.
    juce::String recordOneNote (ProcessorRig& rig, int note)
    {
        EXPECT_EQ (rig.processor.recordMidi(), "");
        rig.midi.clear();
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 10);
        rig.midi.addEvent (juce::MidiMessage::noteOff (1, note), 300);
        rig.block();
        rig.midi.clear();
        return rig.processor.stopRecording();
    }

    // Points the temporary folder somewhere nothing can be made while it lives.
    struct UnusableTempFolder
    {
        juce::String saved = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
        UnusableTempFolder() { ::setenv ("TMPDIR", "/dev/null/nowhere", 1); }
        ~UnusableTempFolder() { ::setenv ("TMPDIR", saved.toRawUTF8(), 1); }
    };
}

namespace
{
    // Each message as a block of its own, one block apart.
    void sendBlocks (ProcessorRig& rig, std::initializer_list<juce::MidiMessage> messages)
    {
        for (const auto& message : messages)
        {
            rig.midi.clear();
            rig.midi.addEvent (message, 100);
            rig.block();
        }
        rig.midi.clear();
    }

    // What a host sends on every channel when its transport stops.
    void sendTransportStopResets (ProcessorRig& rig)
    {
        rig.midi.clear();
        for (int channel = 1; channel <= 16; ++channel)
        {
            rig.midi.addEvent (juce::MidiMessage::controllerEvent (channel, 121, 0), channel);
            rig.midi.addEvent (juce::MidiMessage::allNotesOff (channel), channel);
        }
        rig.block();
        rig.midi.clear();
    }
}

// Over a recorded phrase and its performance: a take in which no note can be made, or that is cut short,
// says why and leaves both as they were, still current; a take with a note among other messages becomes
// the source.
TEST (CaptureRecording, TakesThatCannotBeUsed)
{
    const juce::MidiMessage activeSensing (0xfe), clock (0xf8);
    struct Case { const char* name; std::function<void (ProcessorRig&)> during; juce::String result; bool used; juce::String runMessage; };
    const Case cases[] {
        { "nothing captured", [] (ProcessorRig& r) { r.block(); }, "No notes were captured.", false, "No notes were captured." },
        { "controllers only", [] (ProcessorRig& r) { sendTransportStopResets (r); }, "No notes were captured.", false, "No notes were captured." },
        { "active sensing only", [&] (ProcessorRig& r)
          { for (int i = 0; i < 10; ++i) sendBlocks (r, { activeSensing }); }, "No notes were captured.", false, "No notes were captured." },
        { "clock only", [&] (ProcessorRig& r)
          { sendBlocks (r, { juce::MidiMessage::midiStart(), clock, clock, clock, juce::MidiMessage::midiStop() }); },
          "No notes were captured.", false, "No notes were captured." },
        { "pitch bend only", [] (ProcessorRig& r)
          { sendBlocks (r, { juce::MidiMessage::pitchWheel (1, 9000), juce::MidiMessage::pitchWheel (1, 8192) }); },
          "No notes were captured.", false, "No notes were captured." },
        { "a note of no length", [] (ProcessorRig& r)
          { r.midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 7); r.midi.addEvent (juce::MidiMessage::noteOff (1, 64), 7); r.block(); },
          "No notes were captured.", false, "No notes were captured." },
        { "a note among them", [&] (ProcessorRig& r)
          {
              sendBlocks (r, { activeSensing, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), clock,
                               juce::MidiMessage::pitchWheel (1, 9000), activeSensing, juce::MidiMessage::noteOff (1, 64) });
              sendTransportStopResets (r);
          },
          "", true, "Captured 35 MIDI event(s)." },
        { "rate changed between blocks", [] (ProcessorRig& r) { r.block(); r.processor.prepareToPlay (44100.0, 512); r.block(); },
          rateText, false, rateText },
        { "one message too many", [] (ProcessorRig& r)
          { sendControllers (r, tw::captureSlotCount + 1); }, fullText, false, fullText },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorRig rig;
        auto& p = rig.processor;
        ASSERT_EQ (recordOneNote (rig, 60), "");
        rig.install (std::make_unique<zn3::Schedule>());
        const auto source = p.sourceFilePath;

        ASSERT_EQ (p.recordMidi(), "");
        rig.midi.clear();
        c.during (rig);
        EXPECT_EQ (p.stopRecording(), c.result);
        EXPECT_EQ (p.workflow.state, c.used ? tw::SourceReady : tw::PerformanceReady);
        EXPECT_EQ (p.workflow.performanceIsCurrent(), ! c.used);
        EXPECT_EQ (p.sourceFilePath != source, c.used);
        EXPECT_EQ (juce::File (source).existsAsFile(), ! c.used);
        ASSERT_EQ (p.rollModel.sourceNotes.size(), 1u);
        EXPECT_EQ (p.rollModel.sourceNotes[0].note, c.used ? 64 : 60);
        EXPECT_EQ (p.lastRun.message, c.runMessage);
        EXPECT_EQ (p.lastRun.ok, c.used);
        juce::File (source).deleteFile();
        juce::File (p.sourceFilePath).deleteFile();
    }

    // Exactly the capacity is a usable take.
    ProcessorRig rig;
    ASSERT_EQ (rig.processor.recordMidi(), "");
    sendBlocks (rig, { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) });
    sendControllers (rig, tw::captureSlotCount - 2);
    sendBlocks (rig, { juce::MidiMessage::noteOff (1, 60) });
    rig.block();
    EXPECT_EQ (rig.processor.stopRecording(), "");
    EXPECT_EQ (rig.processor.lastCaptureCount, tw::captureSlotCount);
    juce::File (rig.processor.sourceFilePath).deleteFile();
}

// A take played on a keyboard that sends active sensing, beside a device sending clock and MTC: the file holds
// the take's channel messages alone, as both MIDI file readers read it, and its notes are the take's.
TEST (CaptureRecording, ATakeAmongSystemMessagesHoldsOnlyItsChannelMessages)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    ASSERT_EQ (p.recordMidi(), "");
    std::vector<std::vector<std::uint8_t>> played;
    for (int i = 0; i < 10; ++i)
    {
        const std::uint8_t mtc[] { 0xf1, (std::uint8_t) (i * 16) };
        rig.midi.clear();
        rig.midi.addEvent (juce::MidiMessage (0xfe), 0);
        rig.midi.addEvent (juce::MidiMessage (0xf8), 10);
        rig.midi.addEvent (mtc, 2, 20);
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 90), 100);
        rig.midi.addEvent (juce::MidiMessage (0xf8), 200);
        rig.midi.addEvent (juce::MidiMessage::noteOff (1, 60 + i), 400);
        rig.block();
        played.push_back ({ 0x90, (std::uint8_t) (60 + i), 90 });
        played.push_back ({ 0x80, (std::uint8_t) (60 + i), 0 });
    }
    rig.midi.clear();
    ASSERT_EQ (p.stopRecording(), "");
    EXPECT_EQ (p.lastRun.message, "Captured 20 MIDI event(s).");
    EXPECT_EQ (p.sourceNoteCount, 10);

    juce::MemoryBlock data;
    ASSERT_TRUE (juce::File (p.sourceFilePath).loadFileAsData (data));
    juce::MemoryInputStream in (data, false);
    juce::MidiFile juceRead;
    ASSERT_TRUE (juceRead.readFrom (in));
    tw::FlatMidiFile ownRead;
    ASSERT_TRUE (ownRead.read (data.getData(), data.getSize()));
    ASSERT_EQ (ownRead.tracks.size(), 2u);
    ASSERT_EQ (juceRead.getNumTracks(), 2);

    std::vector<std::vector<std::uint8_t>> juceMessages, ownMessages;
    for (const auto* event : *juceRead.getTrack (1))
        if (! event->message.isMetaEvent())
            juceMessages.emplace_back (event->message.getRawData(), event->message.getRawData() + event->message.getRawDataSize());
    for (const auto& message : ownRead.tracks[1])
        if (! message.isMetaEvent())
            ownMessages.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    EXPECT_EQ (juceMessages, played);
    EXPECT_EQ (ownMessages, played);

    // Imported as a Perform re-imports it: the same ten notes.
    const auto imported = tw::SourceImport::importFile (juce::File (p.sourceFilePath), {});
    EXPECT_EQ (imported.error, "");
    EXPECT_EQ (imported.notes.size(), 10u);
    juce::File (p.sourceFilePath).deleteFile();
}

namespace
{
    // A note of the take file as juce::MidiFile reads it back, in seconds; a note-on without a release
    // has no length there (-1).
    std::vector<tw::SourceNote> notesAsJuceReadsThem (const juce::MemoryBlock& data)
    {
        juce::MemoryInputStream in (data, false);
        juce::MidiFile midi;
        if (! midi.readFrom (in))
            return {};
        midi.convertTimestampTicksToSeconds();
        std::vector<tw::SourceNote> notes;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* event : *midi.getTrack (t))
                if (const auto& m = event->message; m.isNoteOn())
                    notes.push_back ({ m.getTimeStamp(), event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() : m.getTimeStamp() - 1.0,
                                       m.getNoteNumber(), m.getVelocity(), m.getChannel() - 1 });
        return notes;
    }

    const tw::SourceNote* findNote (const std::vector<tw::SourceNote>& notes, int channel, int key, double start, double within)
    {
        for (const auto& n : notes)
            if (n.channel == channel && n.note == key && std::abs (n.start - start) <= within)
                return &n;
        return nullptr;
    }
}

// Notes still held when Record is stopped end with the take, in the roll and in the take file alike, as
// JUCE's reader and the program's import read the file: the Perform that reads it gets the lengths the
// roll shows. Notes released during the take keep their releases, and a pedal still down is no note.
TEST (CaptureRecording, NotesHeldAtStopEndWithTheTake)
{
    constexpr int blocks = 200;
    const double blockSeconds = 512.0 / 48000.0, takeEnd = blocks * blockSeconds;
    auto at = [&] (int block, int sample) { return block * blockSeconds + sample / 48000.0; };

    struct Played { int block, sample; juce::MidiMessage message; };
    const Played played[] {
        { 0, 100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) },
        { 10, 0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) },
        { 20, 0, juce::MidiMessage::noteOn (2, 67, (juce::uint8) 90) },
        { 30, 0, juce::MidiMessage::controllerEvent (1, 64, 127) },
        { 40, 0, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90) },
        { 50, 0, juce::MidiMessage::noteOff (1, 60) },
        { 60, 0, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 0) },
        { 70, 0, juce::MidiMessage::noteOn (1, 76, (juce::uint8) 80) },
        { 90, 0, juce::MidiMessage::noteOn (1, 76, (juce::uint8) 100) },
        { blocks - 1, 511, juce::MidiMessage::noteOn (2, 48, (juce::uint8) 90) },
    };
    struct Row { const char* name; int channel, key; double start, end; };
    const Row rows[] {
        { "released during the take", 0, 60, at (0, 100), at (50, 0) },
        { "held across Stop", 0, 64, at (10, 0), takeEnd },
        { "held on a second channel", 1, 67, at (20, 0), takeEnd },
        { "released by a note-on of velocity 0 under the pedal", 0, 72, at (40, 0), at (60, 0) },
        { "struck again while held", 0, 76, at (70, 0), at (90, 0) },
        { "held after its second strike", 0, 76, at (90, 0), takeEnd },
        { "struck in the take's last sample", 1, 48, at (blocks - 1, 511), takeEnd },
    };

    // At 30 BPM a tick of the file is longer than a sample: the last note-on and the take's end fall
    // on one tick.
    for (const double bpm : { 120.0, 30.0 })
    {
        SCOPED_TRACE (bpm);
        ProcessorRig rig;
        auto& p = rig.processor;
        rig.head.bpm = bpm;
        rig.block();
        ASSERT_EQ (p.recordMidi(), "");
        for (int b = 0; b < blocks; ++b)
        {
            rig.midi.clear();
            for (const auto& m : played)
                if (m.block == b)
                    rig.midi.addEvent (m.message, m.sample);
            rig.block();
        }
        rig.midi.clear();
        ASSERT_EQ (p.stopRecording(), "");
        ASSERT_EQ (p.tempoBpm, bpm);

        juce::MemoryBlock data;
        ASSERT_TRUE (juce::File (p.sourceFilePath).loadFileAsData (data));
        juce::File (p.sourceFilePath).deleteFile();
        const auto juceRead = notesAsJuceReadsThem (data);
        const auto imported = tw::SourceImport::importData (data.getData(), data.getSize(), { true, bpm, 4, 4 });
        ASSERT_EQ (imported.error, "");
        const auto& roll = p.rollModel.sourceNotes;
        ASSERT_EQ (roll.size(), std::size (rows));
        ASSERT_EQ (juceRead.size(), std::size (rows));
        ASSERT_EQ (imported.notes.size(), std::size (rows));

        // The file's times are whole ticks; the roll starts at the take's first note.
        const double tick = 60.0 / bpm / 30000.0;
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            const double length = row.end - row.start;
            const auto* inRoll = findNote (roll, row.channel, row.key, row.start - rows[0].start, 1.0e-9);
            ASSERT_NE (inRoll, nullptr);
            EXPECT_NEAR (inRoll->end - inRoll->start, length, 1.0e-9);
            for (const auto* read : { &juceRead, &imported.notes })
            {
                const auto* inFile = findNote (*read, row.channel, row.key, row.start, tick);
                ASSERT_NE (inFile, nullptr);
                EXPECT_NEAR (inFile->end - inFile->start, length, tick + 1.0e-9);
            }
        }

        // The file adds one release per held note and nothing else: the captured messages, the release
        // JUCE puts before the second strike, four releases at the end.
        tw::FlatMidiFile flat;
        ASSERT_TRUE (flat.read (data.getData(), data.getSize()));
        ASSERT_EQ (flat.tracks.size(), 2u);
        const auto channelMessages = std::count_if (flat.tracks[1].begin(), flat.tracks[1].end(),
                                                    [] (const juce::MidiMessage& m) { return ! m.isMetaEvent(); });
        EXPECT_EQ (channelMessages, (long) std::size (played) + 1 + 4);
    }
}

namespace
{
    // Every point of every lane, with the lanes' end, scale and revision.
    juce::String lanesText (const tw::ExpressionLanes& lanes)
    {
        juce::String text;
        for (auto* lane : { &lanes.velocity, &lanes.cc11, &lanes.pressure, &lanes.pitch, &lanes.timbre })
        {
            for (auto& point : *lane)
                text << point.time << "/" << point.value << "/" << point.channel << " ";
            text << "| ";
        }
        return text << lanes.endSeconds << " " << lanes.pitchScale << " r" << (int) lanes.revision;
    }
}

// Record pressed by mistake over an imported phrase and its performance, then Stop with nothing played:
// the take fails and says so, and everything the editors show of the phrase and the performance stays,
// the performance still current and ready to send.
TEST (CaptureRecording, AnEmptyTakeOverAPerformanceChangesNothing)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    tw::ProcessorHost host (p);
    const auto melody = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("phrase.mid");
    tw::test::writeDemoMelody (melody);
    ASSERT_EQ (p.importSource (melody), "");

    // The performance as a Perform leaves it: its schedule, performed notes, lanes, figures and log line.
    auto schedule = std::make_unique<zn3::Schedule>();
    for (const auto& note : p.rollModel.sourceNotes)
        for (const auto& [seconds, status] : { std::pair (note.start, 0x90), std::pair (note.end, 0x80) })
            schedule->events.push_back ({ seconds, { (std::uint8_t) status, (std::uint8_t) note.note, 90, 0 }, 3, {} });
    const auto events = schedule->events.size();
    rig.install (std::move (schedule));
    p.rollModel.performedNotes = p.rollModel.sourceNotes;
    p.expressionLanes->velocity = { { 0.0, 0.7, 0 }, { 0.5, 0.6, 0 } };
    p.expressionLanes->pitch = { { 0.25, 0.1, 0 } };
    p.expressionLanes->endSeconds = 8.0;
    p.expressionLanes->pitchScale = 12.0;
    p.lastRun.eventCount = (int) events;
    p.lastRun.prepareMs = 42.0;
    p.logCommand ("Perform", {});
    ASSERT_TRUE (host.isPerformanceReady());

    const auto sourcePath = p.sourceFilePath, sourceName = p.sourceName, statusLine = p.statusLine();
    const auto sourceNotes = asText (p.rollModel.sourceNotes), performedNotes = asText (p.rollModel.performedNotes);
    const auto lanes = lanesText (*p.expressionLanes);
    const auto* installed = p.schedule.get();
    const auto revision = p.workflow.sourceRevision, generation = p.sourceGeneration;
    const auto diagnostics = *p.diagnostics;

    ASSERT_EQ (host.recordMidi(), "");
    rig.midi.clear();
    rig.block();
    EXPECT_EQ (host.stopRecording(), "No notes were captured.");

    EXPECT_EQ (p.workflow.state, tw::PerformanceReady);
    EXPECT_TRUE (host.isPerformanceReady());
    EXPECT_FALSE (host.isPerformanceStale());
    EXPECT_TRUE (host.hasSource());
    EXPECT_EQ (p.sourceFilePath, sourcePath);
    EXPECT_TRUE (juce::File (sourcePath).existsAsFile());
    EXPECT_EQ (p.sourceName, sourceName);
    EXPECT_EQ (p.workflow.sourceRevision, revision);
    EXPECT_EQ (p.sourceGeneration, generation);
    EXPECT_EQ (asText (p.rollModel.sourceNotes), sourceNotes);
    EXPECT_EQ (asText (p.rollModel.performedNotes), performedNotes);
    EXPECT_EQ (lanesText (*p.expressionLanes), lanes);
    EXPECT_EQ (p.schedule.get(), installed);
    EXPECT_EQ (p.liveSchedule.load(), installed);
    EXPECT_EQ (installed->events.size(), events);
    EXPECT_EQ (p.statusLine(), statusLine);

    // The record keeps what it held, then what the take logged.
    auto expected = diagnostics.recentMessages;
    expected.addArray ({ "command: Record MIDI -> accepted", "command: Stop Recording -> No notes were captured." });
    EXPECT_EQ (p.diagnostics->recentMessages, expected);
    EXPECT_EQ (p.diagnostics->recentTransitions.joinIntoString (" -> "),
               diagnostics.recentTransitions.joinIntoString (" -> ") + " -> capturing -> performance ready");
    EXPECT_EQ (p.diagnostics->sourceNoteCount, diagnostics.sourceNoteCount);
    EXPECT_EQ (p.diagnostics->performedNoteCount, diagnostics.performedNoteCount);
    EXPECT_EQ (p.diagnostics->outputEventCount, diagnostics.outputEventCount);

    EXPECT_EQ (host.sendNow(), "");
    EXPECT_EQ (host.stopSending(), "");
    melody.deleteFile();
}

TEST (CaptureRecording, EachTakeRemovesTheFileOfTheOneBefore)
{
    auto rig = std::make_unique<ProcessorRig>();
    ASSERT_EQ (recordOneNote (*rig, 60), "");
    const juce::File first (rig->processor.sourceFilePath);
    ASSERT_TRUE (first.existsAsFile());

    ASSERT_EQ (recordOneNote (*rig, 62), "");
    const juce::File second (rig->processor.sourceFilePath);
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_FALSE (first.exists());

    // An empty take is not used: the source keeps its file.
    ASSERT_EQ (rig->processor.recordMidi(), "");
    rig->block();
    ASSERT_EQ (rig->processor.stopRecording(), "No notes were captured.");
    EXPECT_EQ (rig->processor.sourceFilePath, second.getFullPathName());
    EXPECT_TRUE (second.existsAsFile());

    ASSERT_EQ (recordOneNote (*rig, 64), "");
    const juce::File last (rig->processor.sourceFilePath);
    EXPECT_TRUE (last.existsAsFile());
    EXPECT_FALSE (second.exists());
    rig.reset();
    EXPECT_FALSE (last.exists()) << "the last take goes with the processor";
}

TEST (CaptureRecording, ATakeThatCannotBeWrittenKeepsThePreviousSource)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    ASSERT_EQ (recordOneNote (rig, 60), "");
    const auto previous = p.sourceFilePath;
    const auto generation = p.sourceGeneration;

    {
        UnusableTempFolder unusable;
        EXPECT_EQ (recordOneNote (rig, 67), "The take could not be written to the temporary folder.");
    }
    EXPECT_EQ (p.workflow.state, tw::SourceReady);
    EXPECT_EQ (p.lastRun.message, "The take could not be written to the temporary folder.");
    EXPECT_FALSE (p.lastRun.ok);
    EXPECT_EQ (p.sourceFilePath, previous);
    EXPECT_TRUE (juce::File (previous).existsAsFile());
    EXPECT_EQ (p.sourceGeneration, generation);
    ASSERT_EQ (p.rollModel.sourceNotes.size(), 1u);
    EXPECT_EQ (p.rollModel.sourceNotes[0].note, 60);
}

TEST (CaptureTake, TempoIsHeldWhereTheTempoEventCanSayIt)
{
    const std::pair<double, double> cases[] = { { 90.0, 90.0 }, { 0.0, 120.0 }, { -5.0, 120.0 },
                                                { std::nan (""), 120.0 }, { 2.0, 60000000.0 / 0xFFFFFF },
                                                { 1.0e9, 60000000.0 } };
    for (auto [project, written] : cases)
        EXPECT_DOUBLE_EQ (tw::takeTempoBpm (project), written) << project;

    // At 2 BPM the event would wrap; held at the slowest it can say, the ticks still give the take's
    // own seconds.
    const tw::CapturedEvent events[] = { captured (0.0, { 0x90, 60, 90 }), captured (10.0, { 0x80, 60, 0 }) };
    auto file = tw::takeMidiFile (events, 2, 10.0, 2.0, 4, 4);
    const auto& tempo = file.getTrack (0)->getEventPointer (0)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote(), 16.777215, 1.0e-6);
    file.convertTimestampTicksToSeconds();
    EXPECT_NEAR (file.getTrack (1)->getEventPointer (1)->message.getTimeStamp(), 10.0, 1.0e-3);
}

TEST (CaptureHandOff, StoppingWhileBlocksRunNeverReadsSlotsBeingWritten)
{
    ProcessorRig rig;
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer block;
        block.ensureSize (4096);
        while (running.load())
        {
            block.clear();
            for (int i = 0; i < 8; ++i)
                block.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), i);
            rig.processor.processBlock (buffer, block);
            // Near a real block's pace: a message thread held up on a loaded machine would otherwise
            // see the take reach its event limit before it stops it.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int take = 0; take < 20; ++take)
    {
        ASSERT_EQ (rig.processor.recordMidi(), "");
        // At least one block in the take, however late a loaded machine runs the audio thread: a take
        // that captured nothing is refused and would leave no file to check.
        while (rig.processor.captureCount.load (std::memory_order_acquire) == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        EXPECT_EQ (rig.processor.stopRecording(), "");
        EXPECT_EQ (rig.processor.lastCaptureCount % 8, 0) << "a block was cut in half";
        juce::File (rig.processor.sourceFilePath).deleteFile();
    }
    running = false;
    audio.join();
}
