/*
 * Runs Perform against a bundle built in a scratch folder that holds a copy of the real launcher
 * and a shell script in place of the interpreter. answer installs the script: it writes the path
 * of its standard input and the envelope it read into the bundle's resources, then runs the body
 * the test gives it. SetUp builds the bundle, sets a default ok reply with no events, makes a
 * processor and imports a four-note melody. Each test then checks what Perform returns, the
 * workflow state and error message, the last diagnostics line, and whether the envelope was
 * cleaned up. The cases cover malformed replies, failures before launch, timeouts, runaway output,
 * retiming and refused Performs. Tests with many cases call SetUp again for each one, so every
 * case starts from a fresh processor.
 */
#include "processor/Zn4RecordProcessor.h"
#include "processor/source/PrivateTempFolder.h"

#include "PerformFixtures.h"
#include "tests/FakeHelperBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>

namespace
{
using tw::test::performAndWait;

// Start of the user-facing failure text; an error code and ")" follow it, as in
// TheLaunchersOwnFailuresArriveAsReplies.
const juce::String failureSentence ("The performance could not be completed. See Diagnostics for details. (");

// A bundle with a copy of the real launcher whose "interpreter" is a shell script: it keeps
// the envelope it is given and answers what the test tells it to.
class PerformFakeBundleTest : public ::testing::Test
{
public: // the case tables arrange the fixture from lambdas
    juce::ScopedJuceInitialiser_GUI juceInit;
    tw::test::ScratchFolder scratch;
    // Constructed after scratch, because members are built in declaration order, so scratch.root
    // already exists here.
    tw::test::FakeHelperBundle bundle { scratch.root };
    // These references bind to members of bundle, which is declared above them, so they are valid
    // for the fixture's whole life.
    const juce::File& contents = bundle.contents;
    const juce::File& resources = bundle.resources;
    const juce::File& launcher = bundle.launcher;
    std::unique_ptr<Zn4RecordProcessor> processor;

    void SetUp() override
    {
        // Copies the built launcher and the UI manifest into the fake bundle. complete() must then
        // report every required part present.
        bundle.build (juce::File (TW_LAUNCHER_PATH), juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json"));
        ASSERT_TRUE (bundle.complete());
        // The default reply is an ok status with an empty event list, so Perform succeeds unless a
        // test installs another answer.
        answer ("printf '%s' '{\"status\":\"ok\",\"events\":[]}'");

        // The processor is built only after the bundle exists and has an answer, so its contents
        // folder is complete from the start.
        processor = std::make_unique<Zn4RecordProcessor> (contents);
        auto melody = scratch.root.getChildFile ("melody.mid");
        tw::test::writeMelody (melody, 4);
        ASSERT_EQ (processor->importSource (melody), "");
        // A successful import leaves the workflow in SourceReady.
        ASSERT_EQ (processor->workflow.state, tw::SourceReady);
    }

    void answer (const juce::String& body)
    {
        // The script first writes the path its stdin is open on, taken from /proc (so this needs
        // Linux), then copies stdin into seen-envelope.json. The test body runs last, so it never
        // sees the envelope.
        bundle.answer ("readlink /proc/$$/fd/0 > '" + seenEnvelopePath().getFullPathName() + "'\n"
                       "cat > '" + seenEnvelope().getFullPathName() + "'\n" + body);
    }

    juce::File seenEnvelope() const { return resources.getChildFile ("seen-envelope.json"); }
    juce::File seenEnvelopePath() const { return resources.getChildFile ("seen-envelope-path.txt"); }

    // StringArray::contains compares whole lines, so this needs an exact line, not a substring.
    bool logged (const juce::String& line) const { return processor->diagnostics->recentMessages.contains (line); }

    juce::String lastLogged() const
    {
        auto& messages = processor->diagnostics->recentMessages;
        // Returns an empty string when nothing has been logged, so comparisons with it stay
        // defined.
        return messages.isEmpty() ? juce::String() : messages[messages.size() - 1];
    }

    // No envelope is left in the private folder. Unlike envelopeRemoved() this holds whatever
    // the helper managed to do before it was stopped.
    static bool noEnvelopeLeft()
    {
        // A non-recursive search of the private temp folder for any zn4-*.json file.
        return tw::privateTempFolder().findChildFiles (juce::File::findFiles, false, "zn4-*.json").isEmpty();
    }

    // The helper saw its envelope in the private folder, and Perform removed it afterwards.
    bool envelopeRemoved() const
    {
        // trim removes the newline readlink wrote after the path.
        const juce::File envelope (seenEnvelopePath().loadFileAsString().trim());
        // The path is checked in three ways: it is in the private folder, its name matches
        // zn4-standard-*.json case-sensitively, and the file no longer exists.
        return envelope.getParentDirectory() == tw::privateTempFolder()
               && envelope.getFileName().matchesWildcard ("zn4-standard-*.json", false) && ! envelope.exists();
    }
};

// One malformed or failing reply and what Perform must show for it.
struct ReplyCase
{
    const char* name;
    // The shell body that produces the reply.
    const char* script;
    // The text Perform returns to the caller.
    const char* returned;
    // The message the workflow holds in its Error state.
    const char* workflowError;
    // nullptr means the run must add no diagnostics line, so the last line stays what it was
    // before the run.
    const char* logLine; // the last line of the diagnostics record
};
} // namespace

TEST_F (PerformFakeBundleTest, FailedRepliesPutTheWorkflowInError)
{
    // The nesting case has the outer object plus eight arrays, nine levels in all, which is over
    // the limit of eight. The engine code engine_crash_2 shows up as TW-ENGINE-CRASH-2 in the log
    // line.
    const ReplyCase cases[] = {
        { "warning before the reply", "echo 'warning: old module'; echo '{\"status\":\"ok\",\"events\":[]}'",
          "Unparseable helper output.", "the helper returned no parseable payload",
          "helper: The performance could not be completed. See Diagnostics for details. (TW-ENG-HELPER)" },
        { "an array", "echo '[1,2]'", "Unparseable helper output.", "the helper returned no parseable payload",
          "helper: The performance could not be completed. See Diagnostics for details. (TW-ENG-HELPER)" },
        { "nested too deeply", "echo '{\"status\":\"ok\",\"events\":[],\"x\":[[[[[[[[1]]]]]]]]}'",
          "The helper's reply is nested more than 8 levels deep and was not read.", "the helper returned no parseable payload",
          "helper: The performance could not be completed. See Diagnostics for details. (TW-ENG-HELPER)" },
        { "engine failure", "echo '{\"status\":\"failed\",\"code\":\"engine_crash_2\",\"message\":\"boom\"}'",
          "boom", "boom", "error: The performance could not be completed. See Diagnostics for details. (TW-ENGINE-CRASH-2)" },
        { "failure without a message", "echo '{\"status\":\"failed\"}'",
          "The helper reported a failure without saying why.", "The helper reported a failure without saying why.",
          "error: The performance could not be completed. See Diagnostics for details. (TW-ENG-HELPER)" },
        { "no events", "echo '{\"status\":\"ok\"}'", "helper payload has no 'events' array",
          "the schedule could not be built: helper payload has no 'events' array", nullptr },
        { "bad byte", "echo '{\"status\":\"ok\",\"events\":[{\"t\":0,\"b\":[60,100]}]}'", "event 0 has no status byte",
          "the schedule could not be built: event 0 has no status byte", nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answer (c.script);
        // Each case starts from the previous case's Error state, so the error is cleared first.
        // The last line is saved for cases that must log nothing.
        processor->workflow.clearError();
        const auto before = lastLogged();

        EXPECT_EQ (performAndWait (*processor, "standard"), c.returned);
        EXPECT_EQ (processor->workflow.state, tw::Error);
        EXPECT_EQ (processor->workflow.errorMessage, c.workflowError);
        EXPECT_EQ (lastLogged(), c.logLine != nullptr ? juce::String (c.logLine) : before);
        // Even a failed reply must leave its envelope removed from the private folder.
        EXPECT_TRUE (envelopeRemoved());
    }
}

TEST_F (PerformFakeBundleTest, OutputThatIsNotAnObjectIsKeptForDiagnostics)
{
    // One line of text followed by 1000 'x' with no newline, which is not a JSON object.
    answer ("echo 'Traceback: something broke'; head -c 1000 /dev/zero | tr '\\0' x");
    EXPECT_EQ (performAndWait (*processor, "standard"), "Unparseable helper output.");
    EXPECT_TRUE (processor->lastRun.message.startsWith ("Traceback: something broke\nxxx"));
    // Only the first 400 characters of the output are kept for diagnostics.
    EXPECT_EQ (processor->lastRun.message.length(), 400);
}

TEST_F (PerformFakeBundleTest, TheLaunchersOwnFailuresArriveAsReplies)
{
    // Without the interpreter the launcher's execv fails. The launcher's own error text comes back
    // as the reply, and the log reports TW-HELPER-LOST.
    resources.getChildFile ("runtime/bin/python3").deleteFile();
    const auto text = performAndWait (*processor, "standard");
    EXPECT_TRUE (text.startsWith ("execv ")) << text;
    EXPECT_EQ (processor->workflow.state, tw::Error);
    EXPECT_EQ (lastLogged(), "error: " + failureSentence + "TW-HELPER-LOST)");
}

TEST_F (PerformFakeBundleTest, AnEmptyPerformanceIsAccepted)
{
    // The default reply, with no events, is accepted and gives an empty schedule.
    EXPECT_EQ (performAndWait (*processor, "standard"), "");
    EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);
    ASSERT_NE (processor->schedule, nullptr);
    EXPECT_TRUE (processor->schedule->events.empty());
    EXPECT_TRUE (lastLogged().startsWith ("command: perform -> accepted, 0 events in ")) << lastLogged();
    EXPECT_TRUE (lastLogged().endsWith (" ms"));
    // Any accepted run records a positive preparation time.
    EXPECT_GT (processor->lastRun.prepareMs, 0.0);
    EXPECT_TRUE (envelopeRemoved());
}

TEST_F (PerformFakeBundleTest, TheHelperReadsTheEnvelopeOfTheSelection)
{
    processor->selection->instrument = "piano";
    processor->selection->style = "piano_legato";
    processor->selection->overrides.set ("legato", 1);
    // The selection's instrument, style, override and MPE mode all go into the request.
    ASSERT_EQ (performAndWait (*processor, "mpe"), "");

    const auto path = processor->sourceFilePath;
    // The envelope is compared byte for byte. Keys are in alphabetical order and the request is
    // nested, so any change to key order, number format or spacing fails this test.
    EXPECT_EQ (seenEnvelope().loadFileAsString(),
               "{\"midi_path\":\"" + path + "\",\"op\":\"perform\",\"protocol_version\":1,\"request\":{\"bend_rate\":100.0,"
               "\"fuse_arrivals\":false,\"instrument\":\"piano\",\"mpe_bend_range\":48,\"output\":\"mpe\","
               "\"overrides\":{\"legato\":1},\"player\":\"neutral\",\"seed\":0,\"tempo\":null,\"track\":0,"
               "\"vibrato_target\":null},\"request_id\":\"d193-mpe\"}");
}

TEST_F (PerformFakeBundleTest, ASourceAtAnotherTempoIsRetimedFirst)
{
    // A known host tempo of 90 bpm that differs from the import tempo makes Perform write a
    // retimed copy first.
    processor->hostBpm.store (90.0);
    processor->hostBpmKnown.store (true);
    const juce::File imported (processor->sourceFilePath);
    ASSERT_EQ (performAndWait (*processor, "standard"), "");

    const juce::File retimed (processor->sourceFilePath);
    // The retimed copy replaces the previous one, which is deleted.
    EXPECT_FALSE (imported.exists()) << "the copy it replaced is removed";
    EXPECT_EQ (retimed.getParentDirectory(), tw::privateTempFolder());
    EXPECT_TRUE (retimed.getFileName().startsWith ("zn4-retimed-"));
    EXPECT_EQ (processor->importBpm, 90.0);
    // The helper is given the retimed copy, not the import.
    EXPECT_TRUE (seenEnvelope().loadFileAsString().contains (retimed.getFileName()));

    juce::MemoryBlock bytes;
    retimed.loadFileAsData (bytes);
    // A set-tempo meta event: FF 51 03, then 0x0A2C2A = 666666 µs per quarter, which is 60,000,000
    // / 90.
    const juce::uint8 tempo[] = { 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2A };
    // The search is done on hex text. toHexString puts a space between bytes, so a match always
    // lines up with byte boundaries.
    EXPECT_TRUE (juce::String::toHexString (bytes.getData(), (int) bytes.getSize())
                     .contains (juce::String::toHexString (tempo, 6)));

    // Now at the same tempo: no second copy.
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    // The tempo now matches, so the path stays the same and no new copy is made.
    EXPECT_EQ (processor->sourceFilePath, retimed.getFullPathName());

    processor.reset();
    // Destroying the processor deletes the retimed copy it was using, but the user's original file
    // stays.
    EXPECT_FALSE (retimed.exists()) << "the copy in use goes with the processor";
    EXPECT_TRUE (scratch.root.getChildFile ("melody.mid").existsAsFile());
}

// Each case breaks one precondition. The helper must not run, so no envelope is written and no
// diagnostics line is added.
TEST_F (PerformFakeBundleTest, FailuresBeforeTheHelperRuns)
{
    struct Case
    {
        const char* name;
        std::function<void (PerformFakeBundleTest&)> arrange;
        const char* returned;
        const char* workflowError;
    };
    const Case cases[] = {
        { "no source path", [] (auto& t) { t.processor->sourceFilePath.clear(); },
          "No captured source.", "there is no captured source file" },
        { "closure missing", [] (auto& t) { t.resources.getChildFile ("closure").deleteRecursively(); },
          "Payload incomplete.", "payload incomplete in this bundle" },
        { "launcher missing", [] (auto& t) { t.launcher.deleteFile(); },
          "Payload incomplete.", "payload incomplete in this bundle" },
        { "not a finite number",
          [] (auto& t) { t.processor->selection->overrides.set ("bend_depth", std::numeric_limits<double>::infinity()); },
          "The setting \"bend_depth\" is not a finite number.", "the request holds a number it cannot carry" },
        { "timecode source cannot be retimed",
          [] (auto& t)
          {
              juce::MidiFile smpte;
              // SMPTE timing at 25 frames per second and 40 ticks per frame has no tempo to
              // rescale, while the known host tempo of 90 still asks for retiming.
              smpte.setSmpteTimeFormat (25, 40);
              juce::MidiMessageSequence track;
              track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
              smpte.addTrack (track);
              auto file = t.scratch.root.getChildFile ("smpte.mid");
              // The stream closes when the lambda returns, so the file is complete before Perform
              // reads it.
              juce::FileOutputStream out (file);
              smpte.writeTo (out, 1);
              t.processor->sourceFilePath = file.getFullPathName();
              t.processor->hostBpm.store (90.0);
              t.processor->hostBpmKnown.store (true);
          },
          "The source could not be re-timed to the project tempo.", "the source could not be re-timed to the host tempo" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor and bundle for every case, so a case's damage does not leak into the
        // next.
        SetUp();
        // Deleting the envelope first means its presence afterwards can only mean the helper ran
        // in this case.
        seenEnvelope().deleteFile();
        c.arrange (*this);
        const auto logSize = processor->diagnostics->recentMessages.size();

        EXPECT_EQ (performAndWait (*processor, "standard"), c.returned);
        EXPECT_EQ (processor->workflow.state, tw::Error);
        EXPECT_EQ (processor->workflow.errorMessage, c.workflowError);
        // These failures are reported through the returned text and the workflow only, not through
        // diagnostics.
        EXPECT_EQ (processor->diagnostics->recentMessages.size(), logSize);
        EXPECT_FALSE (seenEnvelope().exists());
    }
}

TEST_F (PerformFakeBundleTest, ALauncherThatCannotRunFailsToStart)
{
    // A first successful run sets prepareMs, so the later check can tell whether a failed launch
    // overwrote it.
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    const double previousMs = processor->lastRun.prepareMs;

    // Without execute permission the launcher cannot be started at all.
    launcher.setExecutePermission (false);
    EXPECT_EQ (performAndWait (*processor, "standard"), "Helper failed to start.");
    EXPECT_EQ (processor->workflow.state, tw::Error);
    EXPECT_EQ (processor->workflow.errorMessage, "the helper could not be launched");
    EXPECT_EQ (lastLogged(), "helper: the helper could not be launched");
    // A failed launch must leave the previous run's preparation time in place.
    EXPECT_EQ (processor->lastRun.prepareMs, previousMs);
}

TEST_F (PerformFakeBundleTest, AHelperThatNeverFinishesIsStopped)
{
    // The reply is written in full, but the script keeps running, so Perform must stop it at the
    // 400 ms limit and not wait for exit.
    answer ("echo '{\"status\":\"ok\",\"events\":[]}'; sleep 60");
    processor->helperTimeoutMs = 400;
    const auto start = std::chrono::steady_clock::now();

    EXPECT_EQ (performAndWait (*processor, "standard"), "The helper did not finish in time and was stopped.");
    // Ten seconds is far below the script's 60 s sleep, so passing shows the helper was stopped,
    // not waited out.
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_EQ (processor->workflow.state, tw::Error);
    EXPECT_EQ (processor->workflow.errorMessage, "the helper did not finish in time");
    // The log gives the limit in seconds: 400 ms shows as 0.4 s.
    EXPECT_EQ (lastLogged(), "helper: the helper did not finish within 0.4 s and was stopped");
    // On a loaded machine the helper may be stopped before it notes which envelope it was given.
    EXPECT_TRUE (noEnvelopeLeft());
}

TEST_F (PerformFakeBundleTest, AHelperThatWritesWithoutEndIsStopped)
{
    // printf writes the two UTF-8 bytes of "é", then yes writes "y\n" without end, until output
    // passes the 100000-byte limit.
    answer ("printf '\\303\\251'; yes");
    processor->helperOutputBytes = 100000;
    const auto start = std::chrono::steady_clock::now();

    EXPECT_EQ (performAndWait (*processor, "standard"), "The helper wrote more than a performance can hold and was stopped.");
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_EQ (processor->workflow.state, tw::Error);
    EXPECT_EQ (processor->workflow.errorMessage, "the helper wrote more than a reply can hold");
    EXPECT_EQ (lastLogged(), "helper: the helper wrote more than 100000 bytes and was stopped");
    // The kept output is cut to 400 characters and starts with "é" decoded whole.
    EXPECT_EQ (processor->lastRun.message.length(), 400);
    EXPECT_TRUE (processor->lastRun.message.startsWith (juce::String::fromUTF8 ("\xc3\xa9y\ny\n")));
    EXPECT_TRUE (envelopeRemoved());
}

TEST_F (PerformFakeBundleTest, RefusalsLeaveTheWorkflowAlone)
{
    // An active app tempo with a blocker refuses with the blocker's text, and the Error state
    // stays.
    processor->appTempoActive = true;
    processor->appTempoBlocker = "Set a tempo first.";
    processor->workflow.state = tw::Error;
    EXPECT_EQ (performAndWait (*processor, "standard"), "Set a tempo first.");
    EXPECT_EQ (processor->workflow.state, tw::Error);

    processor->appTempoBlocker.clear();
    processor->appTempoActive = false;
    processor->workflow.state = tw::Capturing;
    // In Capturing the workflow's own reason is returned, the state stays, and the helper never
    // runs.
    EXPECT_EQ (performAndWait (*processor, "standard"), processor->workflow.performBlockedReason());
    EXPECT_EQ (processor->workflow.state, tw::Capturing);
    EXPECT_FALSE (seenEnvelope().exists());
}

// A Perform the workflow refuses changes nothing first, not even where the tempo source changed since
// import and an allowed Perform would replace the source copy by a new import.
TEST_F (PerformFakeBundleTest, ARefusedPerformKeepsTheSourceItWouldReimport)
{
    // Two events, a note-on (144 = 0x90) and its note-off (128 = 0x80), give one performed note.
    answer ("printf '%s' '{\"status\":\"ok\",\"events\":[{\"t\":0,\"b\":[144,60,100]},{\"t\":0.5,\"b\":[128,60,0]}]}'");
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    ASSERT_FALSE (processor->importTempoKnown);
    // An app tempo that is now active and known differs from the import, where the tempo was
    // unknown. An allowed Perform would therefore re-import.
    processor->appTempoActive = true;
    processor->appTempoKnown = true;
    processor->appTempoBpm = 100.0;
    const juce::File source (processor->sourceFilePath);
    const auto notes = processor->rollModel.sourceNotes.size();

    for (auto state : { tw::NoSource, tw::Capturing, tw::Processing, tw::OutputArmed, tw::Outputting, tw::Error })
    {
        SCOPED_TRACE (tw::Workflow::stateName (state));
        processor->workflow.state = state;
        // perform is called directly and returns its refusal at once, with no wait.
        EXPECT_EQ (processor->perform ("standard"), processor->workflow.performBlockedReason());
        EXPECT_EQ (processor->workflow.state, state);
        EXPECT_EQ (processor->sourceFilePath, source.getFullPathName());
        EXPECT_TRUE (source.existsAsFile());
        EXPECT_FALSE (processor->importTempoKnown);
        EXPECT_EQ (processor->rollModel.sourceNotes.size(), notes);
        EXPECT_EQ (processor->rollModel.performedNotes.size(), 1u);
    }

    processor->workflow.state = tw::PerformanceReady;
    // Once in PerformanceReady the same Perform goes ahead. It re-imports at the app tempo and
    // deletes the previous source copy.
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    EXPECT_TRUE (processor->importTempoKnown) << "allowed, it re-imports";
    EXPECT_FALSE (source.exists());
}

TEST_F (PerformFakeBundleTest, AChangedTempoSourceReimportsOrRefuses)
{
    processor->appTempoActive = true;
    processor->appTempoKnown = true;
    processor->appTempoBpm = 100.0;
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    // With an active, known app tempo the import takes 100 bpm and marks its tempo known.
    EXPECT_EQ (processor->importBpm, 100.0);
    EXPECT_TRUE (processor->importTempoKnown);

    processor->appTempoKnown = false;
    // With the app tempo no longer known and the original file gone, no re-import is possible.
    juce::File (processor->originalSourcePath).deleteFile();
    EXPECT_EQ (performAndWait (*processor, "standard"), "The tempo source changed since import. Import the file again.");
    // The refusal leaves the workflow in PerformanceReady.
    EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);
}

TEST_F (PerformFakeBundleTest, RetimesOnlyWhenTheTempoReallyDiffers)
{
    struct Case
    {
        double importBpm, hostBpm;
        bool retimed;
    };
    // An import bpm of 0 means no known tempo, so nothing is retimed. A difference of 0.0000005
    // bpm counts as the same tempo. Only 120 against 90 retimes.
    const Case cases[] = { { 0.0, 90.0, false }, { 120.0, 120.0000005, false }, { 120.0, 90.0, true } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.hostBpm);
        SetUp();
        processor->importBpm = c.importBpm;
        processor->hostBpm.store (c.hostBpm);
        processor->hostBpmKnown.store (true);
        const auto before = processor->sourceFilePath;

        ASSERT_EQ (performAndWait (*processor, "standard"), "");
        EXPECT_EQ (processor->sourceFilePath != before, c.retimed);
        // importBpm takes the host tempo only when a retimed copy was made.
        EXPECT_EQ (processor->importBpm, c.retimed ? c.hostBpm : c.importBpm);
    }
}

TEST_F (PerformFakeBundleTest, ReplySummaryKeepsWhatALaterReplyLeavesOut)
{
    // The first reply fills every summary field: a permitted modulation flag, a capture
    // description with a note count, and provenance.
    answer ("printf '%s' '{\"status\":\"ok\",\"events\":[{\"t\":0,\"b\":[144,60,100]},{\"t\":0.5,\"b\":[128,60,0]}],"
            "\"host_modulation_permitted\":true,\"capture\":{\"describe\":\"two notes\",\"note_count\":2},"
            "\"provenance\":{\"host_module\":\"/x/zn4.py\",\"events_sha256\":\"abc\"}}'");
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    ASSERT_NE (processor->schedule, nullptr);
    EXPECT_TRUE (processor->schedule->hostModulationPermitted);
    EXPECT_EQ (processor->lastRun.eventCount, 2);
    // sourceNotes counts the four imported notes; engineNotes comes from the capture's note_count.
    EXPECT_EQ (processor->lastRun.sourceNotes, 4);
    EXPECT_EQ (processor->lastRun.describe, "two notes");
    EXPECT_EQ (processor->lastRun.engineNotes, 2);
    EXPECT_EQ (processor->lastRun.hostModule, "/x/zn4.py");
    EXPECT_EQ (processor->lastRun.eventsSha256, "abc");

    // Only a JSON boolean permits modulation; capture and provenance that are not objects keep
    // the previous run's values, except the digest, which belonged to the previous events.
    answer ("printf '%s' '{\"status\":\"ok\",\"events\":[],\"host_modulation_permitted\":\"true\","
            "\"capture\":[1],\"provenance\":\"none\"}'");
    ASSERT_EQ (performAndWait (*processor, "standard"), "");
    // The string "true" is not a boolean, so modulation is not permitted.
    EXPECT_FALSE (processor->schedule->hostModulationPermitted);
    EXPECT_EQ (processor->lastRun.eventCount, 0);
    EXPECT_EQ (processor->lastRun.describe, "two notes");
    EXPECT_EQ (processor->lastRun.engineNotes, 2);
    EXPECT_EQ (processor->lastRun.hostModule, "/x/zn4.py");
    EXPECT_EQ (processor->lastRun.eventsSha256, "");
}
