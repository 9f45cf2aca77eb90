/*
 * Tests the export of the last performance to a MIDI file. It covers tick conversion through the
 * source's tempo map and the track layout for standard and MPE output. It also covers target names
 * and suggestions, the written file and its outcome message, refusals that protect the source and
 * existing files, and the processor's reasons for export being unavailable. The helpers build a
 * snapshot at 480 ticks per quarter with one tempo event and a first note-on at 1 s, a three-event
 * performance, and a temporary folder removed on destruction.
 */
#include "PlayerRig.h"
#include "ProcessorRig.h"

#include "processor/playback/PerformanceExport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    // Tempo events carry their position in ticks in the timestamp, which is how the tempo map
    // reads them.
    juce::MidiMessage tempoAt (double tick, int microseconds)
    {
        auto m = juce::MidiMessage::tempoMetaEvent (microseconds);
        m.setTimeStamp (tick);
        return m;
    }

    // 500000 microseconds per quarter is 120 BPM, so one second is 960 ticks on this grid.
    tw::ExportSnapshot snapshot480 (bool mpe = false)
    {
        tw::ExportSnapshot s;
        s.valid = true;
        s.mpe = mpe;
        s.tempo.timeFormat = 480;
        s.tempo.firstNoteOnSeconds = 1.0;
        s.tempo.tempoEvents.add (tempoAt (0, 500000));
        return s;
    }

    zn3::Schedule performance()
    {
        zn3::Schedule s;
        // Once shifted by the first note-on, the controller at -2.0 s still lies before the grid's
        // start.
        s.events = { event (-2.0, { 0xb0, 7, 100 }), event (0.5, { 0x90, 60, 100 }), event (0.75, { 0x80, 60, 0 }) };
        return s;
    }

    struct Folder
    {
        juce::TemporaryFile temp;
        // temp is declared first, so its path exists when dir is initialised; the folder reuses
        // that path, is created by the constructor and deleted with its contents by the
        // destructor.
        juce::File dir = temp.getFile();
        Folder() { dir.createDirectory(); }
        ~Folder() { dir.deleteRecursively(); }
    };
}

TEST (ExportTicks, SecondsFollowTheSourcesTempoMap)
{
    auto map = snapshot480().tempo;
    // Three quarter notes at 120 BPM: 1.5 s × 2 quarters per second × 480 = 1440 ticks.
    EXPECT_DOUBLE_EQ (tw::secondsToTicks (map, 1.5), 1440.0);

    // From tick 960 (1.0 s in) the tempo drops to 60 BPM, so 1.5 s becomes 960 + 0.5 s × 480 ticks
    // per second = 1200, while 1.0 s stays at 960.
    map.tempoEvents.add (tempoAt (960, 1000000));
    EXPECT_DOUBLE_EQ (tw::secondsToTicks (map, 1.5), 1200.0);
    EXPECT_DOUBLE_EQ (tw::secondsToTicks (map, 1.0), 960.0);

    // With no tempo events at all, the expected 192 ticks for one second at 96 ticks per quarter
    // is two quarters per second.
    tw::TempoMap none;
    none.timeFormat = 96;
    EXPECT_DOUBLE_EQ (tw::secondsToTicks (none, 1.0), 192.0);
}

TEST (ExportFile, StandardIsTwoTracksAndMpeOneOnTheSourceGrid)
{
    // Performance times are shifted by firstNoteOnSeconds: 0.5 s becomes 1.5 s = 1440 ticks, 0.75
    // s becomes 1.75 s = 1680 ticks, and -2.0 s becomes -1.0 s, written at tick 0.
    const auto standard = tw::performanceMidiFile (performance(), snapshot480());
    ASSERT_EQ (standard.getNumTracks(), 2);
    EXPECT_EQ (standard.getTimeFormat(), 480);
    const auto* track = standard.getTrack (1);
    ASSERT_EQ (track->getNumEvents(), 3);
    EXPECT_EQ (track->getEventPointer (0)->message.getTimeStamp(), 0.0);   // before the grid's start
    EXPECT_EQ (track->getEventPointer (1)->message.getTimeStamp(), 1440.0);
    EXPECT_EQ (track->getEventPointer (2)->message.getTimeStamp(), 1680.0);

    const auto mpe = tw::performanceMidiFile (performance(), snapshot480 (true));
    // MPE output puts the tempo and the three events on one track, four events in all.
    ASSERT_EQ (mpe.getNumTracks(), 1);
    ASSERT_EQ (mpe.getTrack (0)->getNumEvents(), 4);
    EXPECT_TRUE (mpe.getTrack (0)->getEventPointer (0)->message.isTempoMetaEvent()) << "tempo before events at the same tick";
    EXPECT_TRUE (mpe.getTrack (0)->getEventPointer (1)->message.isController());
}

TEST (ExportFile, TargetNamesAndSuggestions)
{
    const juce::File folder ("/tmp/exports");
    struct Case { const char* chosen; const char* target; };
    // A .txt extension is replaced by .mid, a name without extension gains .mid, and .midi or .MID
    // are kept as chosen.
    for (auto c : { Case { "Take 2", "Take 2.mid" }, Case { "Take.txt", "Take.mid" }, Case { "Take.midi", "Take.midi" }, Case { "Take.MID", "Take.MID" } })
        EXPECT_EQ (tw::exportTargetFor (folder.getChildFile (c.chosen)).getFileName(), c.target) << c.chosen;

    Folder demos;
    auto s = snapshot480();
    s.sourceFile = demos.dir.getChildFile ("Song.mid").getFullPathName();
    // With a source file the suggestion sits beside it, with " - Performed" added to the given
    // title; without one it goes to the user's music folder, and an empty title becomes
    // "Performance".
    EXPECT_EQ (tw::suggestedExportFile (s, "Song"), demos.dir.getChildFile ("Song - Performed.mid"));
    s.sourceFile = {};
    EXPECT_EQ (tw::suggestedExportFile (s, "Recorded phrase"),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Recorded phrase - Performed.mid"));
    EXPECT_EQ (tw::suggestedExportFile (s, {}).getFileName(), "Performance - Performed.mid");
}

TEST (ExportFile, WritesAndReportsTheOutcome)
{
    Folder folder;
    const auto chosen = folder.dir.getChildFile ("Take.txt");
    // The chosen name ends in .txt, so the file is written as Take.mid and the message names that
    // file; no protected files are passed, and the last argument is false.
    auto outcome = tw::exportToChosenFile (performance(), snapshot480(), chosen, {}, false);
    EXPECT_TRUE (outcome.ok);
    EXPECT_EQ (outcome.message, "Exported the last performance (Standard MIDI) to \"Take.mid\".");

    juce::FileInputStream in (folder.dir.getChildFile ("Take.mid"));
    juce::MidiFile read;
    int type = -1;
    ASSERT_TRUE (read.readFrom (in, true, &type));
    EXPECT_EQ (type, 1);
    EXPECT_EQ (read.getTrack (1)->getEventPointer (1)->message.getTimeStamp(), 1440.0);
    // Only the corrected target is written; the chosen Take.txt never comes into being.
    EXPECT_FALSE (chosen.exists());

    // Replacing a file the chooser warned about is the user's choice; MPE writes type 0.
    outcome = tw::exportToChosenFile (performance(), snapshot480 (true), folder.dir.getChildFile ("Take.mid"), {}, true);
    EXPECT_TRUE (outcome.ok);
    EXPECT_EQ (outcome.message, "Exported the last performance (MPE) to \"Take.mid\". It was performed before your latest "
                                "setting changes; Perform again to export those.");
    // One file remaining shows the write leaves nothing else beside the target.
    EXPECT_EQ (folder.dir.findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file left behind";
}

TEST (ExportFile, NeverReplacesTheSourceOrAFileItWasNotAskedAbout)
{
    Folder folder;
    const auto source = folder.dir.getChildFile ("Song.mid");
    source.replaceWithText ("source");
    const auto link = folder.dir.getChildFile ("Alias.mid");
    ASSERT_EQ (::symlink (source.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto existing = folder.dir.getChildFile ("Take.mid");
    existing.replaceWithText ("keep");

    struct Case { const char* name; juce::File chosen; juce::String message; };
    // Every path that resolves to the protected source is refused: the file itself, its name with
    // .mid added, a symbolic link to it, and a path through sub/..
    const Case cases[] {
        { "the source itself", source, "Export never overwrites the source file. Choose another name." },
        { "the source without extension", folder.dir.getChildFile ("Song"), "Export never overwrites the source file. Choose another name." },
        { "a link to the source", link, "Export never overwrites the source file. Choose another name." },
        { "the source through another path", folder.dir.getChildFile ("sub/../Song.mid"), "Export never overwrites the source file. Choose another name." },
        { "an existing file behind a changed extension", folder.dir.getChildFile ("Take.txt"),
          "A file named \"Take.mid\" already exists. Choose another name." },
    };
    // sub must exist for sub/../Song.mid to resolve to the source; it is created after the File
    // objects were built but before the cases run.
    folder.dir.getChildFile ("sub").createDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto outcome = tw::exportToChosenFile (performance(), snapshot480(), c.chosen, { source }, false);
        EXPECT_FALSE (outcome.ok);
        EXPECT_EQ (outcome.message, c.message);
    }
    // After all the refusals, neither the source nor the existing Take.mid may have changed.
    EXPECT_EQ (source.loadFileAsString(), "source");
    EXPECT_EQ (existing.loadFileAsString(), "keep");
}

TEST (ExportFile, WriteFailureNamesTheTarget)
{
    const juce::File target ("/nonexistent-folder-for-tarnwell/Take.mid");
    const auto outcome = tw::exportToChosenFile (performance(), snapshot480(), target, {}, false);
    EXPECT_FALSE (outcome.ok);
    // The failure message names the full target path.
    EXPECT_EQ (outcome.message, "The file could not be written: " + target.getFullPathName());
}

TEST (ExportAvailability, ReasonsBeforeAndAfterANewSource)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    juce::String message = "unset";
    bool ok = true;
    p.exportResultInteractive ([&] (const juce::String& m, bool accepted) { message = m; ok = accepted; });
    // Before any performance, the interactive export calls back with accepted false and the same
    // reason that exportUnavailableReason reports.
    EXPECT_EQ (message, "Perform first, then Export writes that performance.");
    EXPECT_FALSE (ok);
    EXPECT_EQ (p.exportUnavailableReason(), message);

    rig.install (std::make_unique<zn3::Schedule> (performance()));
    p.exportSnapshot = snapshot480();
    // The snapshot must carry the processor's current sourceGeneration for export to be available;
    // an empty reason means export is available.
    p.exportSnapshot.sourceGeneration = p.sourceGeneration;
    EXPECT_EQ (p.exportUnavailableReason(), "");

    // A sourceGeneration newer than the snapshot's makes the kept performance belong to the
    // previous source, for both the reason and the interactive call.
    ++p.sourceGeneration;
    EXPECT_EQ (p.exportUnavailableReason(), "That performance belongs to the previous source. Perform again, then Export.");
    p.exportResultInteractive ([&] (const juce::String& m, bool accepted) { message = m; ok = accepted; });
    EXPECT_EQ (message, "That performance belongs to the previous source. Perform again, then Export.");
}
