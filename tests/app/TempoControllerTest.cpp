/*
 * Tests for TempoController: how stored settings are read, which tempo source and BPM it pushes
 * into Zn4RecordProcessor, and which button, console and blocker texts it shows. TempoRig gives
 * the controller a settings file, a processor and a TempoEnvironment whose lambdas read the rig's
 * fields at call time, so a test can change inputs, the output name or the clock after start().
 * Clock ticks go straight to input().pushTick with the rig's own time, and tick() runs the
 * periodic service by hand. Restarts are modelled by destroying the controller, saving and
 * reopening the settings, and calling start() again.
 */
#include "app/TempoController.h"
#include "processor/Zn4RecordProcessor.h"

#include <gtest/gtest.h>

using tw_app::ClockState;
using tw_app::TempoController;
using tw_app::TempoSource;

namespace
{
// Separator that the expected button and console texts put between their parts, built from UTF-8
// bytes so it compares equal to the controller's output.
const juce::String dot = juce::String::fromUTF8 ("\xc2\xb7");

// An empty device is enough: the controller only needs a non-null result to count the input as
// open.
struct FakeDevice : tw_app::OpenClockDevice
{
};

// The controller on a settings file in the test's own folder, with fake MIDI inputs and clock.
struct TempoRig
{
    // Menus, the alert window and the dispatch loop used below need the GUI message manager, so
    // this member is constructed first.
    juce::ScopedJuceInitialiser_GUI gui;
    // Every rig uses this same path; the destructor deletes the file so the next rig starts with
    // no stored values.
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tempo.settings");
    std::unique_ptr<juce::PropertiesFile> settings;
    Zn4RecordProcessor processor { juce::File (TW_BUNDLE_CONTENTS) };
    juce::Array<juce::MidiDeviceInfo> inputs;
    juce::String outputName;
    bool failOpen = false;
    int opened = 0;
    // Seconds on the fake clock; it only moves forward when a test advances it.
    double now = 1000.0;
    std::unique_ptr<TempoController> tempo;

    TempoRig() { reopenSettings(); }
    // The controller is destroyed before the file is deleted.
    ~TempoRig() { tempo.reset(); file.deleteFile(); }

    // Reads the file again; after saveIfNeeded this is how a test simulates a restart.
    void reopenSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (file, options);
    }

    // Each call replaces any earlier controller, which is built on the current settings object and
    // takes the environment by move.
    TempoController& start()
    {
        tw_app::TempoEnvironment env;
        env.processor = [this] { return static_cast<juce::AudioProcessor*> (&processor); };
        env.outputName = [this] { return outputName; };
        env.listInputs = [this] { return inputs; };
        // The callback argument is ignored, since ticks are pushed directly; failOpen makes the
        // open fail, and each successful open is counted.
        env.openInput = [this] (const juce::String&, juce::MidiInputCallback*) -> std::unique_ptr<tw_app::OpenClockDevice>
        {
            if (failOpen)
                return nullptr;
            ++opened;
            return std::make_unique<FakeDevice>();
        };
        env.now = [this] { return now; };
        tempo = std::make_unique<TempoController> (*settings, std::move (env));
        return *tempo;
    }

    // Steady clock ticks for a while, with the 50 ms service running between them.
    void clock (double bpm, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Seconds per pulse at 24 pulses per beat: at 120 BPM, 60 / 2880 ≈ 0.0208 s.
            now += 60.0 / (bpm * 24.0);
            tempo->input().pushTick (now);
            // Servicing every second pulse is about 42 ms at 120 BPM, close to the 50 ms timer;
            // the final tick() makes the state after the last pulse visible.
            if (i % 2 == 0)
                tempo->tick();
        }
        tempo->tick();
    }
};
} // namespace

TEST (TempoController, StoredValuesAreReadByTheirRules)
{
    struct Case { const char* text; TempoSource source; };
    // Matching is case-sensitive: "Clock", an empty string and unknown words all fall back to
    // file.
    for (auto c : { Case { "clock", TempoSource::clock }, Case { "manual", TempoSource::manual },
                    Case { "Clock", TempoSource::file }, Case { "", TempoSource::file }, Case { "midi", TempoSource::file } })
        EXPECT_EQ (TempoController::parseSource (c.text), c.source) << c.text;

    struct Bpm { double value, expected; };
    // BPM is clamped to 20..300 and rounded to two decimals (120.125 becomes 120.13); NaN and
    // infinity become 120.
    for (auto c : { Bpm { 19.999, 20.0 }, Bpm { 301.0, 300.0 }, Bpm { 120.125, 120.13 }, Bpm { 97.5, 97.5 },
                    Bpm { std::numeric_limits<double>::quiet_NaN(), 120.0 }, Bpm { std::numeric_limits<double>::infinity(), 120.0 } })
        EXPECT_DOUBLE_EQ (TempoController::parseBpm (c.value), c.expected) << c.value;

    // Text that gives no number ends at the 20 BPM floor; surrounding spaces are ignored, and
    // 133.333 rounds to 133.33.
    EXPECT_DOUBLE_EQ (TempoController::parseBpmText ("abc"), 20.0);
    EXPECT_DOUBLE_EQ (TempoController::parseBpmText (" 133.333 "), 133.33);
}

TEST (TempoController, FirstStartIsFileAtManual120AndPushesThat)
{
    TempoRig rig;
    auto& tempo = rig.start();
    EXPECT_EQ (tempo.getSource(), TempoSource::file);
    EXPECT_DOUBLE_EQ (tempo.getManualBpm(), 120.0);
    EXPECT_EQ (tempo.buttonText(), "Tempo: File");
    // With no saved settings the processor is told the app tempo is active but not yet known, with
    // no blocker.
    EXPECT_TRUE (rig.processor.appTempoActive);
    EXPECT_FALSE (rig.processor.appTempoKnown);
    EXPECT_DOUBLE_EQ (rig.processor.appTempoBpm, 0.0);
    EXPECT_TRUE (rig.processor.appTempoBlocker.isEmpty());
}

TEST (TempoController, ManualDialogResultSetsBpmAndSourceAndSurvivesARestart)
{
    TempoRig rig;
    int changes = 0;
    rig.start().onChange = [&] { ++changes; };

    // Result 0 is a cancelled dialog: the source, BPM and onChange stay untouched.
    rig.tempo->applyManualBpmResult (0, "90");
    EXPECT_EQ (rig.tempo->getSource(), TempoSource::file);

    rig.tempo->applyManualBpmResult (1, "abc");
    EXPECT_EQ (rig.tempo->getSource(), TempoSource::manual);
    EXPECT_EQ (rig.tempo->buttonText(), "Tempo: 20.00 Manual");
    // Only the accepted result fired onChange, which is why the count is one.
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (rig.processor.appTempoKnown);
    EXPECT_DOUBLE_EQ (rig.processor.appTempoBpm, 20.0);

    // 133.335 is expected to round up to 133.34, and that value must survive the restart below.
    rig.tempo->applyManualBpmResult (1, "133.335");
    rig.tempo.reset();
    // Saving before reopening is what lets the new settings object read the values back.
    rig.settings->saveIfNeeded();
    rig.reopenSettings();
    auto& again = rig.start();
    EXPECT_EQ (again.getSource(), TempoSource::manual);
    EXPECT_DOUBLE_EQ (again.getManualBpm(), 133.34);
}

TEST (TempoController, ClockWithoutInputBlocksPerformWithAskingText)
{
    TempoRig rig;
    auto& tempo = rig.start();
    // Menu item 3 chooses the clock source; with no saved input nothing is opened and the
    // processor is blocked.
    tempo.handleMenuResult (3);
    EXPECT_EQ (tempo.getSource(), TempoSource::clock);
    EXPECT_EQ (rig.opened, 0);
    EXPECT_EQ (rig.processor.appTempoBlocker,
               "Choose a MIDI Clock input from the Tempo menu, or switch Tempo to File or Manual.");
    EXPECT_EQ (tempo.buttonText(), "Tempo: Clock " + dot + " No input");
    EXPECT_EQ (tempo.consoleClockText(), "No MIDI clock input");
}

TEST (TempoController, ClockInputGoesFromWaitingToLockedToStopped)
{
    TempoRig rig;
    rig.inputs.add (juce::MidiDeviceInfo ("DAW Sync", "24-0"));
    auto& tempo = rig.start();

    // The menu lists the inputs; choosing one from File switches to the clock and opens it.
    tempo.handleMenuResult (100); // no list built yet: nothing
    EXPECT_EQ (tempo.getSource(), TempoSource::file);
    tempo.consoleShowDeviceMenu();
    // Closes the menu that was just shown so the test can answer it through handleMenuResult.
    juce::PopupMenu::dismissAllActiveMenus();
    tempo.handleMenuResult (100);
    EXPECT_EQ (tempo.getSource(), TempoSource::clock);
    EXPECT_EQ (rig.opened, 1);
    EXPECT_EQ (rig.processor.appTempoBlocker,
               "Waiting for MIDI Clock on \"DAW Sync\". Enable Sync for this port in your DAW.");
    EXPECT_EQ (tempo.consoleClockText(), "DAW Sync " + dot + " Waiting for clock");

    // Ten pulses are not enough to lock, so the blocker asks the user to wait.
    rig.clock (120.0, 10);
    EXPECT_EQ (rig.processor.appTempoBlocker, "Acquiring MIDI Clock. Try again in a moment.");

    // Forty more lock at exactly 120, which clears the blocker.
    rig.clock (120.0, 40);
    EXPECT_TRUE (rig.processor.appTempoBlocker.isEmpty());
    EXPECT_DOUBLE_EQ (rig.processor.appTempoBpm, 120.0);
    EXPECT_EQ (tempo.buttonText(), "Tempo: 120.00 BPM " + dot + " Clock locked");

    // One second with no pulses counts as stopped; the locked tempo is kept as captured and
    // nothing blocks.
    rig.now += 1.0;
    tempo.tick();
    EXPECT_TRUE (rig.processor.appTempoBlocker.isEmpty());
    EXPECT_EQ (tempo.buttonText(), "Tempo: 120.00 BPM " + dot + " Clock stopped " + dot + " Captured");

    // The same bus as the output: ticks are dropped, the tempo is forgotten.
    rig.outputName = "DAW Sync";
    // Once the output name equals the input's name, pulses are dropped and the estimator returns
    // to waiting.
    rig.clock (120.0, 50);
    EXPECT_EQ (rig.processor.appTempoBlocker,
               "The MIDI Clock input is the same bus as the MIDI output. Choose a separate return bus.");
    EXPECT_EQ (tempo.estimator().state(), ClockState::waiting);
}

TEST (TempoController, ClockStoppedBeforeLockBlocks)
{
    TempoRig rig;
    rig.inputs.add (juce::MidiDeviceInfo ("DAW Sync", "24-0"));
    // Preset keys make the controller start directly on the clock and open the saved input.
    rig.settings->setValue ("d227.tempoSource", "clock");
    rig.settings->setValue ("d227.clockInputId", "24-0");
    rig.settings->setValue ("d227.clockInputName", "DAW Sync");
    auto& tempo = rig.start();
    EXPECT_EQ (rig.opened, 1);
    // Five pulses and then a second of silence ends in "Clock lost" and blocks, unlike a stop
    // after lock.
    rig.clock (120.0, 5);
    rig.now += 1.0;
    tempo.tick();
    EXPECT_EQ (rig.processor.appTempoBlocker,
               "MIDI Clock stopped before it locked. Start the clock in your DAW, or switch Tempo to File or Manual.");
    EXPECT_EQ (tempo.clockStateText(), "Clock lost");
}

TEST (TempoController, SavedInputFallsBackToItsNameAndOtherwiseIsUnavailable)
{
    // ALSA renumbers its ports between sessions.
    TempoRig renumbered;
    // The saved id no longer exists but the name matches, so the input is still opened and no
    // error is kept.
    renumbered.inputs.add (juce::MidiDeviceInfo ("DAW Sync", "28-0"));
    renumbered.settings->setValue ("d227.tempoSource", "clock");
    renumbered.settings->setValue ("d227.clockInputId", "24-0");
    renumbered.settings->setValue ("d227.clockInputName", "DAW Sync");
    renumbered.start();
    EXPECT_EQ (renumbered.opened, 1);
    EXPECT_TRUE (renumbered.tempo->getInputError().isEmpty());

    TempoRig gone;
    gone.settings->setValue ("d227.tempoSource", "clock");
    gone.settings->setValue ("d227.clockInputId", "24-0");
    gone.settings->setValue ("d227.clockInputName", "DAW Sync");
    auto& tempo = gone.start();
    // With no inputs listed, the saved name becomes the error text and the blocker.
    EXPECT_EQ (tempo.getInputError(), "Unavailable: DAW Sync");
    EXPECT_EQ (gone.processor.appTempoBlocker,
               "The MIDI Clock input \"DAW Sync\" is not available. Choose an input from the Tempo menu, or switch Tempo to File or Manual.");
    EXPECT_EQ (tempo.buttonText(), "Tempo: Clock " + dot + " Unavailable: DAW Sync");

    // Switching to file clears the blocker, but the console still reports the missing input.
    tempo.handleMenuResult (1);
    EXPECT_EQ (tempo.buttonText(), "Tempo: File");
    EXPECT_EQ (tempo.consoleClockText(), "Unavailable: DAW Sync");
    EXPECT_TRUE (gone.processor.appTempoBlocker.isEmpty());
}

TEST (TempoController, ManualDialogSetsOnlyWhileTheControllerLives)
{
    // Finds the open alert window named "Manual tempo" among the desktop components, or null if
    // there is none.
    auto dialog = []
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (a->getName() == "Manual tempo")
                    return a;
        return static_cast<juce::AlertWindow*> (nullptr);
    };
    // The dialog answers asynchronously, so the message loop must run before its result lands.
    const auto pump = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); };

    TempoRig rig;
    rig.start().askManualBpm();
    auto* box = dialog();
    ASSERT_NE (box, nullptr);
    // The dialog starts with the current manual BPM in two decimals.
    EXPECT_EQ (box->getTextEditorContents ("bpm"), "120.00");
    box->getTextEditor ("bpm")->setText ("abc");
    box->exitModalState (1);
    pump();
    EXPECT_EQ (rig.tempo->getSource(), TempoSource::manual);
    EXPECT_DOUBLE_EQ (rig.tempo->getManualBpm(), 20.0);
    // The stored value uses the same two-decimal text.
    EXPECT_EQ (rig.settings->getValue ("d227.manualBpm"), "20.00");

    // Quitting with the dialog open: its answer must not reach the controller that is gone.
    rig.tempo->askManualBpm();
    box = dialog();
    ASSERT_NE (box, nullptr);
    box->getTextEditor ("bpm")->setText ("150");
    // Destroying the controller before the answer arrives must leave the stored 20.00 untouched,
    // and the dialog must be gone after the pump.
    rig.tempo.reset();
    box->exitModalState (1);
    pump();
    EXPECT_EQ (rig.settings->getValue ("d227.manualBpm"), "20.00");
    EXPECT_EQ (dialog(), nullptr);
}

TEST (TempoController, BlockersNameTheConsolesControlsWhileTheConsoleShows)
{
    // The console hides the Tempo button and its menu, so its blockers point at the Tempo source
    // knob and the Clock input display instead.
    struct Case
    {
        const char* savedInput;     // saved clock input, empty for none
        bool inputPresent;          // the saved input exists
        bool stopBeforeLock;        // a few ticks, then silence
        const char* classic;
        const char* console;
    };
    const Case cases[] = {
        { "", false, false,
          "Choose a MIDI Clock input from the Tempo menu, or switch Tempo to File or Manual.",
          "Choose a MIDI Clock input by clicking the Clock input display, or turn Tempo source to File or Manual." },
        { "DAW Sync", false, false,
          "The MIDI Clock input \"DAW Sync\" is not available. Choose an input from the Tempo menu, or switch Tempo to File or Manual.",
          "The MIDI Clock input \"DAW Sync\" is not available. Choose another by clicking the Clock input display, or turn Tempo source to File or Manual." },
        { "DAW Sync", true, true,
          "MIDI Clock stopped before it locked. Start the clock in your DAW, or switch Tempo to File or Manual.",
          "MIDI Clock stopped before it locked. Start the clock in your DAW, or turn Tempo source to File or Manual." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.classic);
        TempoRig rig;
        if (c.inputPresent)
            rig.inputs.add (juce::MidiDeviceInfo ("DAW Sync", "24-0"));
        rig.settings->setValue ("d227.tempoSource", "clock");
        if (juce::String (c.savedInput).isNotEmpty())
        {
            rig.settings->setValue ("d227.clockInputId", "24-0");
            rig.settings->setValue ("d227.clockInputName", c.savedInput);
        }
        auto& tempo = rig.start();
        if (c.stopBeforeLock)
        {
            rig.clock (120.0, 5);
            // Two seconds of silence after five pulses gives the stopped-before-lock case.
            rig.now += 2.0;
            tempo.tick();
        }
        EXPECT_EQ (rig.processor.appTempoBlocker, c.classic);
        tempo.setConsoleShown (true);
        // The blocker is pushed again so the processor receives the console wording, which the
        // second expectation checks.
        tempo.pushToProcessor();
        EXPECT_EQ (rig.processor.appTempoBlocker, c.console);
    }
}
