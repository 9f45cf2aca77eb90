/*
 * Drives the classic plugin editor over a real processor loaded from the build's bundle, the way a
 * user would. Each test imports MIDI files written to a scratch folder, taps Perform, Output,
 * Record and Stop, and reads back the workflow bar, roll, lane strip and diagnostics drawer. Every
 * test gets a fresh processor and editor from the fixture. Processor changes reach the editor only
 * when its timer runs, so the tests pump the message loop with tick or waitFor between acting and
 * checking. Teardown destroys the editor before the processor it refers to.
 */
#include "EditorTestSupport.h"
#include "MelodyFile.h"

#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

using namespace tw::test;

namespace
{
// The classic editor over a real processor and the build's bundle, driven the way a user drives it.
struct ClassicEndToEnd : ::testing::Test
{
    // Declared first, so it is constructed before and destroyed after the other members; JUCE's
    // GUI support therefore outlives the editor and the processor.
    juce::ScopedJuceInitialiser_GUI gui;
    // Used as a folder: SetUp creates the directory and TearDown deletes it recursively along with
    // the melodies written into it.
    juce::TemporaryFile scratch { "classic" };
    std::unique_ptr<Zn4RecordProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    // A non-owning pointer to the same object as window, typed as the concrete editor. It is
    // reassigned each time open runs.
    tw::TwPluginEditor* plugin = nullptr;

    void SetUp() override
    {
        scratch.getFile().createDirectory();
        processor = std::make_unique<Zn4RecordProcessor> (juce::File (TW_BUNDLE_CONTENTS));
        open();
    }

    void TearDown() override
    {
        // The editor is released first because it refers to the processor, so the processor must
        // still exist while the editor is destroyed.
        window.reset();
        processor.reset();
        scratch.getFile().deleteRecursively();
    }

    void open()
    {
        // The classic editor itself: the processor opens the console wherever the console binds.
        window = std::make_unique<tw::TwPluginEditor> (*processor);
        // The cast gives tests access to the inner editor and host. If it fails, the assertion
        // marks the test failed and returns from open before setSize.
        plugin = dynamic_cast<tw::TwPluginEditor*> (window.get());
        ASSERT_NE (plugin, nullptr);
        // A fixed size gives layout-dependent checks the same geometry on every run.
        window->setSize (1280, 800);
    }

    tw::TwEditor& editor() { return plugin->editor; }

    juce::File melody (const juce::String& name, const juce::Array<int>& pitches)
    {
        auto file = scratch.getFile().getChildFile (name);
        writeMelody (file, pitches);
        return file;
    }

    // Long enough for the editor's 125 ms timer to fire at least once.
    static void tick() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }

    // Polls every 100 ms, with ten polls per second of the limit; for example, 60 seconds allows
    // at most 600 dispatch runs. The last call returns the condition itself, so a timeout shows up
    // as false.
    bool waitFor (std::function<bool()> done, int seconds)
    {
        for (int i = 0; i < seconds * 10 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        return done();
    }

    tw::Segment* segment (tw::TouchSegmented& choice, const juce::String& id)
    {
        // Returns null when no segment has the id. Callers dereference the result directly, so
        // they must pass an id that exists.
        for (auto* s : choice.segments)
            if (s->id == id)
                return s;
        return nullptr;
    }
};

// The twelve pitches shared by every test. Their count is what the checks for 12 source and 12
// performed notes rely on.
const juce::Array<int>& twelve = twelvePitches();
} // namespace

TEST_F (ClassicEndToEnd, ImportPerformAndSendThroughTheEditor)
{
    // An empty string from importSource means the import succeeded; any other string is the error
    // text.
    ASSERT_EQ (processor->importSource (melody ("melody.mid", twelve)), "");
    auto& bar = editor().workflowBar;
    // The editor picks up the import only on a timer tick, so Perform becomes enabled only after
    // the loop has run.
    ASSERT_TRUE (waitFor ([&bar] { return bar.performButton.isEnabled(); }, 60)) << "the editor's timer takes the source";
    EXPECT_EQ (editor().rollView.model->sourceNotes.size(), 12u);
    EXPECT_TRUE (bar.statusLine.startsWith ("12 source notes")) << bar.statusLine;

    tapCentre (bar.performButton);
    EXPECT_EQ (bar.performButton.caption, "Performing...");
    // The test waits until both the editor's pending flag and the processor's performing state
    // clear, then ticks once more so the editor updates its caption and message.
    ASSERT_TRUE (waitFor ([this] { return ! editor().performPending && ! processor->isPerforming(); }, 120));
    tick();
    EXPECT_EQ (bar.performButton.caption, "PERFORM");
    EXPECT_EQ (bar.message, "");
    EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);

    // The roll holds the performed notes and the shown lanes their points.
    EXPECT_EQ (editor().rollView.model->performedNotes.size(), 12u);
    EXPECT_TRUE (editor().rollView.showPerformed);
    // The roll shares the processor's lane object rather than holding a copy, so the pointers must
    // be equal.
    EXPECT_EQ (editor().rollView.lanes, processor->expressionLanes.get());
    EXPECT_FALSE (processor->expressionLanes->velocity.empty());
    EXPECT_TRUE (editor().rollView.shownLaneIds.contains ("velocity"));
    // If a velocity toggle exists, it must be in state 0, which means available.
    for (auto* toggle : editor().laneStrip.toggles)
        EXPECT_TRUE (toggle->id != "velocity" || toggle->state == 0);
    EXPECT_TRUE (bar.statusLine.contains ("12 performed notes")) << bar.statusLine;
    EXPECT_TRUE (bar.listenToChoice.isEnabled());

    ASSERT_TRUE (bar.outputButton.isEnabled());
    // The first tap arms sending. While armed, import is disabled and the message explains how to
    // get back to editing.
    tapCentre (bar.outputButton);
    EXPECT_TRUE (processor->workflow.isArmedState());
    EXPECT_EQ (bar.outputButton.caption, "Stop Sending");
    EXPECT_EQ (bar.message, "Sending MIDI. Stop Sending to edit performance settings.");
    EXPECT_FALSE (bar.importButton.isEnabled());

    tapCentre (bar.outputButton);
    EXPECT_FALSE (processor->workflow.isArmedState());

    // An editor opened later shows the playback the processor uses, not the default.
    processor->setListenToPerformed (false);
    open();
    EXPECT_TRUE (segment (editor().workflowBar.listenToChoice, "original")->selected);
    EXPECT_FALSE (editor().rollView.showPerformed);
}

TEST_F (ClassicEndToEnd, TimerNoticesNewNotesAndLoggedFailures)
{
    ASSERT_EQ (processor->importSource (melody ("first.mid", twelve)), "");
    tick();
    // Flags the roll as moved by the user. A new source must clear this flag so that the roll
    // refits.
    editor().rollView.userMoved = true;

    // Another file with as many notes: nothing the editor counts changes, yet the roll refits to it.
    juce::Array<int> higher;
    for (auto pitch : twelve)
        higher.add (pitch + 24);
    ASSERT_EQ (processor->importSource (melody ("second.mid", higher)), "");
    tick();
    EXPECT_FALSE (editor().rollView.userMoved);
    EXPECT_GE (processor->rollModel.highNote, 96);

    // A file that is not MIDI: the processor logs it, and the editor shows it without any click.
    const auto before = editor().controlColumn.drawer->messages.size();
    auto broken = scratch.getFile().getChildFile ("broken.mid");
    broken.replaceWithText ("not a MIDI file");
    EXPECT_NE (processor->importSource (broken), "");
    tick();
    EXPECT_GT (editor().controlColumn.drawer->messages.size(), before);
    EXPECT_TRUE (editor().controlColumn.drawer->messages.joinIntoString ("\n").contains ("could not be read as MIDI"));
    // After the logged failure, the diagnostics button shows its warning with no user action.
    EXPECT_TRUE (editor().diagnosticsButton.warning);
}

// In the program with no MIDI input open, Record still starts a take and the status message says where to
// choose an input; stopped with nothing captured, the take says so and the phrase and its performance stay.
TEST_F (ClassicEndToEnd, AnEmptyTakeSaysSoAndKeepsThePerformance)
{
    ASSERT_EQ (processor->importSource (melody ("melody.mid", twelve)), "");
    auto& bar = editor().workflowBar;
    ASSERT_TRUE (waitFor ([&bar] { return bar.performButton.isEnabled(); }, 60)) << "the editor's timer takes the source";
    tapCentre (bar.performButton);
    ASSERT_TRUE (waitFor ([this] { return processor->workflow.state == tw::PerformanceReady && ! editor().performPending; }, 120));
    tick();
    const auto statusLine = bar.statusLine;
    ASSERT_TRUE (statusLine.contains ("12 performed notes")) << statusLine;

    // Makes the processor behave as if no MIDI input were open, so Record still starts capturing
    // but the status message names where to choose one.
    processor->noMidiInput = true;
    tapCentre (bar.recordButton);
    tick();
    ASSERT_TRUE (processor->workflow.state == tw::Capturing);
    EXPECT_EQ (bar.message, "No MIDI input selected: choose one in Options > Audio/MIDI Settings.");

    tapCentre (bar.stopButton);
    tick();
    EXPECT_EQ (bar.message, "No notes were captured.");
    // A take with nothing captured leaves the status line exactly as it was after the Perform.
    EXPECT_EQ (bar.statusLine, statusLine);
    EXPECT_EQ (editor().rollView.model->sourceNotes.size(), 12u);
    EXPECT_EQ (editor().rollView.model->performedNotes.size(), 12u);
    EXPECT_FALSE (processor->expressionLanes->velocity.empty());
    EXPECT_TRUE (bar.outputButton.isEnabled()) << "the performance is still there to send";
    EXPECT_EQ (bar.performButton.emphasised, false) << "and still current";
}

TEST_F (ClassicEndToEnd, ModulationReadoutFollowsTheHostParameter)
{
    // Copies the current selection, switches it to mpe with mpe_timbre turned on, and applies it
    // through the host; an empty result means the host accepted it.
    auto selection = *processor->selection;
    selection.midiMode = "mpe";
    selection.overrides.set ("mpe_timbre", true);
    ASSERT_EQ (plugin->host.applySelection (selection), "");
    plugin->host.setTimbreModulated (true);
    tick();

    auto* timbre = editor().controlColumn.bindingFor ("mpe_timbre");
    ASSERT_NE (timbre, nullptr);
    ASSERT_TRUE (timbre->timbreRow);
    // The stored value is read on a tick and shown as a signed percentage. For example, 0.25 shows
    // "Mod +25%", and -0.004 rounds to "Mod 0%" with no sign.
    processor->timbreModulationValue.store (0.25f);
    tick();
    EXPECT_EQ (timbre->row.valueText, "Mod +25%");
    processor->timbreModulationValue.store (-0.004f);
    tick();
    EXPECT_EQ (timbre->row.valueText, "Mod 0%");
}

TEST_F (ClassicEndToEnd, NewSourceClearsThePerformedFigures)
{
    ASSERT_EQ (processor->importSource (melody ("first.mid", twelve)), "");
    auto& bar = editor().workflowBar;
    auto& drawer = *editor().controlColumn.drawer;
    ASSERT_TRUE (waitFor ([&bar] { return bar.performButton.isEnabled(); }, 60)) << "the editor's timer takes the source";
    tapCentre (bar.performButton);
    ASSERT_TRUE (waitFor ([this] { return processor->workflow.state == tw::PerformanceReady && ! editor().performPending; }, 120));
    tick();
    // After a Perform, the status line ends with a time in ms, and the drawer summary shows a real
    // time rather than "- ms".
    EXPECT_TRUE (bar.statusLine.endsWith (" ms")) << bar.statusLine;
    EXPECT_FALSE (drawer.summaryText.endsWith ("- ms")) << drawer.summaryText;

    // The last Perform's time and event count belong to the old source.
    ASSERT_EQ (processor->importSource (melody ("second.mid", twelve)), "");
    tick();
    // The second file has the same pitches, yet the import still clears the time and event count,
    // and the drawer falls back to 0 events and "- ms".
    EXPECT_FALSE (bar.statusLine.contains (" ms")) << bar.statusLine;
    EXPECT_FALSE (bar.statusLine.contains (" events")) << bar.statusLine;
    EXPECT_TRUE (drawer.summaryText.endsWith ("0 events | - ms")) << drawer.summaryText;
}
