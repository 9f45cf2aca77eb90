/*
 * Tests how Zn4RecordProcessor imports a MIDI file as its source. The fixture builds a processor
 * whose bundle path lies inside a temporary folder, then writes hand-made MIDI files into that
 * folder. Each import goes through importSource, which returns an empty string on success and a
 * message for the user otherwise. The tests then check the workflow state, the normalised copy on
 * disk, the original tempo map that was kept, the diagnostics log and the export snapshot taken
 * when a schedule is installed. Other tests call installSchedule, readEngineDiagnostics and
 * buildExpressionLanes directly, giving them made-up schedules and a parsed engine reply.
 */
#include "SmfBuilder.h"

#include "processor/Zn4RecordProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    // A processor over an empty bundle, and MIDI files written to a temporary folder.
    class ImportProcessor : public ::testing::Test
    {
    protected:
        // Declared first so JUCE is set up before the other members are built and torn down after
        // they are destroyed.
        juce::ScopedJuceInitialiser_GUI juce;
        // Only a unique path at first; SetUp turns it into a directory.
        juce::TemporaryFile folder;
        std::unique_ptr<Zn4RecordProcessor> processor;

        void SetUp() override
        {
            // The folder must exist before write() places files in it.
            folder.getFile().createDirectory();
            processor = std::make_unique<Zn4RecordProcessor> (folder.getFile().getChildFile ("Contents"));
        }

        void TearDown() override
        {
            // The processor goes first so its destructor, which removes its own imported copy,
            // runs while the folder still exists.
            processor.reset();
            folder.getFile().deleteRecursively();
        }

        // replaceWithData overwrites any earlier file of the same name, so melody() can be called
        // again within one test.
        juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            auto file = folder.getFile().getChildFile (name);
            file.replaceWithData (bytes.getData(), bytes.getSize());
            return file;
        }

        // 480 ticks per quarter, 100 BPM in the file, two notes and a marker.
        juce::File melody (const juce::String& name = "melody.mid")
        {
            SmfTrack conductor;
            // The tempo, time signature and key signature all sit at tick 0, so the original tempo
            // map checked later holds three events; the key signature is one of the two events the
            // first test expects the import to drop.
            conductor.event (0, { 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0 }).event (0, { 0xFF, 0x58, 0x04, 3, 2, 24, 8 })
                     .event (0, { 0xFF, 0x59, 0x02, 0x01, 0x00 }).end();
            SmfTrack notes;
            // Note 60 runs from tick 480 to 960, and note 62 from 960 to 1200, with the marker at
            // 960. At 100 BPM a 480-tick quarter lasts 0.6 s, so the notes fall at 0.6–1.2 s and
            // 1.2–1.5 s.
            notes.event (480, { 0x90, 60, 100 }).event (480, { 0x80, 60, 0 }).event (0, { 0xFF, 0x06, 0x01, 'A' })
                 .event (0, { 0x90, 62, 90 }).event (240, { 0x80, 62, 0 }).end();
            // Format 1, with the conductor track ahead of the notes.
            return write (name, smfFile (1, 480, { conductor, notes }));
        }

        bool logged (const juce::String& line) const
        {
            // True only when that exact message is among the diagnostics' recent messages.
            return processor->diagnostics->recentMessages.contains (line);
        }

        bool currentPerformanceExists() const
        {
            // The snapshot must belong to the current source generation; each import raises
            // sourceGeneration, so a snapshot from an earlier source stops counting.
            return processor->schedule != nullptr && processor->exportSnapshot.valid
                   && processor->exportSnapshot.sourceGeneration == processor->sourceGeneration;
        }

        // Each event's kind is its time as text, which lets a test read back the order in which
        // installSchedule left the events.
        static std::unique_ptr<zn3::Schedule> scheduleAt (std::initializer_list<double> times)
        {
            auto schedule = std::make_unique<zn3::Schedule>();
            for (auto t : times)
                schedule->events.push_back ({ t, { 0xF8, 0, 0, 0 }, 1, juce::String (t) });
            return schedule;
        }
    };
}

TEST_F (ImportProcessor, ImportMakesTheFileTheSource)
{
    auto& p = *processor;
    auto picked = melody();
    // An empty reply means the import succeeded.
    ASSERT_EQ (p.importSource (picked), "");

    EXPECT_EQ (p.workflow.state, tw::SourceReady);
    EXPECT_TRUE (p.workflow.hasSource);
    EXPECT_EQ (p.workflow.sourceRevision, 1);
    ASSERT_EQ (p.rollModel.sourceNotes.size(), 2u);
    EXPECT_EQ (p.sourceNoteCount, 2);
    // No tempo known: the file's own 100 BPM timing stays, written at 120 BPM.
    EXPECT_NEAR (p.rollModel.sourceNotes[0].start, 0.6, 1e-6);
    EXPECT_NEAR (p.rollModel.sourceNotes[1].end, 1.5, 1e-6);

    // sourceFilePath now names the normalised copy, while the picked file is kept in
    // originalSourcePath.
    juce::File normalised (p.sourceFilePath);
    EXPECT_TRUE (normalised.existsAsFile());
    EXPECT_TRUE (normalised.getFileName().startsWith ("zn4-imported-"));
    EXPECT_EQ (p.originalSourcePath, picked.getFullPathName());
    EXPECT_EQ (p.importBpm, 120.0);
    EXPECT_FALSE (p.importTempoKnown);
    EXPECT_EQ (p.sourceGeneration, 1);
    EXPECT_EQ (p.sourceName, "melody");

    // The original map is kept from the picked file: its generation follows sourceGeneration, and
    // its time format of 480 comes from the file header.
    EXPECT_TRUE (p.originalTempoMapValid);
    EXPECT_EQ (p.originalTempoMapGeneration, 1);
    EXPECT_EQ (p.originalTimeFormat, 480);
    EXPECT_EQ (p.originalTempoEvents.size(), 3);

    EXPECT_EQ (p.droppedEventCount, 2); // the key signature and the marker
    EXPECT_TRUE (logged ("import: normalised: 2 unsupported metadata event(s) removed"));
    normalised.deleteFile();
}

TEST_F (ImportProcessor, EachImportRemovesTheCopyOfTheOneBeforeButNeverTheUsersFile)
{
    auto picked = melody();
    ASSERT_EQ (processor->importSource (picked), "");
    // The path is captured before the next import replaces sourceFilePath.
    const juce::File first (processor->sourceFilePath);
    ASSERT_TRUE (first.existsAsFile());

    ASSERT_EQ (processor->importSource (picked), "");
    const juce::File second (processor->sourceFilePath);
    EXPECT_TRUE (second.existsAsFile());
    // The second import deleted the first copy.
    EXPECT_FALSE (first.exists());

    // A failed import keeps the copy in use.
    ASSERT_NE (processor->importSource (write ("broken.mid", juce::MemoryBlock ("MThd", 4))), "");
    // The broken file holds only the four header-tag bytes, so the read fails and the second copy
    // stays the source.
    EXPECT_EQ (processor->sourceFilePath, second.getFullPathName());
    EXPECT_TRUE (second.existsAsFile());

    // A source path set from outside is not the processor's to remove; its own copy still goes.
    processor->sourceFilePath = picked.getFullPathName();
    processor.reset();
    // Destroying the processor removed its own copy, even though sourceFilePath no longer named
    // it.
    EXPECT_FALSE (second.exists());
    EXPECT_TRUE (picked.existsAsFile());
}

TEST_F (ImportProcessor, HostTempoRetimesToBeats)
{
    auto& p = *processor;
    // A known host tempo of 100 BPM and a known 6/8 time signature make the import retime the copy
    // to beats.
    p.hostBpm.store (100.0);
    p.hostBpmKnown.store (true);
    p.hostTimeSigKnown.store (true);
    p.hostTimeSigNumerator.store (6);
    p.hostTimeSigDenominator.store (8);
    p.workflow.tempoText = "kept";
    ASSERT_EQ (p.importSource (melody()), "");

    // The import leaves the user's tempo text alone.
    EXPECT_EQ (p.workflow.tempoText, "kept");
    EXPECT_TRUE (p.importTempoKnown);
    EXPECT_EQ (p.importBpm, 100.0);

    juce::FileInputStream stream { juce::File (p.sourceFilePath) };
    juce::MidiFile written;
    ASSERT_TRUE (written.readFrom (stream));
    // With a host tempo, the copy uses 30000 ticks per quarter. At 100 BPM a quarter lasts 0.6 s,
    // so the first note, 0.6 s in, lands on tick 30000.
    EXPECT_EQ (written.getTimeFormat(), 30000);
    auto& conductor = *written.getTrack (0);
    // The written conductor track opens with the host tempo (0.6 s per quarter) and the host 6/8,
    // not the file's own time signature.
    EXPECT_EQ (conductor.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.6);
    int numerator = 0, denominator = 0;
    conductor.getEventPointer (1)->message.getTimeSignatureInfo (numerator, denominator);
    EXPECT_EQ (numerator, 6);
    EXPECT_EQ (denominator, 8);
    EXPECT_EQ (written.getTrack (1)->getEventPointer (0)->message.getTimeStamp(), 30000.0);
    juce::File (p.sourceFilePath).deleteFile();
}

TEST_F (ImportProcessor, FailedImportLeavesSourceAndPerformanceAsTheyWere)
{
    auto& p = *processor;
    p.lastRun.eventCount = 120;   // a performance of an earlier source
    ASSERT_EQ (p.importSource (melody()), "");
    // A successful import resets the earlier run's event count to -1.
    EXPECT_EQ (p.lastRun.eventCount, -1);
    // A current performance is faked here so the test can show that failed imports leave it
    // untouched.
    p.workflow.state = tw::PerformanceReady;
    p.workflow.performedFingerprint = p.workflow.fingerprint();
    p.lastRun.eventCount = 64;

    SmfTrack metaOnly;
    // The track carries only a name and no notes.
    metaOnly.event (0, { 0xFF, 0x03, 0x01, 'x' }).end();
    // Read in seconds (no project tempo here), every note after a zero tempo would fall on one instant;
    // a tempo cut short of its three bytes would be read from whatever follows it.
    SmfTrack zeroTempo, laterZeroTempo, shortTempo, notes;
    zeroTempo.event (0, { 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00 }).end();
    shortTempo.event (0, { 0xFF, 0x51, 0x02, 0x07, 0xA1 }).end();
    // The first tempo is valid and the zero comes at tick 960, so the check must cover every
    // tempo, not just the first.
    laterZeroTempo.event (0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }).event (960, { 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00 }).end();
    // Note i runs from tick 480·i to 480·i+240, so the 32 notes span ticks 0 to 15120, well past
    // the zero tempo at 960.
    for (int i = 0; i < 32; ++i)
        notes.event (i == 0 ? 0 : 240, { 0x90, 60, 100 }).event (240, { 0x80, 60, 0 });
    notes.end();
    // Nobody ever writes to it: reading it would block the message thread.
    const auto fifo = folder.getFile().getChildFile ("pipe.mid");
    // The pipe exists as a path but is not a regular file.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // Each bad input is paired with the message it must return; a missing file gets the same
    // message as an unreadable one.
    const std::pair<juce::File, juce::String> bad[] = {
        { write ("notes.txt", juce::MemoryBlock ("not midi at all", 15)), "That file could not be read as MIDI." },
        { write ("empty.mid", juce::MemoryBlock()), "That file could not be read as MIDI." },
        { write ("names.mid", smfFile (0, 96, { metaOnly })), "That file carries no notes." },
        { write ("zero-tempo.mid", smfFile (1, 480, { zeroTempo, notes })), "That file's tempo could not be read." },
        { write ("later-zero-tempo.mid", smfFile (1, 480, { laterZeroTempo, notes })),
          "That file's tempo could not be read." },
        { write ("short-tempo.mid", smfFile (1, 480, { shortTempo, notes })), "That file's tempo could not be read." },
        { folder.getFile().getChildFile ("missing.mid"), "That file could not be read as MIDI." },
        { fifo, "That file cannot be imported: it is not a regular file." },
    };

    // The state is captured before the failures so it can be compared with the state after them.
    auto sourceFile = p.sourceFilePath;
    auto original = p.originalSourcePath;
    auto fingerprint = p.workflow.performedFingerprint;
    for (auto& [file, text] : bad)
    {
        EXPECT_EQ (p.importSource (file), text) << file.getFileName();
        // Every failure logs the same line with the file name, whichever message the user sees.
        EXPECT_TRUE (logged ("import: the file could not be read as MIDI, or carries no notes: " + file.getFileName()));
    }

    EXPECT_EQ (p.workflow.state, tw::PerformanceReady);
    EXPECT_TRUE (p.workflow.performanceIsCurrent());
    EXPECT_EQ (p.workflow.performedFingerprint, fingerprint);
    EXPECT_EQ (p.sourceFilePath, sourceFile);
    EXPECT_EQ (p.originalSourcePath, original);
    EXPECT_EQ (p.sourceGeneration, 1);
    EXPECT_EQ (p.rollModel.sourceNotes.size(), 2u);
    // The run's event count survives, unlike after a successful import.
    EXPECT_EQ (p.lastRun.eventCount, 64);
    juce::File (sourceFile).deleteFile();
}

TEST_F (ImportProcessor, RefusedWhileArmedRecordingOrPerforming)
{
    // Each busy workflow state is paired with the refusal it must produce.
    const std::pair<tw::WorkflowState, const char*> cases[] = {
        { tw::OutputArmed, "Disarm the output before loading another source." },
        { tw::Outputting, "Disarm the output before loading another source." },
        { tw::Processing, "Wait for the performance to finish." },
        { tw::Capturing, "Stop recording before loading another source." },
    };
    for (auto [state, text] : cases)
    {
        processor->workflow.state = state;
        // importMidi gives the same refusal before any file is chosen.
        EXPECT_EQ (processor->importMidi(), text);
        // The state can change while the chooser is open, so the import checks again.
        EXPECT_EQ (processor->importSource (melody()), text);
        // A refused import changes neither the state nor the source, and does not raise the
        // generation.
        EXPECT_EQ (processor->workflow.state, state);
        EXPECT_TRUE (processor->sourceFilePath.isEmpty());
        EXPECT_EQ (processor->sourceGeneration, 0);
    }
}

TEST_F (ImportProcessor, SnapshotTakesTheImportedFilesTimingOnlyWithoutAProjectTempo)
{
    auto& p = *processor;
    EXPECT_FALSE (currentPerformanceExists());
    // A fresh snapshot's generation of -1 cannot match sourceGeneration 0, so no performance
    // counts as current yet.
    EXPECT_EQ (p.exportSnapshot.sourceGeneration, -1);

    ASSERT_EQ (p.importSource (melody()), "");
    // The MPE flag is copied into the snapshot when the schedule is installed.
    p.mpeOutput.store (true);
    // tempoKnown is still false, so the snapshot takes the original file's timing: 480 ticks,
    // three tempo events, first note-on at 0.6 s.
    p.installSchedule (scheduleAt ({ 0.0 }), nullptr);

    EXPECT_TRUE (currentPerformanceExists());
    const auto& own = p.exportSnapshot;
    EXPECT_TRUE (own.mpe);
    EXPECT_TRUE (own.tempo.fromOriginalFile);
    EXPECT_EQ (own.tempo.timeFormat, 480);
    EXPECT_EQ (own.tempo.tempoEvents.size(), 3);
    EXPECT_NEAR (own.tempo.firstNoteOnSeconds, 0.6, 1e-6);
    // The snapshot names the user's picked file, not the normalised copy.
    EXPECT_EQ (own.sourceFile, p.originalSourcePath);

    Zn4RecordProcessor::TempoMap reference;
    EXPECT_TRUE (p.loadSendReference (reference));
    EXPECT_TRUE (reference.fromOriginalFile);

    // With a project tempo, reinstalling takes the normalised copy's timing instead: 30000 ticks
    // per quarter and two tempo events.
    p.tempoKnown = true;
    p.installSchedule (scheduleAt ({ 0.0 }), nullptr);
    const auto& normalised = p.exportSnapshot;
    EXPECT_TRUE (normalised.valid);
    EXPECT_FALSE (normalised.tempo.fromOriginalFile);
    EXPECT_EQ (normalised.tempo.timeFormat, 30000);
    EXPECT_EQ (normalised.tempo.tempoEvents.size(), 2);

    auto firstSource = p.sourceFilePath;
    ASSERT_EQ (p.importSource (melody ("second.mid")), "");
    // The new import raised sourceGeneration, so the earlier snapshot no longer counts.
    EXPECT_FALSE (currentPerformanceExists());
    juce::File (firstSource).deleteFile();
    juce::File (p.sourceFilePath).deleteFile();
}

TEST_F (ImportProcessor, SnapshotIsInvalidForTimecodeOrSilentSources)
{
    auto& p = *processor;
    SmfTrack track;
    track.event (500, { 0x90, 60, 100 }).event (1000, { 0x80, 60, 0 }).end();
    // The source path is set directly, bypassing importSource, so the snapshot sees a timecode
    // division and marks itself invalid.
    p.sourceFilePath = write ("smpte.mid", smfFile (0, 0xE728, { track })).getFullPathName();
    p.installSchedule (scheduleAt ({ 0.0 }), nullptr);
    EXPECT_FALSE (p.exportSnapshot.valid);

    SmfTrack silent;
    // A controller alone gives no notes, so the snapshot is invalid and its sourceFile is cleared.
    silent.event (0, { 0xB0, 64, 127 }).end();
    p.sourceFilePath = write ("pedal.mid", smfFile (0, 96, { silent })).getFullPathName();
    p.installSchedule (scheduleAt ({ 0.0 }), nullptr);
    EXPECT_FALSE (p.exportSnapshot.valid);
    EXPECT_TRUE (p.exportSnapshot.sourceFile.isEmpty());
}

TEST_F (ImportProcessor, InstallPublishesSortedSchedules)
{
    auto& p = *processor;
    // Four unsorted times with one tie, plus an originals schedule.
    p.installSchedule (scheduleAt ({ 1.0, 0.5, 1.0, 0.0 }), scheduleAt ({ 0.0 }));
    EXPECT_TRUE (p.scheduleInstalled.load());
    // The live pointers point at the schedules the processor now owns.
    ASSERT_EQ (p.liveSchedule.load(), p.schedule.get());
    EXPECT_EQ (p.liveOriginalEvents.load(), p.originalEvents.get());

    juce::StringArray kinds;
    for (auto& event : p.schedule->events)
        kinds.add (event.kind);
    // Sorted ascending, with both events at 1 kept.
    EXPECT_EQ (kinds.joinIntoString (","), "0,0.5,1,1");

    p.installSchedule (scheduleAt ({ 2.0 }), nullptr);
    // Installing without originals clears the live originals pointer.
    EXPECT_EQ (p.liveOriginalEvents.load(), nullptr);
    EXPECT_EQ (p.scheduleExchange.retiredCount(), 0u);
}

TEST_F (ImportProcessor, ReplyReachesTheDiagnosticsAndTheRoll)
{
    auto& p = *processor;
    // A note-on at 0 s and its note-off at 1 s, plus two diagnostics of different kinds.
    auto reply = juce::JSON::parse (R"({"status":"ok","events":[{"t":0,"b":[144,60,100]},{"t":1,"b":[128,60,0]}],
        "diagnostics":[{"kind":"velocity_headroom_rebased","text":"velocities rebased by 12"},{"kind":"bend_unavailable","text":"x"}]})");
    p.readEngineDiagnostics (reply);
    EXPECT_TRUE (logged ("engine: velocities rebased by 12 (TW-ENG-VEL)"));
    // The bend_unavailable entry is logged with a general sentence and TW-ENG-OTHER, not with its
    // own text.
    EXPECT_TRUE (logged ("engine: One or more performance settings were adjusted or could not be applied. See Diagnostics for details. (TW-ENG-OTHER)"));

    p.tempoBpm = 150.0;
    p.timeSigNumerator = 7;
    p.buildExpressionLanes (reply);
    EXPECT_EQ (p.rollModel.performedNotes.size(), 1u);
    // 150 BPM gives 150 / 60 = 2.5 beats per second.
    EXPECT_EQ (p.rollModel.beatsPerSecond, 2.5);
    EXPECT_EQ (p.rollModel.beatsPerBar, 7);
    // The lanes end at the last event's time, 1 s.
    EXPECT_EQ (p.expressionLanes->endSeconds, 1.0);
}
