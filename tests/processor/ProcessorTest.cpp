/*
 * Exercises Zn4RecordProcessor through the fixture's makeProcessor and a tw::ProcessorHost wrapped
 * around it. The tests cover its defaults, the timbre parameter, manifest problems, tempo refresh,
 * how selections interact with the workflow, status and diagnostics text, and saved-state restore,
 * including refusals and restores made from another thread. Most tests call installFixtureManifest
 * before makeProcessor, because the processor reads its manifest when it is built. Tests reach a
 * current performance by calling workflow.sourceLoaded, beginPerform and finishPerform in that
 * order. Other states are forced by assigning workflow.state or the processor's flags directly.
 */
#include "ProcessorFixture.h"

#include "processor/SavedStateGuard.h"

#include <string>

namespace
{
    // Asks the processor to serialise itself into a MemoryBlock and returns those bytes as text,
    // so a saved state can be compared or fed back through setState.
    juce::String stateOf (Zn4RecordProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString();
    }

    void setState (Zn4RecordProcessor& processor, const juce::String& text)
    {
        // Passes the UTF-8 byte count rather than the character count, so text with multi-byte
        // characters reaches the processor whole.
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }
}

using Processor = ProcessorFixture;

// With the fixture manifest installed, a new processor has no restore notes, no source, no known
// tempo and the manifest's default selection.
TEST_F (Processor, FreshProcessorDefaults)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);

    EXPECT_EQ (processor->getName(), "Tarnwell");
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (host.restoreNotes().isEmpty());
    EXPECT_EQ (processor->workflow.state, tw::NoSource);
    EXPECT_EQ (processor->tempoBpm, 120.0);
    EXPECT_FALSE (processor->tempoKnown);
    EXPECT_EQ (processor->timeSigNumerator, 4);
    EXPECT_EQ (host.playheadSeconds(), -1.0);
    EXPECT_EQ (processor->sampleRate.load(), 48000.0);
    EXPECT_TRUE (host.listensToPerformed());
    EXPECT_EQ (host.selection().instrument, "synth_lead");
    EXPECT_EQ (host.selection().style, "fusion_lead");
    EXPECT_EQ (host.selection().midiMode, "standard");
    EXPECT_EQ (processor->captureBuffer.size(), 32768u);
    EXPECT_EQ (host.diagnostics().recentTransitions, juce::StringArray ("no source"));
    EXPECT_EQ (host.statusLine(), "No source yet");
    // The fingerprint has three '|'-separated fields. The middle config field stays empty until a
    // selection is applied (compare the next test).
    EXPECT_EQ (processor->workflow.fingerprint(), "0||tempo=none");

    // Both out-parameters are seeded with 1 so the test can see that currentTempo returns false
    // and leaves them unwritten while no tempo is known.
    double bpm = 1.0;
    int beats = 1;
    EXPECT_FALSE (host.currentTempo (bpm, beats));
    EXPECT_EQ (bpm, 1.0);
    EXPECT_EQ (beats, 1);
}

TEST_F (Processor, TimbreParameterTextAndIdentity)
{
    auto processor = makeProcessor();
    auto* parameter = processor->timbreParameter;
    ASSERT_NE (parameter, nullptr);
    // Turns a plain value into the parameter's 0..1 form and reads the display text through the
    // base AudioProcessorParameter interface, the way a host would.
    auto text = [parameter] (float value)
    {
        return static_cast<juce::AudioProcessorParameter*> (parameter)->getText (parameter->convertTo0to1 (value), 0);
    };
    EXPECT_EQ (parameter->getParameterID(), "timbreModulation");
    EXPECT_EQ (parameter->getName (64), "Timbre Modulation");
    EXPECT_EQ (text (0.5f), "50%");
    // A tiny negative value rounds to "0%", not "-0%".
    EXPECT_EQ (text (-0.004f), "0%");
    EXPECT_EQ (text (-1.0f), "-100%");
}

TEST_F (Processor, ManifestProblemsBecomeRestoreNotesThatSurviveARestore)
{
    auto missing = makeProcessor();
    // No manifest was installed, so the processor looks under the fixture's Resources folder and
    // records the full path it tried as a restore note.
    auto expected = "ui_manifest.json not found at "
                    + contents().getChildFile ("Resources").getChildFile ("ui_manifest.json").getFullPathName();
    EXPECT_EQ (missing->restoreNotes, juce::StringArray (expected));

    // Saving and restoring the state must keep the manifest note in place at index 0.
    setState (*missing, stateOf (*missing));
    EXPECT_EQ (missing->restoreNotes[0], expected);

    // "42" is valid JSON but not an object, and "[]" yields neither controls nor instruments; each
    // gives its own single note.
    installManifest ("42");
    EXPECT_EQ (makeProcessor()->restoreNotes, juce::StringArray ("ui_manifest.json is not a JSON object"));

    installManifest ("[]");
    EXPECT_EQ (makeProcessor()->restoreNotes, juce::StringArray ("manifest carries no controls or no instruments"));

    // Every host call still answers without a manifest.
    tw::ProcessorHost host (*missing);
    // A processor without a manifest still answers host calls with its normal no-source text.
    EXPECT_EQ (host.perform(), "Load a MIDI file or record a phrase first.");
    EXPECT_EQ (host.statusLine(), "No source yet");
}

TEST_F (Processor, TempoRefreshFollowsHostThenOverride)
{
    auto processor = makeProcessor();
    // A known host tempo of 90 is written as tempoText with four decimals.
    processor->hostBpm = 90.0;
    processor->hostBpmKnown = true;
    processor->refreshTempo();
    EXPECT_EQ (processor->workflow.tempoText, "90.0000");

    // When the host stops reporting a tempo, the last host value 90 is kept.
    processor->hostBpmKnown = false;
    processor->refreshTempo();
    EXPECT_EQ (processor->workflow.tempoText, "90.0000");

    // With the app tempo active but not known, the tempo becomes "none" and tempoKnown is cleared,
    // whatever the host said before.
    processor->appTempoActive = true;
    processor->refreshTempo();
    EXPECT_EQ (processor->workflow.tempoText, "none");
    EXPECT_FALSE (processor->tempoKnown);

    // Once the app tempo is known it shows as 120.0000, the same value as the default tempoBpm.
    processor->appTempoKnown = true;
    processor->refreshTempo();
    EXPECT_EQ (processor->workflow.tempoText, "120.0000");

    // A host time signature of 7 is not taken while the app tempo is active; the numerator stays
    // at 4.
    processor->hostTimeSigKnown = true;
    processor->hostTimeSigNumerator = 7;
    processor->refreshTempo();
    EXPECT_EQ (processor->timeSigNumerator, 4);   // the override leaves the time signature alone
}

TEST_F (Processor, SelectionChangesFollowTheWorkflow)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);

    // Applying the current selection returns an empty message and writes its settings into the
    // fingerprint's config field.
    EXPECT_EQ (host.applySelection (host.selection()), "");
    EXPECT_EQ (processor->workflow.fingerprint(),
               "0|config=instrument=synth_lead;style=fusion_lead;midi_mode=standard;|tempo=none");

    // Source, then perform, then finish gives a current performance with nothing blocking a send.
    processor->workflow.sourceLoaded();
    processor->workflow.beginPerform();
    processor->workflow.finishPerform();
    EXPECT_TRUE (host.hasCurrentPerformance());
    EXPECT_EQ (host.sendBlockedReason(), "");

    auto changed = host.selection();
    changed.overrides.set ("vibrato", 0.5);
    // Changing one override after a performance marks it stale, and sending is blocked until
    // Perform runs again.
    host.applySelection (changed);
    EXPECT_TRUE (host.isPerformanceStale());
    EXPECT_EQ (host.sendBlockedReason(), "The settings changed since this performance. Press Perform again.");

    // While the output is armed, applySelection is refused and the fingerprint stays exactly as it
    // was; the send reason then reads "Perform first.".
    processor->workflow.state = tw::OutputArmed;
    auto fingerprint = processor->workflow.fingerprint();
    EXPECT_EQ (host.applySelection ({}), "Disarm the output before changing settings.");
    EXPECT_EQ (processor->workflow.fingerprint(), fingerprint);
    EXPECT_EQ (host.sendBlockedReason(), "Perform first.");

    // While capturing, the refusal message and the status line both point at the recording.
    processor->workflow.state = tw::Capturing;
    EXPECT_EQ (host.applySelection ({}), "Stop recording first.");
    EXPECT_EQ (host.statusLine(), "Recording...");
}

TEST_F (Processor, ListenToPerformedNeedsACurrentPerformance)
{
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);

    // With a source but no finished performance, a request to stop listening to the performed
    // notes is ignored.
    processor->workflow.sourceLoaded();
    host.setListenToPerformed (false);
    EXPECT_TRUE (host.listensToPerformed());

    processor->workflow.beginPerform();
    processor->workflow.finishPerform();
    // After a performance the request is honoured, and the processor switches to playing the
    // original.
    host.setListenToPerformed (false);
    EXPECT_FALSE (host.listensToPerformed());
    EXPECT_TRUE (processor->playOriginal.load());
}

TEST_F (Processor, TimbreModeIsKeptWhileArmedAndNeverInTheStandalone)
{
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);
    // Outside the standalone wrapper, timbre modulation can be switched on; it sets both the host
    // flag and the live atomic.
    ASSERT_TRUE (host.canModulateTimbre());

    host.setTimbreModulated (true);
    EXPECT_TRUE (host.timbreModulated());
    EXPECT_TRUE (processor->timbreModulatedLive.load());

    // While armed, a request to switch timbre modulation off is ignored.
    processor->armed = true;
    host.setTimbreModulated (false);
    EXPECT_TRUE (host.timbreModulated());

    // The wrapper type is set both on PluginHostType and for the next plugin, so makeProcessor
    // builds a standalone instance. Both are reset straight away so later processors are built as
    // undefined again.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto standalone = makeProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

    tw::ProcessorHost standaloneHost (*standalone);
    // In the standalone, send-on-play is unavailable, and requests to turn on timbre modulation or
    // send-on-play leave both off.
    EXPECT_FALSE (standaloneHost.canSendOnPlay());
    standaloneHost.setTimbreModulated (true);
    standaloneHost.setSendOnPlay (true);
    EXPECT_FALSE (standaloneHost.timbreModulated());
    EXPECT_FALSE (standalone->timbreModulatedLive.load());
    EXPECT_FALSE (standaloneHost.sendOnPlay());
}

TEST_F (Processor, StatusLineCombinesTheRecords)
{
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);

    // A source path with no notes gives just the note count.
    processor->sourceFilePath = "/tmp/x.mid";
    EXPECT_EQ (host.statusLine(), "0 source notes");

    processor->rollModel.sourceNotes.resize (12);
    processor->rollModel.performedNotes.resize (12);
    processor->lastRun.sourceNotes = 12;
    processor->lastRun.engineNotes = 11;
    processor->lastRun.eventCount = 120;
    processor->lastRun.prepareMs = 1523.456;
    processor->expressionLanes->velocity.resize (300);
    processor->expressionLanes->pitch.resize (40);
    // Fields are joined with "   |   ". The engine count appears only because it differs from the
    // source count (11 vs 12). Expression points add the lanes (300 velocity + 40 pitch = 340),
    // and 1523.456 ms is shown with two decimals as 1523.46.
    EXPECT_EQ (host.statusLine(), "12 source notes (** the engine saw 11 **)   |   12 performed notes   |   120 events"
                                  "   |   340 expression points   |   1523.46 ms");
}

TEST_F (Processor, CommandsAreLoggedAndPublished)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);

    // Each command's reply is logged as "command: <name> -> <reply>", in the order the commands
    // were called.
    EXPECT_EQ (host.stopSending(), "Not armed.");
    EXPECT_EQ (host.sendNow(), "Perform first.");
    auto& diagnostics = host.diagnostics();
    EXPECT_EQ (diagnostics.recentMessages, juce::StringArray ({ "command: Stop Sending -> Not armed.",
                                                                "command: Send Now -> Perform first." }));
    EXPECT_EQ (diagnostics.version, "Tarnwell 1.1.0 (11)");
    EXPECT_EQ (diagnostics.instrumentLabel, "Synth Lead");
    EXPECT_EQ (diagnostics.styleLabel, "Fusion Lead");
    EXPECT_EQ (diagnostics.midiModeLabel, "Standard MIDI");
    EXPECT_EQ (diagnostics.stateName, "no source");
    EXPECT_EQ (diagnostics.recentTransitions, juce::StringArray ("no source"));

    // The unknown instrument "kazoo" is shown by its raw id, while the known style glide gets its
    // label "Glide".
    auto beta = host.selection();
    beta.style = "glide";
    beta.instrument = "kazoo";
    host.applySelection (beta);
    // Labels refresh only when publishDiagnostics runs, so it is called after each selection
    // change.
    processor->publishDiagnostics();
    EXPECT_EQ (diagnostics.instrumentLabel, "kazoo");
    EXPECT_EQ (diagnostics.styleLabel, "Glide");

    // Back on synth_lead, the same style is labelled "Glide (beta)".
    beta.instrument = "synth_lead";
    host.applySelection (beta);
    processor->publishDiagnostics();
    EXPECT_EQ (diagnostics.styleLabel, "Glide (beta)");
}

TEST_F (Processor, StateRestoreResetsDiagnosticsButNotTheWorkflow)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);
    processor->workflow.sourceLoaded();
    host.stopSending();
    processor->publishDiagnostics();

    // The restore takes the saved instrument and timbre flag, clears the recent messages and
    // resets the transition list to the current state. The workflow stays in SourceReady.
    setState (*processor, "<BrisvaleState schemaVersion=\"2\"><Selectors instrument=\"piano\"/>"
                          "<Shell timbreModulated=\"1\"/></BrisvaleState>");
    EXPECT_EQ (host.selection().instrument, "piano");
    EXPECT_TRUE (processor->timbreModulatedLive.load());
    EXPECT_EQ (processor->workflow.state, tw::SourceReady);
    EXPECT_TRUE (host.diagnostics().recentMessages.isEmpty());
    EXPECT_EQ (host.diagnostics().recentTransitions, juce::StringArray ("source ready"));

    // Null data with a size, and data with a size of zero, are both ignored; the restored
    // selection is kept.
    processor->setStateInformation (nullptr, 10);
    processor->setStateInformation ("x", 0);
    EXPECT_EQ (host.selection().instrument, "piano");
}

TEST_F (Processor, ARestoredStateIsASelectionChange)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);
    processor->workflow.sourceLoaded();
    processor->workflow.beginPerform();
    processor->workflow.finishPerform();
    ASSERT_TRUE (host.hasCurrentPerformance());

    // A restore that changes the selection makes the performance stale, the same as applySelection
    // does. The fingerprint's first field goes from 0 to 1.
    setState (*processor, "<BrisvaleState schemaVersion=\"2\"><Selectors instrument=\"piano\"/></BrisvaleState>");
    EXPECT_FALSE (processor->workflow.performanceIsCurrent());
    EXPECT_EQ (host.sendBlockedReason(), "The settings changed since this performance. Press Perform again.");
    EXPECT_EQ (processor->workflow.fingerprint(),
               "1|config=" + Zn4RecordProcessor::settingsKey (host.selection()) + ";|tempo=none");
}

TEST_F (Processor, StateFromAnotherThreadIsAppliedOnTheMessageThread)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    const juce::String text = "<BrisvaleState schemaVersion=\"2\"><Selectors instrument=\"piano\"/></BrisvaleState>";

    // setState called off the message thread does not apply at once: right after the join the
    // selection still holds the default instrument.
    std::thread hostThread ([&] { setState (*processor, text); });
    hostThread.join();
    EXPECT_EQ (processor->selection->instrument, "synth_lead");

    // Running the dispatch loop for 50 ms lets the deferred restore apply.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor->selection->instrument, "piano");
}

TEST_F (Processor, RefusedStateKeepsTheCurrentSettings)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    tw::ProcessorHost host (*processor);
    setState (*processor, "<BrisvaleState schemaVersion=\"2\"><Selectors instrument=\"piano\"/>"
                          "<Shell selectedTab=\"shape\"/></BrisvaleState>");
    // One marker message after a successful restore; the final check confirms that none of the
    // refusals below add or clear messages.
    processor->diagnostics->appendMessage ("import", "kept");

    // An unterminated run of 100000 nested elements is refused on depth before it is parsed.
    setState (*processor, "<BrisvaleState schemaVersion=\"2\">" + juce::String::repeatedString ("<a>", 100000));
    EXPECT_EQ (processor->restoreNotes, juce::StringArray ("refused a state nested deeper than 3 elements; current settings kept"));

    // A size beyond the bound is refused on the host's bytes alone.
    std::vector<char> huge (tw::largestSavedStateBytes + 1, ' ');
    // One byte more than largestSavedStateBytes is refused on size alone.
    processor->setStateInformation (huge.data(), (int) huge.size());
    EXPECT_EQ (processor->restoreNotes, juce::StringArray ("refused a state larger than 1024 KB; current settings kept"));

    // Bytes that are not UTF-8 (a Latin-1 letter, a sequence cut short, a stray continuation byte)
    // are refused before any text is made of them.
    for (const std::string& bytes : { std::string ("<BrisvaleState schemaVersion=\"2\">caf\xe9</BrisvaleState>"),
                                     std::string ("<BrisvaleState/>\xc3"), std::string ("\x80<BrisvaleState/>") })
    {
        // Each of the three invalid byte sequences must replace the notes with the single UTF-8
        // refusal.
        processor->setStateInformation (bytes.data(), (int) bytes.size());
        EXPECT_EQ (processor->restoreNotes, juce::StringArray ("refused a state that is not UTF-8 text; current settings kept"));
    }

    // After every refusal, the selection, the shell tab and the diagnostics from the last good
    // restore remain.
    EXPECT_EQ (host.selection().instrument, "piano");
    EXPECT_EQ (processor->shellState->selectedTab, "shape");
    EXPECT_EQ (host.diagnostics().recentMessages.size(), 1);
}

// The host reads the parameter back straight after a restore, even one it makes from a thread of its own.
TEST_F (Processor, TimbreModulationIsRestoredAtOnceAndOlderStatesKeepTheDefault)
{
    installFixtureManifest();
    auto processor = makeProcessor();
    auto* parameter = processor->timbreParameter;
    // Saves with the parameter at 0.4, then moves it to -0.7 so the restore has something to undo.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.4f));
    const auto saved = stateOf (*processor);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (-0.7f));
    std::thread hostThread ([&] { setState (*processor, saved); });
    hostThread.join();
    // Unlike the selection, the parameter is restored within the setState call itself, even from
    // another thread, with no dispatch loop run.
    EXPECT_FLOAT_EQ (parameter->get(), 0.4f);

    setState (*processor, "<BrisvaleState schemaVersion=\"2\"><Selectors instrument=\"piano\"/></BrisvaleState>");
    // A state without a Parameters element puts the parameter back to its default of 0.
    EXPECT_EQ (parameter->get(), 0.0f);
}

TEST_F (Processor, PrepareToPlayMarksARateChangeDuringATake)
{
    auto processor = makeProcessor();
    // 48000 matches the default rate, so nothing is marked.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor->sampleRateChanged.load());
    // A new rate is stored, but it is marked as a change only while a capture is running.
    processor->prepareToPlay (44100.0, 512);
    EXPECT_FALSE (processor->sampleRateChanged.load());
    EXPECT_EQ (processor->sampleRate.load(), 44100.0);

    processor->captureRunning = true;
    processor->prepareToPlay (96000.0, 512);
    EXPECT_TRUE (processor->sampleRateChanged.load());
}
