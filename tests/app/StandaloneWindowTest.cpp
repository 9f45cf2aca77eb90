#include "app/ManualTempoDialog.h"
#include "app/ProgramLook.h"
#include "app/TarnwellApp.h"
#include "app/TwStandaloneWindow.h"
#include "console/TwConsolePluginEditor.h"
#include "editor/shell/TwPluginEditor.h"
#include "editor/widgets/Theme.h"
#include "processor/ProcessorHost.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/DispatchUntil.h"
#include "tests/ExportablePerformance.h"
#include "tests/app/ChooserParts.h"

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using tw_app::TwStandaloneWindow;

namespace
{
// An audio device that plays only when the test pulls a block, as a sound card's callback would.
class FakeDevice final : public juce::AudioIODevice
{
public:
    FakeDevice() : juce::AudioIODevice ("Fake Out", "Fake") {}
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { opened = true; return {}; }
    void close() override { stop(); opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }
    void stop() override
    {
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    void pull()
    {
        float left[512] {}, right[512] {};
        float* outs[] = { left, right };
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, 512, {});
    }

    static FakeDevice* current;

private:
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};
FakeDevice* FakeDevice::current = nullptr;

class FakeDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeDeviceType() : juce::AudioIODeviceType ("Fake") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool forInput) const override { return forInput ? juce::StringArray() : juce::StringArray ("Fake Out"); }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override { return d != nullptr && ! asInput ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& out, const juce::String&) override
    {
        if (out != "Fake Out" && out.isNotEmpty())
            return nullptr;
        return FakeDevice::current = new FakeDevice();
    }
};

// Runs the message loop until the condition holds; false when it still fails after a long while.
bool pumpUntil (const std::function<bool()>& done)
{
    for (int tenths = 0; tenths < 300 && ! done(); ++tenths)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return done();
}

struct WindowRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    // A file of the test's own: tests beside it would read what this one saves.
    juce::TemporaryFile temporary { ".settings" };
    juce::File file = temporary.getFile();
    std::unique_ptr<juce::PropertiesFile> settings = std::make_unique<juce::PropertiesFile> (file, tw_app::TarnwellApp::settingsOptions());
    std::unique_ptr<TwStandaloneWindow> window = std::make_unique<TwStandaloneWindow> ("Tarnwell", juce::Colours::darkgrey, *settings);

    ~WindowRig()
    {
        window.reset();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump();
        settings.reset();
        file.deleteFile();
    }

    Zn4RecordProcessor& processor() { return *dynamic_cast<Zn4RecordProcessor*> (window->getAudioProcessor()); }

    static void pump (int ms = 100) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // A left click on a component of a visible window, through the window's peer as from the system.
    static void clickThroughPeer (juce::Component& window, juce::Component& target)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto where = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::getCurrentTime().toMilliseconds();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(), 0.0f, 0.0f, time + 20);
        pump();
    }

    // The main window's close button, clicked past an open dialog, which must let the click through.
    void clickCloseButtonPastTheDialog()
    {
        auto* close = window->getCloseButton();
        ASSERT_NE (close, nullptr);
        EXPECT_FALSE (close->isCurrentlyBlockedByAnotherModalComponent());
        clickThroughPeer (*window, *close);
    }

    static juce::AlertWindow* alert (const juce::String& title)
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (a->getName() == title)
                    return a;
        return nullptr;
    }
};

zn3::Schedule::Event note (double seconds, int status)
{
    zn3::Schedule::Event e;
    e.seconds = seconds;
    e.bytes[0] = (std::uint8_t) status;
    e.bytes[1] = 60;
    e.bytes[2] = status == 0x90 ? 100 : 0;
    e.length = 3;
    return e;
}
} // namespace

TEST (StandaloneWindow, ExportKeyIsTheCommandModifierWithEInEitherCase)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    struct Case { KeyPress key; bool exports; };
    const Case cases[] {
        { KeyPress ('e', ModifierKeys::commandModifier, 0), true },
        { KeyPress ('E', ModifierKeys::commandModifier, 0), true },
        { KeyPress ('e', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0), false },
        { KeyPress ('e', ModifierKeys::altModifier, 0), false },
        { KeyPress ('e'), false },
        { KeyPress ('s', ModifierKeys::commandModifier, 0), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tw_app::isExportKey (c.key), c.exports) << c.key.getTextDescription();
}

TEST (StandaloneWindow, TitleBarButtonsFollowTheTempoTextWidth)
{
    struct Case { int tempoFit, tempoWidth; };
    for (auto c : { Case { 80, 92 }, Case { 288, 300 }, Case { 400, 300 } })
    {
        const auto layout = tw_app::layOutTitleBar (34, c.tempoFit, 50);
        EXPECT_EQ (layout.options, juce::Rectangle<int> (8, 6, 60, 26));
        EXPECT_EQ (layout.tempo, juce::Rectangle<int> (76, 6, c.tempoWidth, 26));
        EXPECT_EQ (layout.exportButton, juce::Rectangle<int> (76 + c.tempoWidth + 8, 6, 62, 26));
    }
}

TEST (StandaloneWindow, CtrlEWithoutAPerformanceShowsTheRefusal)
{
    WindowRig rig;
    rig.window->refreshExportButton();
    EXPECT_NEAR (rig.window->getExportButton().getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (rig.window->getExportButton().getTooltip(), "Perform first, then Export writes that performance.");

    EXPECT_TRUE (rig.window->keyPressed (juce::KeyPress ('e', juce::ModifierKeys::commandModifier, 0)));
    WindowRig::pump();
    auto* box = WindowRig::alert ("Export");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getDescription(), "Export. Perform first, then Export writes that performance.");
}

// A Perform replaces the performance there is: while it runs, Export is dimmed and refuses with the
// reason, also when an earlier performance is still on hand, and is lit again once it has finished.
TEST (StandaloneWindow, ExportWaitsForARunningPerformToFinish)
{
    WindowRig rig;
    auto& p = rig.processor();
    tw::test::installExportablePerformance (p);

    struct Case { tw::WorkflowState state; float alpha; const char* tooltip; };
    const Case cases[] {
        { tw::PerformanceReady, 1.0f, "Export the last performance as a MIDI file" },
        { tw::Processing, 0.5f, "Wait for the performance to finish." },
        { tw::PerformanceReady, 1.0f, "Export the last performance as a MIDI file" },
    };
    for (const auto& c : cases)
    {
        p.workflow.state = c.state;
        rig.window->refreshExportButton();
        EXPECT_NEAR (rig.window->getExportButton().getAlpha(), c.alpha, 0.01f) << c.tooltip;
        EXPECT_EQ (rig.window->getExportButton().getTooltip(), c.tooltip);
    }

    p.workflow.state = tw::Processing;
    EXPECT_TRUE (rig.window->keyPressed (juce::KeyPress ('e', juce::ModifierKeys::commandModifier, 0)));
    WindowRig::pump();
    auto* box = WindowRig::alert ("Export");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getDescription(), "Export. Wait for the performance to finish.");
    p.workflow.state = tw::PerformanceReady;
}

// The application names the program's MIDI output in the processor; the editors learn from the host
// whether sending goes anywhere. A plug-in is never told of a missing output.
TEST (StandaloneWindow, TheHostSaysWhenTheProgramHasNoMidiOutput)
{
    WindowRig rig;
    auto& p = rig.processor();
    tw::ProcessorHost host (p);
    struct Case { const char* outputName; const char* note; };
    const Case cases[] {
        { Zn4RecordProcessor::noMidiOutput, "No MIDI output selected: choose one in Options > Audio/MIDI Settings." },
        { "Some Synth", "" },
        { "", "" }, // a plug-in: its host sends
    };
    for (const auto& c : cases)
    {
        p.midiOutputName = c.outputName;
        EXPECT_EQ (host.missingOutputNote(), c.note) << c.outputName;
    }
}

// Likewise for recording: the application tells the processor whether any MIDI input is open, and the
// editors learn from the host that a take would hear nothing. A plug-in is never told.
TEST (StandaloneWindow, TheHostSaysWhenTheProgramHasNoMidiInput)
{
    WindowRig rig;
    auto& p = rig.processor();
    tw::ProcessorHost host (p);
    struct Case { bool noInput; const char* note; };
    const Case cases[] {
        { true, "No MIDI input selected: choose one in Options > Audio/MIDI Settings." },
        { false, "" },
    };
    for (const auto& c : cases)
    {
        p.noMidiInput = c.noInput;
        EXPECT_EQ (host.missingInputNote(), c.note) << c.noInput;
    }
}

TEST (StandaloneWindow, EitherEditorGetsTempoAndExport)
{
    WindowRig rig;
    rig.window->attachConsole();
    auto* console = dynamic_cast<tw::console::TwConsolePluginEditor*> (rig.processor().getActiveEditor());
    if (console == nullptr)
    {
        // The classic editor keeps the window's own title-bar buttons.
        EXPECT_TRUE (rig.window->getTempoButton().isVisible());
        EXPECT_TRUE (rig.window->getExportButton().isVisible());
        EXPECT_EQ (rig.window->getTempoButton().getButtonText(), "Tempo: File");
        return;
    }

    auto& controller = console->getView().getController();
    EXPECT_TRUE (controller.hooksAttached);
    EXPECT_FALSE (rig.window->getTempoButton().isVisible());
    EXPECT_EQ (controller.hooks.getTempoSource(), 0);
    controller.hooks.setTempoSource (1);
    EXPECT_EQ (controller.hooks.getTempoSource(), 1);
    EXPECT_DOUBLE_EQ (controller.hooks.getBpm(), 120.0);
    EXPECT_FALSE (controller.hooks.canExport());
    EXPECT_EQ (controller.hooks.exportStatusText(), "Perform first, then Export writes that performance.");

    // A reset builds a new processor and console; the next tick attaches that one too.
    rig.window->handleMenuResult (4);
    rig.window->attachConsole();
    auto* fresh = dynamic_cast<tw::console::TwConsolePluginEditor*> (rig.processor().getActiveEditor());
    ASSERT_NE (fresh, nullptr);
    EXPECT_TRUE (fresh->getView().getController().hooksAttached);
    EXPECT_FALSE (rig.window->getExportButton().isVisible());
}

TEST (StandaloneWindow, SendNowPlaysTheScheduleThroughTheAudioDevice)
{
    WindowRig rig;
    auto& devices = rig.window->getDeviceManager();
    devices.addAudioDeviceType (std::make_unique<FakeDeviceType>());
    devices.setCurrentAudioDeviceType ("Fake", true);
    ASSERT_NE (FakeDevice::current, nullptr);
    ASSERT_TRUE (FakeDevice::current->isPlaying());

    auto& p = rig.processor();
    rig.window->getTempoController()->tick();
    p.refreshTempo();
    FakeDevice::current->pull();
    auto schedule = std::make_unique<zn3::Schedule>();
    schedule->events = { note (0.1, 0x90), note (0.3, 0x80) };
    p.installSchedule (std::move (schedule), {});
    p.workflow.state = tw::PerformanceReady;
    p.workflow.performedFingerprint = p.workflow.fingerprint();

    ASSERT_EQ (p.sendNow(), "");
    int blocks = 0;
    for (; blocks < 100 && ! p.player.isHeld (0, 60); ++blocks)
        FakeDevice::current->pull();
    EXPECT_NEAR (blocks * 512 / 48000.0, 0.1, 512 / 48000.0 * 1.5);
    for (; blocks < 200 && p.player.isHeld (0, 60); ++blocks)
        FakeDevice::current->pull();
    EXPECT_FALSE (p.player.isHeld (0, 60));
    EXPECT_NEAR (blocks * 512 / 48000.0, 0.3, 512 / 48000.0 * 1.5);
}

TEST (TarnwellApp, SettingsRoundTripThroughTheUsersFile)
{
    // The tests' HOME is a folder of their own.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto expected = juce::File ("~/.Tarnwell/Tarnwell.settings");
    {
        juce::ApplicationProperties props;
        props.setStorageParameters (tw_app::TarnwellApp::settingsOptions());
        auto* user = props.getUserSettings();
        EXPECT_EQ (user->getFile(), expected);
        user->setValue ("d227.tempoSource", "manual");
        user->setValue ("d227.manualBpm", 98.76);
        user->setValue ("d227.clockInputId", "24-0");
        user->setValue ("d227.clockInputName", "DAW Sync");
        props.saveIfNeeded();
    }
    ASSERT_TRUE (expected.existsAsFile());
    EXPECT_TRUE (juce::parseXML (expected) != nullptr);

    juce::ApplicationProperties again;
    again.setStorageParameters (tw_app::TarnwellApp::settingsOptions());
    tw_app::TempoEnvironment env;
    env.listInputs = [] { return juce::Array<juce::MidiDeviceInfo>(); };
    tw_app::TempoController tempo (*again.getUserSettings(), env);
    EXPECT_EQ (tempo.getSource(), tw_app::TempoSource::manual);
    EXPECT_DOUBLE_EQ (tempo.getManualBpm(), 98.76);
    tempo.handleMenuResult (3);
    EXPECT_EQ (tempo.getInputError(), "Unavailable: DAW Sync");
    EXPECT_EQ (again.getUserSettings()->getValue ("d227.tempoSource"), "clock");
    expected.getParentDirectory().deleteRecursively();
}

TEST (TarnwellApp, NamesTheMidiOutputOnceAndWritesItsSettingsOnTheWayOut)
{
    const auto file = juce::File ("~/.Tarnwell/Tarnwell.settings");
    // The application object expects to be the program's own; a quit request would stop this test
    // process's message loop for good, so the test takes the application down by shutdown alone.
    const auto previous = std::exchange (juce::JUCEApplicationBase::createInstance,
                                         [] { return static_cast<juce::JUCEApplicationBase*> (nullptr); });
    {
        tw_app::TarnwellApp app;
        app.initialise ({});
        auto* window = app.getWindow();
        ASSERT_NE (window, nullptr);
        auto& p = *dynamic_cast<Zn4RecordProcessor*> (window->getAudioProcessor());

        app.serviceMidiDevices();
        EXPECT_EQ (p.midiOutputName, "none selected");
        EXPECT_EQ (p.diagnostics->midiOutputName, "none selected");

        // An unchanged name leaves the published record alone.
        p.diagnostics->midiOutputName = "left alone";
        app.serviceMidiDevices();
        EXPECT_EQ (p.diagnostics->midiOutputName, "left alone");

        // No MIDI input is enabled in the program's device manager: a take would hear nothing.
        auto& devices = window->getPluginHolder()->deviceManager;
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            devices.setMidiInputDeviceEnabled (input.identifier, false);
        EXPECT_TRUE (tw::test::dispatchUntil ([&] { app.serviceMidiDevices(); return p.noMidiInput; }));
        EXPECT_EQ (tw::ProcessorHost (p).missingInputNote(), "No MIDI input selected: choose one in Options > Audio/MIDI Settings.");

        window->getTempoController()->handleMenuResult (2);
        app.shutdown();
        EXPECT_EQ (app.getWindow(), nullptr);
    }
    juce::JUCEApplicationBase::createInstance = previous;
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    juce::StringArray keys;
    for (auto* value : xml->getChildIterator())
        keys.add (value->getStringAttribute ("name"));
    for (auto key : { "d227.tempoSource", "windowX", "windowY", "audioSetup" })
        EXPECT_TRUE (keys.contains (key)) << key;
    file.getParentDirectory().deleteRecursively();
}

TEST (StandaloneWindow, TheQuitKeyIsCommandQAndTheCloseWindowKeyAltF4)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    struct Case { KeyPress key; bool quits, closesWindow; };
    const Case cases[] = {
        { KeyPress ('q', ModifierKeys::commandModifier, 0), true, false },
        { KeyPress ('Q', ModifierKeys::commandModifier, 0), true, false },
        { KeyPress ('q', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0), false, false },
        { KeyPress ('q', 0, 0), false, false },
        { KeyPress (KeyPress::F4Key, ModifierKeys::altModifier, 0), false, true },
        { KeyPress (KeyPress::F4Key, ModifierKeys::altModifier | ModifierKeys::shiftModifier, 0), false, false },
        { KeyPress (KeyPress::F4Key, 0, 0), false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        EXPECT_EQ (tw::isQuitKey (c.key), c.quits);
        EXPECT_EQ (tw::isCloseWindowKey (c.key), c.closesWindow);
    }
}

// A dialog up over the window takes the focus back whenever a click on the window makes it the active one, so the
// window can stop being active between the close button's press and its release: the click still quits, and the
// close button stays usable while the window is not the active one.
TEST (StandaloneWindow, TheCloseButtonTakesAClickWhileTheWindowIsNotActive)
{
    WindowRig rig;
    int asked = 0;
    rig.window->onQuitRequested = [&] { ++asked; };
    rig.window->setVisible (true);
    WindowRig::pump();
    auto* close = rig.window->getCloseButton();
    auto* peer = rig.window->getPeer();
    ASSERT_NE (close, nullptr);
    ASSERT_NE (peer, nullptr);

    // Not the active window: as while a dialog holds the focus.
    juce::DocumentWindow dialog ("Dialog", juce::Colours::grey, 0);
    dialog.setBounds (0, 0, 200, 100);
    dialog.setVisible (true);
    auto dialogTakesTheFocus = [&]
    {
        dialog.toFront (true);
        tw::test::dispatchUntil ([&] { return ! rig.window->isActiveWindow(); });
        ASSERT_FALSE (rig.window->isActiveWindow());
        rig.window->activeWindowStatusChanged();
    };
    dialogTakesTheFocus();
    EXPECT_TRUE (close->isEnabled());

    const auto where = rig.window->getLocalPoint (close, close->getLocalBounds().getCentre()).toFloat();
    const auto time = juce::Time::getCurrentTime().toMilliseconds();
    using Source = juce::MouseInputSource::InputSourceType;
    peer->handleMouseEvent (Source::mouse, where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
    dialogTakesTheFocus();
    peer->handleMouseEvent (Source::mouse, where, juce::ModifierKeys(), 0.0f, 0.0f, time + 20);
    EXPECT_EQ (asked, 1);
}

TEST (StandaloneWindow, CloseButtonQuitKeyAndQuitItemAllAskTheApplicationToQuit)
{
    WindowRig rig;
    int asked = 0;
    rig.window->onQuitRequested = [&] { ++asked; };
    rig.window->setVisible (true);

    WindowRig::clickThroughPeer (*rig.window, *rig.window->getCloseButton());
    EXPECT_EQ (asked, 1);

    EXPECT_TRUE (rig.window->keyPressed (juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (asked, 2);

    rig.window->handleAppMenuResult (tw_app::quitMenuItem);
    EXPECT_EQ (asked, 3);

    // A dismissed menu does nothing.
    rig.window->handleAppMenuResult (0);
    EXPECT_EQ (asked, 3);
}

// A close aimed at the dialog cancels it alone, as Cancel does: with a window manager its close
// request, on a bare display Alt+F4 as a key. The ways that quit reach past it to the application.
TEST (StandaloneWindow, TheManualTempoDialogClosesAloneAndLetsTheProgramQuit)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    WindowRig rig;
    int asked = 0;
    rig.window->onQuitRequested = [&] { ++asked; };
    rig.window->setVisible (true);
    auto& tempo = *rig.window->getTempoController();

    struct Way { const char* name; std::function<void (tw_app::ManualTempoDialog&)> use; bool quits; };
    const Way ways[] = {
        { "the close request", [] (tw_app::ManualTempoDialog& d)
          {
              ASSERT_NE (d.getPeer(), nullptr);
              d.getPeer()->handleUserClosingWindow();
          }, false },
        { "Alt+F4", [] (tw_app::ManualTempoDialog& d)
          { EXPECT_TRUE (d.keyPressed (KeyPress (KeyPress::F4Key, ModifierKeys::altModifier, 0))); }, false },
        { "Escape", [] (tw_app::ManualTempoDialog& d) { EXPECT_TRUE (d.keyPressed (KeyPress (KeyPress::escapeKey))); }, false },
        { "Ctrl+Q", [] (tw_app::ManualTempoDialog& d)
          { EXPECT_TRUE (d.keyPressed (KeyPress ('q', ModifierKeys::commandModifier, 0))); }, true },
        // The dialog blocks the window except for its close button, which a click through the peer reaches.
        { "the main window's close button", [&] (tw_app::ManualTempoDialog&)
          { WindowRig::clickThroughPeer (*rig.window, *rig.window->getCloseButton()); }, true },
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        asked = 0;
        tempo.askManualBpm();
        WindowRig::pump();
        auto* dialog = dynamic_cast<tw_app::ManualTempoDialog*> (WindowRig::alert ("Manual tempo"));
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (dialog->isCurrentlyModal());
        EXPECT_TRUE (rig.window->getTempoButton().isCurrentlyBlockedByAnotherModalComponent());
        dialog->getTextEditor ("bpm")->setText ("150");

        way.use (*dialog);
        EXPECT_EQ (asked, way.quits ? 1 : 0);
        if (way.quits)
        {
            EXPECT_TRUE (dialog->isCurrentlyModal());
            dialog->exitModalState (0);
        }
        EXPECT_TRUE (pumpUntil ([] { return WindowRig::alert ("Manual tempo") == nullptr; }));
        EXPECT_DOUBLE_EQ (tempo.getManualBpm(), 120.0);
        EXPECT_EQ (tempo.getSource(), tw_app::TempoSource::file);
    }
}

// Stands in for the program's application: counts the quit requests that reach it.
struct QuitCounter final : juce::JUCEApplication
{
    const juce::String getApplicationName() override { return "QuitCounter"; }
    const juce::String getApplicationVersion() override { return "0"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
    void systemRequestedQuit() override { ++asked; }
    int asked = 0;
};

// A QuitCounter as the running application for the scope.
struct ScopedQuitCounter
{
    ~ScopedQuitCounter() { juce::JUCEApplicationBase::createInstance = previous; }

    // The application expects to be the program's own.
    juce::JUCEApplicationBase::CreateInstanceFunction previous
        = std::exchange (juce::JUCEApplicationBase::createInstance, [] { return static_cast<juce::JUCEApplicationBase*> (nullptr); });
    QuitCounter application;
};

// The chooser closes alone, reporting no file, on Alt+F4 and the close request, in the program as in a
// plug-in; Ctrl+Q asks the program's application to quit and leaves the chooser to it, and in a plug-in,
// which has no application, is the host's.
TEST (StandaloneWindow, AChoosersCloseRequestAndAltF4CancelItAlone)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    using juce::KeyPress;
    using juce::ModifierKeys;
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto take = folder.getFile().getChildFile ("take.mid");
    ASSERT_TRUE (take.replaceWithText ("MThd"));

    enum Way { closeRequest, altF4, ctrlQ };
    struct Case { Way way; bool program, cancels; int asks; };
    const Case cases[] = {
        { closeRequest, true, true, 0 },
        { altF4, true, true, 0 },
        { ctrlQ, true, false, 1 },
        { closeRequest, false, true, 0 },
        { altF4, false, true, 0 },
        { ctrlQ, false, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.program ? "program, " : "plug-in, ")
                      + (c.way == closeRequest ? "the close request" : c.way == altF4 ? "Alt+F4" : "Ctrl+Q"));
        std::optional<ScopedQuitCounter> application;
        if (c.program)
            application.emplace();

        // Started on a file, which OK would report.
        tw::FileDialog dialog ("Import a MIDI phrase", take, "*.mid");
        int reports = 0;
        juce::File reported;
        dialog.launch (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [&] (const juce::File& file) { ++reports; reported = file; });
        auto* box = dialog.getBox();
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (box->isCurrentlyModal());

        if (c.way == closeRequest)
        {
            ASSERT_NE (box->getPeer(), nullptr);
            box->getPeer()->handleUserClosingWindow();
        }
        else
            EXPECT_EQ (box->keyPressed (c.way == altF4 ? KeyPress (KeyPress::F4Key, ModifierKeys::altModifier, 0)
                                                       : KeyPress ('q', ModifierKeys::commandModifier, 0)),
                       c.cancels || c.asks > 0);
        EXPECT_EQ (application.has_value() ? application->application.asked : 0, c.asks);
        if (c.cancels)
        {
            EXPECT_TRUE (pumpUntil ([&] { return reports > 0; }));
            EXPECT_EQ (reports, 1);
            EXPECT_EQ (reported, juce::File());
            EXPECT_FALSE (box->isVisible());
        }
        else
        {
            WindowRig::pump();
            EXPECT_EQ (reports, 0);
            EXPECT_TRUE (box->isCurrentlyModal());
        }
    }
}

// The program's choosers (import, loading and saving a state) close alone on Alt+F4 and the window
// manager's close request, and no state file is taken; Ctrl+Q and the main window's close
// button, which a click reaches through the chooser, quit the program.
TEST (StandaloneWindow, AnOpenFileChooserClosesAloneAndLetsTheProgramQuit)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    using juce::KeyPress;
    using juce::ModifierKeys;
    WindowRig rig;
    rig.window->setVisible (true);
    ScopedQuitCounter application;
    int& asked = application.application.asked;
    rig.window->onQuitRequested = [&] { ++asked; };
    auto& p = rig.processor();

    struct Chooser { const char* name; std::function<tw::FileDialog* ()> open; };
    const Chooser choosers[] = {
        { "import", [&] { p.openImportChooser(); return p.importChooser.get(); } },
        { "load a saved state", [&] { rig.window->handleAppMenuResult (tw_app::loadStateMenuItem); return rig.window->getStateChooser(); } },
        { "save the state", [&] { rig.window->handleAppMenuResult (tw_app::saveStateMenuItem); return rig.window->getStateChooser(); } },
    };
    struct Way { const char* name; std::function<void (tw::FileDialog::Box&)> use; bool quits; };
    const Way ways[] = {
        { "the close request", [] (tw::FileDialog::Box& box)
          {
              ASSERT_NE (box.getPeer(), nullptr);
              box.getPeer()->handleUserClosingWindow();
          }, false },
        { "Alt+F4", [] (tw::FileDialog::Box& box)
          { EXPECT_TRUE (box.keyPressed (KeyPress (KeyPress::F4Key, ModifierKeys::altModifier, 0))); }, false },
        { "Ctrl+Q", [] (tw::FileDialog::Box& box)
          { EXPECT_TRUE (box.keyPressed (KeyPress ('q', ModifierKeys::commandModifier, 0))); }, true },
        { "the main window's close button", [&] (tw::FileDialog::Box&) { rig.clickCloseButtonPastTheDialog(); }, true },
    };
    for (const auto& chooser : choosers)
        for (const auto& way : ways)
        {
            SCOPED_TRACE (juce::String (chooser.name) + ", " + way.name);
            asked = 0;
            auto* dialog = chooser.open();
            ASSERT_NE (dialog, nullptr);
            auto* box = dialog->getBox();
            ASSERT_NE (box, nullptr);
            ASSERT_TRUE (box->isCurrentlyModal());
            EXPECT_TRUE (rig.window->getTempoButton().isCurrentlyBlockedByAnotherModalComponent());

            way.use (*box);
            EXPECT_EQ (asked, way.quits ? 1 : 0);
            EXPECT_EQ (box->isCurrentlyModal(), way.quits);
            if (way.quits)
                box->exitModalState (0);
            EXPECT_TRUE (pumpUntil ([&] { return ! box->isCurrentlyModal(); }));
            EXPECT_FALSE (rig.settings->containsKey ("lastStateFile"));
        }
}

namespace
{
// The program's default look for the scope, as its application sets it.
struct ScopedProgramLook
{
    ScopedProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~ScopedProgramLook()
    {
        tw_app::ProgramLook::closeOpenBoxes();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    tw_app::ProgramLook look;
};

juce::FileBrowserComponent* browserOf (tw::FileDialog& dialog)
{
    auto* content = dialog.getBox() != nullptr ? dialog.getBox()->getContentComponent() : nullptr;
    for (auto* child : content != nullptr ? content->getChildren() : juce::Array<juce::Component*>())
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            return browser;
    return nullptr;
}

// Presses the chooser's Save or Open, as a click does.
void pressChooserButton (tw::FileDialog* dialog, const juce::String& text)
{
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (dialog->getBox(), nullptr);
    auto* content = dialog->getBox()->getContentComponent();
    ASSERT_NE (content, nullptr);
    for (auto* child : content->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
        {
            button->triggerClick();
            return;
        }
    FAIL() << "the chooser has no " << text << " button";
}

juce::AlertWindow* awaitAlert (const juce::String& title)
{
    pumpUntil ([&] { return WindowRig::alert (title) != nullptr; });
    return WindowRig::alert (title);
}
} // namespace

// Every message box the program shows over its window, JUCE's own overwrite warning of a second save
// included, closes alone on the window manager's close request, Alt+F4 (a key on a bare display) and
// Escape, and what it asked about stays undone; Ctrl+Q on it and the main window's close button, which a
// click reaches through it, ask the program to quit.
TEST (StandaloneWindow, AnOpenMessageBoxClosesAloneAndLetsTheProgramQuit)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    using juce::KeyPress;
    using juce::ModifierKeys;
    WindowRig rig;
    ScopedProgramLook look;
    rig.window->setVisible (true);
    ScopedQuitCounter application;
    int& asked = application.application.asked;
    rig.window->onQuitRequested = [&] { ++asked; };
    auto& p = rig.processor();

    juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto stateFile = folder.getChildFile ("state.xml");
    const auto broken = folder.getChildFile ("broken.mid");
    ASSERT_TRUE (broken.replaceWithText ("not MIDI"));

    // A performance on hand, as Perform leaves it, from a source in the test's folder, where Export writes.
    tw::test::installExportablePerformance (p);
    p.exportSnapshot.sourceFile = folder.getChildFile ("take.mid").getFullPathName();
    p.exportSnapshot.tempo.timeFormat = 960;
    p.sourceName = "take";
    p.workflow.state = tw::PerformanceReady;
    const auto exported = folder.getChildFile ("take - Performed.mid");

    // Each box with what it shows over, and what is left once it closed.
    struct Box { const char* title; std::function<void()> open, afterClosing; };
    const Box boxes[] = {
        { "File already exists", [&]
          {
              rig.settings->setValue ("lastStateFile", stateFile.getFullPathName());
              if (! stateFile.existsAsFile())
              {
                  rig.window->handleAppMenuResult (tw_app::saveStateMenuItem);
                  pressChooserButton (rig.window->getStateChooser(), "Save");
                  ASSERT_TRUE (pumpUntil ([&] { return stateFile.existsAsFile(); }));
              }
              ASSERT_TRUE (stateFile.replaceWithText ("kept"));
              rig.window->handleAppMenuResult (tw_app::saveStateMenuItem);
              pressChooserButton (rig.window->getStateChooser(), "Save");
          }, [&]
          {
              // The overwrite refused, and the chooser that asked is up again.
              EXPECT_EQ (stateFile.loadFileAsString(), "kept");
              auto* chooser = rig.window->getStateChooser()->getBox();
              ASSERT_NE (chooser, nullptr);
              EXPECT_TRUE (chooser->isCurrentlyModal());
              chooser->exitModalState (0);
              EXPECT_TRUE (pumpUntil ([&] { return ! chooser->isCurrentlyModal(); }));
          } },
        { "Exported", [&]
          {
              exported.deleteFile();
              rig.window->exportPerformance();
              pressChooserButton (p.exportChooser.get(), "Save");
          }, [&] { EXPECT_TRUE (exported.existsAsFile()); } },
        { "Import MIDI", [&]
          {
              p.openImportChooser();
              ASSERT_NE (p.importChooser, nullptr);
              auto* browser = browserOf (*p.importChooser);
              ASSERT_NE (browser, nullptr);
              browser->setRoot (folder);
              browser->setFileName (broken.getFileName());
              pressChooserButton (p.importChooser.get(), "Open");
          }, [&] { EXPECT_EQ (p.sourceNoteCount, 0); } },
    };
    struct Way { const char* name; std::function<void (juce::AlertWindow&)> use; bool quits; };
    const auto key = [] (juce::AlertWindow& box, const KeyPress& press)
    {
        ASSERT_NE (box.getPeer(), nullptr);
        box.getPeer()->handleKeyPress (press);
    };
    const Way ways[] = {
        { "the close request", [] (juce::AlertWindow& box)
          {
              ASSERT_NE (box.getPeer(), nullptr);
              box.getPeer()->handleUserClosingWindow();
          }, false },
        { "Alt+F4", [&] (juce::AlertWindow& box) { key (box, KeyPress (KeyPress::F4Key, ModifierKeys::altModifier, 0)); }, false },
        { "Escape", [&] (juce::AlertWindow& box) { key (box, KeyPress (KeyPress::escapeKey)); }, false },
        { "Ctrl+Q", [&] (juce::AlertWindow& box) { key (box, KeyPress ('q', ModifierKeys::commandModifier, 0)); }, true },
        { "the main window's close button", [&] (juce::AlertWindow&) { rig.clickCloseButtonPastTheDialog(); }, true },
    };
    for (const auto& box : boxes)
        for (const auto& way : ways)
        {
            SCOPED_TRACE (juce::String (box.title) + ", " + way.name);
            asked = 0;
            box.open();
            auto* alert = awaitAlert (box.title);
            ASSERT_NE (alert, nullptr);
            ASSERT_TRUE (alert->isCurrentlyModal());
            EXPECT_TRUE (rig.window->getTempoButton().isCurrentlyBlockedByAnotherModalComponent());

            way.use (*alert);
            WindowRig::pump();
            EXPECT_EQ (asked, way.quits ? 1 : 0);
            if (way.quits)
            {
                // The application quits with the box still up; here it is closed by hand.
                ASSERT_EQ (WindowRig::alert (box.title), alert);
                EXPECT_TRUE (alert->isCurrentlyModal());
                alert->exitModalState (0);
            }
            EXPECT_TRUE (pumpUntil ([&] { return WindowRig::alert (box.title) == nullptr; }));
            box.afterClosing();
        }
}

// The program quits with message boxes open over its window, one of them JUCE's overwrite warning over the
// save chooser: the close button reaches past them, the state and the settings are written on the way out,
// and the boxes go before the window they are centred on.
TEST (TarnwellApp, QuitsWithMessageBoxesOpenAndWritesItsSettings)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    const auto file = juce::File ("~/.Tarnwell/Tarnwell.settings");
    juce::TemporaryFile temporary;
    const auto stateFile = temporary.getFile();
    ASSERT_TRUE (stateFile.replaceWithText ("kept"));
    // As in the test above: the application is taken down by shutdown alone.
    const auto previous = std::exchange (juce::JUCEApplicationBase::createInstance,
                                         [] { return static_cast<juce::JUCEApplicationBase*> (nullptr); });
    {
        tw_app::TarnwellApp app;
        app.initialise ({});
        auto* window = app.getWindow();
        ASSERT_NE (window, nullptr);
        int asked = 0;
        window->onQuitRequested = [&] { ++asked; };
        window->getPluginHolder()->settings->setValue ("lastStateFile", stateFile.getFullPathName());

        EXPECT_TRUE (window->keyPressed (juce::KeyPress ('e', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_NE (awaitAlert ("Export"), nullptr);
        window->handleAppMenuResult (tw_app::saveStateMenuItem);
        pressChooserButton (window->getStateChooser(), "Save");
        EXPECT_NE (awaitAlert ("File already exists"), nullptr);

        WindowRig::clickThroughPeer (*window, *window->getCloseButton());
        EXPECT_EQ (asked, 1);
        app.shutdown();
        EXPECT_EQ (WindowRig::alert ("Export"), nullptr);
        EXPECT_EQ (WindowRig::alert ("File already exists"), nullptr);
    }
    juce::JUCEApplicationBase::createInstance = previous;
    EXPECT_EQ (stateFile.loadFileAsString(), "kept");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    juce::StringArray keys;
    for (auto* value : xml->getChildIterator())
        keys.add (value->getStringAttribute ("name"));
    for (auto key : { "filterState", "windowX" })
        EXPECT_TRUE (keys.contains (key)) << key;
    file.getParentDirectory().deleteRecursively();
}

// The state choosers start in a folder that exists; the save chooser offers a file name of its own,
// never the name of a folder that is missing.
TEST (StandaloneWindow, TheStateChoosersStartInAFolderThatExists)
{
    juce::TemporaryFile temporary;
    const auto home = temporary.getFile();
    const auto documents = home.getChildFile ("Documents");
    const auto kept = home.getChildFile ("kept");
    ASSERT_TRUE (kept.createDirectory());
    const auto keptState = kept.getChildFile ("gig.xml");
    ASSERT_TRUE (keptState.replaceWithText ("<BrisvaleState/>"));
    const auto goneState = home.getChildFile ("gone").getChildFile ("old.xml");
    const auto renamedState = kept.getChildFile ("renamed.xml");

    struct Case
    {
        const char* name;
        bool documentsExist;
        juce::String lastStateFile;
        juce::File saveStart, loadStart;
    };
    const Case cases[] = {
        { "no Documents folder", false, {}, home.getChildFile ("Tarnwell state.xml"), home },
        { "a Documents folder", true, {}, documents.getChildFile ("Tarnwell state.xml"), documents },
        { "the last state file", true, keptState.getFullPathName(), keptState, keptState },
        { "the last state file, gone from its folder", true, renamedState.getFullPathName(), renamedState, kept },
        { "the last state file's folder gone", false, goneState.getFullPathName(), home.getChildFile ("Tarnwell state.xml"), home },
        { "the last state file's folder gone, a Documents folder", true, goneState.getFullPathName(),
          documents.getChildFile ("Tarnwell state.xml"), documents },
        { "a path that names no file", false, "gig.xml", home.getChildFile ("Tarnwell state.xml"), home },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.documentsExist ? documents.createDirectory().wasOk() : documents.deleteRecursively());
        EXPECT_EQ (tw_app::stateChooserStart (c.lastStateFile, documents, home, true).getFullPathName(),
                   c.saveStart.getFullPathName());
        EXPECT_EQ (tw_app::stateChooserStart (c.lastStateFile, documents, home, false).getFullPathName(),
                   c.loadStart.getFullPathName());
    }
}

// The window's state choosers start where stateChooserStart says, in the user's folders: the tests' home
// has no Documents folder.
TEST (StandaloneWindow, TheStateChoosersStartInTheHomeFolderWithoutDocuments)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_FALSE (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).exists());
    WindowRig rig;
    using tw::test::browserOf;

    rig.window->handleAppMenuResult (tw_app::saveStateMenuItem);
    auto* browser = browserOf (rig.window->getStateChooser());
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot().getFullPathName(), home.getFullPathName());
    EXPECT_EQ (browser->getSelectedFile (0).getFullPathName(), home.getChildFile ("Tarnwell state.xml").getFullPathName());

    rig.window->handleAppMenuResult (tw_app::loadStateMenuItem);
    browser = browserOf (rig.window->getStateChooser());
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot().getFullPathName(), home.getFullPathName());
    EXPECT_EQ (browser->getSelectedFile (0).getFullPathName(), home.getFullPathName());
}

namespace
{
// A folder as a user keeps states in: a saved state beside other files, and a subfolder.
struct StateFolder
{
    StateFolder()
    {
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (folder.getChildFile ("takes").createDirectory());
        for (auto* name : { "mystate.xml", "notes.txt", "fur-elise.mid" })
            EXPECT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
    }
    ~StateFolder() { folder.deleteRecursively(); }

    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
};
} // namespace

// A saved state has no extension of its own: both state choosers list every file beside the folders,
// so that a state can be picked rather than typed.
TEST (StandaloneWindow, TheStateChoosersListEveryFile)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    StateFolder states;
    WindowRig rig;
    rig.settings->setValue ("lastStateFile", states.folder.getChildFile ("mystate.xml").getFullPathName());

    for (const int item : { tw_app::loadStateMenuItem, tw_app::saveStateMenuItem })
    {
        SCOPED_TRACE (item == tw_app::loadStateMenuItem ? "load" : "save");
        rig.window->handleAppMenuResult (item);
        auto* browser = tw::test::browserOf (rig.window->getStateChooser());
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot().getFullPathName(), states.folder.getFullPathName());
        EXPECT_EQ (tw::test::listedNames (*browser).joinIntoString (", "), "fur-elise.mid, mystate.xml, notes.txt, takes");
    }
}

// Restoring starts from the defaults, so a file that holds no saved state would reset every setting. Such a
// file is refused with a box that names it, and nothing changes: the settings and the shell, the notes, the
// source, the performance and the file the next state chooser offers. Special files neither block nor run on
// forever. A saved state still restores.
TEST (StandaloneWindow, LoadingAFileThatHoldsNoSavedStateChangesNothing)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    StateFolder states;
    WindowRig rig;
    ScopedProgramLook look;
    rig.window->setVisible (true);
    auto& p = rig.processor();
    const auto fileIn = [&] (const char* name) { return states.folder.getChildFile (name); };

    // The state to load, saved from other settings than the user then has. This processor has no manifest
    // to check selectors and lanes against, so the shell's tab, page and size tell what was restored.
    tw::ShellState savedShell;
    savedShell.selectedTab = "shape";
    savedShell.advancedPage = "variation";
    savedShell.editorWidth = 900;
    savedShell.editorHeight = 600;
    p.setShellState (savedShell);
    juce::MemoryBlock stateData;
    p.getStateInformation (stateData);
    ASSERT_TRUE (fileIn ("mystate.xml").replaceWithData (stateData.getData(), stateData.getSize()));

    tw::Selection current;
    current.instrument = "violin";
    current.style = "romantic";
    current.overrides.set ("pitch_gestures", 0.7);
    ASSERT_EQ (p.applySelection (current), "");
    tw::ShellState currentShell;
    currentShell.selectedTab = "advanced";
    currentShell.lanes = { "velocity", "pressure" };
    p.setShellState (currentShell);
    p.sourceName = "take";
    p.sourceNoteCount = 3;
    tw::test::installExportablePerformance (p);
    p.workflow.state = tw::PerformanceReady;
    p.workflow.performedFingerprint = p.workflow.fingerprint();
    // Gone, so that the chooser starts in its folder with nothing picked.
    rig.settings->setValue ("lastStateFile", fileIn ("old.xml").getFullPathName());

    // What a load may change, as one text.
    const auto standing = [&]
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return juce::StringArray { state.toString(), p.restoreNotes.joinIntoString ("; "), p.sourceName,
                                   juce::String (p.sourceNoteCount), tw::Workflow::stateName (p.workflow.state),
                                   p.workflow.performanceIsCurrent() ? "current" : "out of date", p.exportUnavailableReason(),
                                   p.diagnostics->recentTransitions.joinIntoString (", "),
                                   rig.settings->getValue ("lastStateFile") }
            .joinIntoString ("\n");
    };
    const auto before = standing();

    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (notes);
    juce::MemoryOutputStream midiBytes;
    ASSERT_TRUE (midi.writeTo (midiBytes));

    const auto write = [&] (const char* name, const void* bytes, size_t size) { ASSERT_TRUE (fileIn (name).replaceWithData (bytes, size)); };
    write ("notes.txt", "Soundcheck at six.\n", 19);
    write ("fur-elise.mid", midiBytes.getData(), midiBytes.getDataSize());
    ASSERT_TRUE (fileIn ("empty.xml").create());
    const juce::String otherRoot ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"windowX\" val=\"0\"/></PROPERTIES>\n");
    write ("settings.xml", otherRoot.toRawUTF8(), otherRoot.getNumBytesAsUTF8());
    write ("cut short.xml", stateData.getData(), stateData.getSize() / 2);
    write ("latin-1.txt", "caf\xe9", 4);
    juce::MemoryBlock padded (stateData);
    padded.append (juce::String::repeatedString (" ", 1024 * 1024).toRawUTF8(), 1024 * 1024);
    write ("padded.xml", padded.getData(), padded.getSize());
    // Reading it fails, also for root.
    ASSERT_TRUE (juce::File ("/proc/self/mem").createSymbolicLink (fileIn ("unreadable.xml"), true));
    std::vector<const char*> refused { "notes.txt", "fur-elise.mid", "empty.xml", "settings.xml", "cut short.xml",
                                       "latin-1.txt", "padded.xml", "unreadable.xml" };
    // Root reads a file of mode 000 all the same.
    if (::geteuid() != 0)
    {
        write ("locked.xml", stateData.getData(), stateData.getSize());
        ASSERT_EQ (::chmod (fileIn ("locked.xml").getFullPathName().toRawUTF8(), 0), 0);
        refused.push_back ("locked.xml");
    }
    // Last, as these would hold the message thread if they were opened or read like a file.
    ASSERT_EQ (::mkfifo (fileIn ("fifo.xml").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (fileIn ("zero.xml"), true));
    refused.push_back ("fifo.xml");
    refused.push_back ("zero.xml");

    const auto load = [&] (const juce::String& name)
    {
        rig.window->handleAppMenuResult (tw_app::loadStateMenuItem);
        auto* browser = tw::test::browserOf (rig.window->getStateChooser());
        ASSERT_NE (browser, nullptr);
        // Once the folder is read, as the browser then selects the file it started on.
        ASSERT_FALSE (tw::test::listedNames (*browser).isEmpty());
        browser->setFileName (name);
        pressChooserButton (rig.window->getStateChooser(), "Open");
    };
    for (auto* name : refused)
    {
        SCOPED_TRACE (name);
        load (name);
        if (auto* box = awaitAlert ("Load a saved state"))
        {
            EXPECT_EQ (box->getDescription(), "Load a saved state. \"" + juce::String (name) + "\" holds no saved Tarnwell state.");
            box->exitModalState (0);
            EXPECT_TRUE (pumpUntil ([] { return WindowRig::alert ("Load a saved state") == nullptr; }));
        }
        else
        {
            ADD_FAILURE() << "no box";
        }
        EXPECT_EQ (standing(), before);
    }

    load ("mystate.xml");
    EXPECT_TRUE (pumpUntil ([&] { return p.shellState->selectedTab == "shape"; }));
    WindowRig::pump();
    EXPECT_EQ (WindowRig::alert ("Load a saved state"), nullptr);
    EXPECT_EQ (p.shellState->advancedPage, "variation");
    EXPECT_EQ (p.shellState->editorWidth, 900);
    EXPECT_EQ (p.shellState->editorHeight, 600);
    EXPECT_EQ (p.sourceName, "take");
    EXPECT_EQ (rig.settings->getValue ("lastStateFile"), fileIn ("mystate.xml").getFullPathName());
}

// Escape cancels a chooser wherever its focus is, also in a text box, which would keep the key to itself;
// Return in the file name still picks the file named there.
TEST (StandaloneWindow, EscapeInAChoosersTextBoxCancelsIt)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    using juce::KeyPress;
    StateFolder states;
    WindowRig rig;
    rig.window->setVisible (true);
    const auto state = states.folder.getChildFile ("mystate.xml");
    juce::MemoryBlock stateData;
    rig.processor().getStateInformation (stateData);
    ASSERT_TRUE (state.replaceWithData (stateData.getData(), stateData.getSize()));
    // Not there, so that the load chooser starts in the folder and a cancel leaves this name behind.
    const auto missing = states.folder.getChildFile ("missing.xml").getFullPathName();

    // The plug-in's chooser, as its import chooser is made, with no application behind it.
    std::unique_ptr<tw::FileDialog> pluginChooser;
    juce::File pluginReported;
    struct Chooser { const char* name; std::function<tw::FileDialog* ()> open; std::function<juce::File()> reported; const char* pick; };
    const Chooser choosers[] = {
        { "the program's load chooser",
          [&]
          {
              rig.settings->setValue ("lastStateFile", missing);
              rig.window->handleAppMenuResult (tw_app::loadStateMenuItem);
              return rig.window->getStateChooser();
          },
          [&] { const auto taken = rig.settings->getValue ("lastStateFile"); return taken == missing ? juce::File() : juce::File (taken); },
          "mystate.xml" },
        { "a plug-in's import chooser",
          [&]
          {
              pluginReported = states.folder.getChildFile ("nothing reported");
              pluginChooser = std::make_unique<tw::FileDialog> ("Import a MIDI phrase", states.folder, "*.mid;*.midi");
              pluginChooser->launch (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                     [&] (const juce::File& file) { pluginReported = file; });
              return pluginChooser.get();
          },
          [&] { return pluginReported; },
          "fur-elise.mid" },
    };

    struct Way { const char* name; bool typesName; KeyPress key; bool picks; };
    const Way ways[] = {
        { "Escape in the file name", false, KeyPress (KeyPress::escapeKey), false },
        { "a name typed, then Escape", true, KeyPress (KeyPress::escapeKey), false },
        { "a name typed, then Return", true, KeyPress (KeyPress::returnKey), true },
    };
    for (const auto& chooser : choosers)
        for (const auto& way : ways)
        {
            SCOPED_TRACE (juce::String (chooser.name) + ", " + way.name);
            auto* dialog = chooser.open();
            auto* browser = tw::test::browserOf (dialog);
            ASSERT_NE (browser, nullptr);
            auto* box = dialog->getBox();
            ASSERT_TRUE (box->isCurrentlyModal());
            EXPECT_EQ (browser->getRoot().getFullPathName(), states.folder.getFullPathName());

            // The folder path's editor is left out here: it closes whenever its box loses the focus, which another
            // program's window on the same display can take at any moment.
            juce::TextEditor* text = tw::test::findPart<juce::TextEditor> (browser);
            ASSERT_NE (text, nullptr);
            ASSERT_TRUE (tw::test::holdFocus (*text));

            auto* peer = box->getPeer();
            ASSERT_NE (peer, nullptr);
            if (way.typesName)
            {
                text->selectAll();
                for (auto c : juce::String (chooser.pick))
                    peer->handleKeyPress (KeyPress ((int) c, {}, c));
                EXPECT_EQ (text->getText(), chooser.pick);
            }
            peer->handleKeyPress (way.key);
            // Not only behind another: a path being typed is modal in front of its box.
            EXPECT_TRUE (pumpUntil ([box] { return ! box->isCurrentlyModal (false); }));
            WindowRig::pump();
            EXPECT_EQ (chooser.reported().getFullPathName(),
                       way.picks ? states.folder.getChildFile (chooser.pick).getFullPathName() : juce::String());
        }
}

namespace
{
// Types the text into the window that has the focus, key by key as the system delivers them.
void typeInto (juce::Component& window, const juce::String& text)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    for (auto c : text)
        peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
}

// Runs the message loop until the window holds the focus the window system gives it on opening; given again
// should another window on this display take it meanwhile. What the opening posted is handled first, as before
// a user's key.
bool awaitFocusIn (juce::Component& window)
{
    return tw::test::dispatchUntil ([&window]
    {
        if (! window.hasKeyboardFocus (true))
            window.grabKeyboardFocus();
        return tw::test::handlePosted() && window.hasKeyboardFocus (true);
    });
}
} // namespace

// Every chooser, in the program and in a plug-in, opens with the focus in its file name and the suggested name
// selected: a full path typed at once, with no click, replaces it, and one Return takes the file there, not the
// suggested name in the folder shown.
TEST (StandaloneWindow, EveryChooserTakesAPathTypedAtOnce)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    StateFolder shown;
    WindowRig rig;
    ScopedProgramLook look;
    rig.window->setVisible (true);
    auto& program = rig.processor();
    juce::TemporaryFile pluginFolder;
    auto plugin = std::make_unique<Zn4RecordProcessor> (pluginFolder.getFile().getChildFile ("Contents"));

    // The typed paths lead away from the folder each chooser shows.
    juce::TemporaryFile typedTemporary;
    const auto typed = typedTemporary.getFile();
    ASSERT_TRUE (typed.createDirectory());
    const auto phrase = typed.getChildFile ("phrase.mid");
    ASSERT_TRUE (juce::File (TW_TEST_DATA_DIR).getChildFile ("import_format0_running_status.mid").copyFileTo (phrase));
    const auto savedState = typed.getChildFile ("gig.xml");
    juce::MemoryBlock stateData;
    program.getStateInformation (stateData);
    ASSERT_TRUE (savedState.replaceWithData (stateData.getData(), stateData.getSize()));
    const auto lastState = shown.folder.getChildFile ("mystate.xml");

    // A performance to export, from a source in the folder shown, beside which Export suggests its file.
    const auto readyToExport = [&shown] (Zn4RecordProcessor& p)
    {
        tw::test::installExportablePerformance (p);
        p.exportSnapshot.sourceFile = shown.folder.getChildFile ("take.mid").getFullPathName();
        p.exportSnapshot.tempo.timeFormat = 960;
        p.sourceName = "take";
        p.workflow.state = tw::PerformanceReady;
    };

    struct Chooser
    {
        const char* name;
        std::function<tw::FileDialog* ()> open;
        juce::File target;
        std::function<bool()> taken;
        const char* reportTitle = nullptr;
    };
    const Chooser choosers[] = {
        { "the program's export",
          [&]
          {
              readyToExport (program);
              rig.window->exportPerformance();
              return program.exportChooser.get();
          },
          typed.getChildFile ("exported.mid"), [&] { return typed.getChildFile ("exported.mid").existsAsFile(); }, "Exported" },
        { "the program's import", [&] { program.openImportChooser(); return program.importChooser.get(); },
          phrase, [&] { return program.sourceName == "phrase"; } },
        { "save current state",
          [&]
          {
              rig.settings->setValue ("lastStateFile", lastState.getFullPathName());
              rig.window->handleAppMenuResult (tw_app::saveStateMenuItem);
              return rig.window->getStateChooser();
          },
          typed.getChildFile ("mpe.xml"), [&] { return typed.getChildFile ("mpe.xml").existsAsFile(); } },
        { "load a saved state",
          [&]
          {
              rig.settings->setValue ("lastStateFile", lastState.getFullPathName());
              rig.window->handleAppMenuResult (tw_app::loadStateMenuItem);
              return rig.window->getStateChooser();
          },
          savedState, [&] { return rig.settings->getValue ("lastStateFile") == savedState.getFullPathName(); } },
        { "a plug-in's export",
          [&]
          {
              readyToExport (*plugin);
              plugin->exportResultInteractive ([] (const juce::String&, bool) {});
              return plugin->exportChooser.get();
          },
          typed.getChildFile ("from plug-in.mid"), [&] { return typed.getChildFile ("from plug-in.mid").existsAsFile(); } },
        { "a plug-in's import", [&] { plugin->openImportChooser(); return plugin->importChooser.get(); },
          phrase, [&] { return plugin->sourceName == "phrase"; } },
    };
    for (const auto& chooser : choosers)
    {
        SCOPED_TRACE (chooser.name);
        auto* dialog = chooser.open();
        auto* browser = tw::test::browserOf (dialog);
        ASSERT_NE (browser, nullptr);
        auto* box = dialog->getBox();
        auto* name = tw::test::findPart<juce::TextEditor> (browser);
        ASSERT_NE (name, nullptr);
        const auto suggested = browser->getSelectedFile (0);
        const auto suggestedText = name->getText();
        const auto contents = [&suggested] { return suggested.existsAsFile() ? suggested.loadFileAsString() : "(none)"; };
        const auto suggestedBefore = contents();

        // Once the folder is listed, as a user sees it: the list then selects the suggested file, which names it
        // again in the file name.
        tw::test::listedNames (*browser);
        ASSERT_TRUE (awaitFocusIn (*box));
        ASSERT_TRUE (name->hasKeyboardFocus (false));
        EXPECT_EQ (name->getHighlightedText(), suggestedText);
        typeInto (*box, chooser.target.getFullPathName());
        EXPECT_EQ (name->getText(), chooser.target.getFullPathName());

        box->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (pumpUntil ([box] { return ! box->isCurrentlyModal (false); }));
        EXPECT_TRUE (pumpUntil (chooser.taken));
        EXPECT_EQ (contents(), suggestedBefore) << "the suggested file was written";
        if (chooser.reportTitle != nullptr)
        {
            auto* report = awaitAlert (chooser.reportTitle);
            ASSERT_NE (report, nullptr);
            report->exitModalState (0);
            EXPECT_TRUE (pumpUntil ([&] { return WindowRig::alert (chooser.reportTitle) == nullptr; }));
        }
    }
    plugin.reset();
    typed.deleteRecursively();
}

// Return on a typed path takes one press: a file's path picks that file wherever it lies, and asks first before a
// save over a file that exists; a folder's path opens the folder and picks nothing, as does the path of a
// file that is missing where one is opened.
TEST (StandaloneWindow, OneReturnActsOnAPathTypedInAChooser)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    StateFolder shown;
    WindowRig rig;
    ScopedProgramLook look;
    juce::TemporaryFile otherTemporary;
    const auto other = otherTemporary.getFile();
    ASSERT_TRUE (other.getChildFile ("deeper").createDirectory());
    ASSERT_TRUE (other.getChildFile ("kept.mid").replaceWithText ("kept"));

    const auto open = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const auto save = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting;
    enum Outcome { picks, opensFolder, staysOpen, asksToOverwrite };
    struct Case { const char* name; int flags; juce::String typed; Outcome outcome; juce::File file; };
    const Case cases[] = {
        { "open, a file elsewhere", open, other.getChildFile ("kept.mid").getFullPathName(), picks, other.getChildFile ("kept.mid") },
        { "save, a new file elsewhere", save, other.getChildFile ("new.mid").getFullPathName(), picks, other.getChildFile ("new.mid") },
        { "save, a path from the folder shown", save, "takes/new.mid", picks, shown.folder.getChildFile ("takes/new.mid") },
        { "save, a file that exists", save, other.getChildFile ("kept.mid").getFullPathName(), asksToOverwrite, {} },
        { "open, a folder", open, other.getChildFile ("deeper").getFullPathName(), opensFolder, other.getChildFile ("deeper") },
        { "save, a folder", save, other.getChildFile ("deeper").getFullPathName(), opensFolder, other.getChildFile ("deeper") },
        { "open, a missing file", open, other.getChildFile ("missing.mid").getFullPathName(), staysOpen, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        {
            tw::FileDialog dialog ("Choose", shown.folder.getChildFile ("fur-elise.mid"), "*.mid");
            int reports = 0;
            juce::File reported;
            dialog.launch (c.flags, [&] (const juce::File& file) { ++reports; reported = file; });
            auto* browser = tw::test::browserOf (&dialog);
            ASSERT_NE (browser, nullptr);
            auto* box = dialog.getBox();
            auto* name = tw::test::findPart<juce::TextEditor> (browser);
            ASSERT_NE (name, nullptr);
            ASSERT_TRUE (tw::test::holdFocus (*name));

            name->selectAll();
            typeInto (*box, c.typed);
            box->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
            switch (c.outcome)
            {
                case picks:
                    EXPECT_TRUE (pumpUntil ([&] { return reports > 0; }));
                    EXPECT_EQ (reported.getFullPathName(), c.file.getFullPathName());
                    break;
                case asksToOverwrite:
                {
                    auto* warning = awaitAlert ("File already exists");
                    ASSERT_NE (warning, nullptr);
                    warning->exitModalState (0);
                    EXPECT_TRUE (pumpUntil ([] { return WindowRig::alert ("File already exists") == nullptr; }));
                    EXPECT_EQ (reports, 0);
                    EXPECT_EQ (other.getChildFile ("kept.mid").loadFileAsString(), "kept");
                    break;
                }
                case opensFolder:
                case staysOpen:
                    WindowRig::pump();
                    EXPECT_EQ (reports, 0);
                    EXPECT_TRUE (box->isCurrentlyModal());
                    if (c.outcome == opensFolder)
                    {
                        EXPECT_EQ (browser->getRoot().getFullPathName(), c.file.getFullPathName());
                    }
                    break;
            }
        }
        WindowRig::pump (20);
    }
    other.deleteRecursively();
}

// Once the file name has the focus, Tab takes it on to the list, where the arrow keys move the selection, and
// to the buttons.
TEST (StandaloneWindow, TabTakesAChoosersFocusToTheListAndTheButtons)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    StateFolder shown;
    WindowRig rig;
    tw::FileDialog dialog ("Load a saved state", shown.folder.getChildFile ("fur-elise.mid"), {});
    dialog.launch (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [] (const juce::File&) {});
    auto* browser = tw::test::browserOf (&dialog);
    ASSERT_NE (browser, nullptr);
    auto* box = dialog.getBox();
    auto* name = tw::test::findPart<juce::TextEditor> (browser);
    auto* list = tw::test::findPart<juce::FileListComponent> (browser);
    ASSERT_NE (name, nullptr);
    ASSERT_NE (list, nullptr);
    ASSERT_FALSE (tw::test::listedNames (*browser).isEmpty());
    ASSERT_TRUE (awaitFocusIn (*box));
    ASSERT_TRUE (name->hasKeyboardFocus (false));

    // From the file name, Tab by Tab; walked again from there should another window on this display take the
    // focus on the way: a key handled while the window has lost it, or the focus handed back in between, leaves
    // the focus where no Tab takes it, not on the next part in the box's focus order (the path's editor counts as
    // its box). What the list does with Down is judged on the last walk, undisturbed.
    const auto order = juce::KeyboardFocusTraverser().getAllComponents (box);
    auto placeOf = [&order] (juce::Component* part)
    {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == part || order[i]->isParentOf (part))
                return (int) i;
        return -1;
    };
    juce::StringArray reached;
    int downs = 0, selectionMoves = 0, nameFollows = 0;
    juce::String rootAtTheList;
    auto* peer = box->getPeer();
    ASSERT_TRUE (tw::test::dispatchUntil ([&]
    {
        reached.clear();
        downs = selectionMoves = nameFollows = 0;
        rootAtTheList.clear();
        // Each walk starts as the chooser opened, on the file suggested, so that Down has files below it.
        browser->setFileName ("fur-elise.mid");
        if (! tw::test::holdFocus (*name))
            return false;
        // The window may hold the focus in its own eyes while the window system has given it to another window.
        if (! peer->isFocused())
        {
            peer->grabFocus();
            return false;
        }
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        for (int tab = 0; tab < 12 && ! reached.contains ("Open"); ++tab)
        {
            if (! peer->isFocused())
                return false;
            // Where the focus was is taken before the Tab: the path's editor goes once the focus leaves it.
            const auto place = placeOf (focused);
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
            tw::test::handlePosted();
            auto* next = juce::Component::getCurrentlyFocusedComponent();
            if (! peer->isFocused() || next == nullptr || ! box->isParentOf (next)
                || placeOf (next) != (place + 1) % (int) order.size())
                return false;
            focused = next;
            if (auto* button = dynamic_cast<juce::TextButton*> (focused))
                reached.add (button->getButtonText());
            else if (focused == list || list->isParentOf (focused))
            {
                // Down moves the list's selection, and the file name follows it.
                rootAtTheList = browser->getRoot().getFullPathName();
                const auto before = list->getSelectedRow();
                peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
                tw::test::handlePosted();
                if (! peer->isFocused() || juce::Component::getCurrentlyFocusedComponent() != focused)
                    return false;
                ++downs;
                selectionMoves += list->getSelectedRow() == before + 1 ? 1 : 0;
                nameFollows += name->getText() == list->getSelectedFile (0).getFileName() ? 1 : 0;
                reached.addIfNotAlreadyThere ("list");
            }
        }
        return true;
    }));
    EXPECT_TRUE (reached.contains ("list")) << reached.joinIntoString (", ");
    EXPECT_TRUE (reached.contains ("Cancel")) << reached.joinIntoString (", ");
    EXPECT_TRUE (reached.contains ("Open")) << reached.joinIntoString (", ");
    EXPECT_EQ (rootAtTheList, shown.folder.getFullPathName());
    EXPECT_EQ (selectionMoves, downs);
    EXPECT_EQ (nameFollows, downs);
    EXPECT_EQ (browser->getRoot().getFullPathName(), shown.folder.getFullPathName());
}

// The folder path box, however it takes the focus (Tab, or the window system handing the window's focus back to
// it), has it in its text: an arrow key moves in the path typed there and never picks another folder from the
// box's list, where the file system's root comes first.
TEST (StandaloneWindow, AChoosersFolderPathTakesArrowKeysInItsText)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    StateFolder shown;
    WindowRig rig;
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::upKey })
    {
        SCOPED_TRACE (key == juce::KeyPress::downKey ? "Down" : "Up");
        tw::FileDialog dialog ("Load a saved state", shown.folder.getChildFile ("fur-elise.mid"), {});
        dialog.launch (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [] (const juce::File&) {});
        auto* browser = tw::test::browserOf (&dialog);
        ASSERT_NE (browser, nullptr);
        auto* box = dialog.getBox();
        auto* path = tw::test::findPart<juce::Label> (tw::test::findPart<juce::ComboBox> (browser));
        ASSERT_NE (path, nullptr);
        ASSERT_FALSE (tw::test::listedNames (*browser).isEmpty());
        ASSERT_TRUE (awaitFocusIn (*box));

        // Given again, and the key pressed again, should another window on this display take the focus on the way.
        auto* peer = box->getPeer();
        ASSERT_TRUE (tw::test::dispatchUntil ([path, peer, key]
        {
            if (! path->hasKeyboardFocus (true))
                path->grabKeyboardFocus();
            else if (! peer->isFocused())
                peer->grabFocus();
            if (! (tw::test::handlePosted() && path->hasKeyboardFocus (true) && peer->isFocused()))
                return false;
            peer->handleKeyPress (juce::KeyPress (key));
            return tw::test::handlePosted() && peer->isFocused() && path->hasKeyboardFocus (true);
        }));
        EXPECT_EQ (browser->getRoot().getFullPathName(), shown.folder.getFullPathName());
        auto* editor = path->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (editor->hasKeyboardFocus (false));
        EXPECT_EQ (editor->getText(), shown.folder.getFullPathName());
    }
}

// The manual-tempo dialog opens with its field focused and its text selected, so typing replaces it.
TEST (StandaloneWindow, TheManualTempoDialogTakesATempoTypedAtOnce)
{
    using juce::KeyPress;
    WindowRig rig;
    rig.window->setVisible (true);
    auto& tempo = *rig.window->getTempoController();

    tempo.askManualBpm();
    auto* dialog = WindowRig::alert ("Manual tempo");
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("bpm");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "120.00");
    // The focus comes once the window system lets the dialog have it; asked for again should another window
    // on this display take it meanwhile. What the opening posted is handled first, as before a user's key.
    ASSERT_TRUE (tw::test::dispatchUntil ([dialog]
    {
        if (! dialog->hasKeyboardFocus (true))
            dialog->grabKeyboardFocus();
        return tw::test::handlePosted() && dialog->hasKeyboardFocus (true);
    }));
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (field->getHighlightedText(), "120.00");

    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);
    for (auto c : juce::String ("200"))
        peer->handleKeyPress (KeyPress ((int) c, {}, c));
    peer->handleKeyPress (KeyPress (KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([] { return WindowRig::alert ("Manual tempo") == nullptr; }));
    EXPECT_DOUBLE_EQ (tempo.getManualBpm(), 200.0);
    EXPECT_EQ (tempo.getSource(), tw_app::TempoSource::manual);
}

TEST (StandaloneWindow, TheClassicEditorsExportTooltipHasATooltipWindow)
{
    WindowRig rig;
    rig.window->attachConsole();
    rig.window->refreshExportButton();
    const bool console = dynamic_cast<tw::console::TwConsolePluginEditor*> (rig.processor().getActiveEditor()) != nullptr;
    if (console)
    {
        // The console has tooltips of its own; a second window would show each tip twice.
        EXPECT_EQ (rig.window->getTooltipWindow(), nullptr);
        return;
    }
    // The tooltip window shows the tips of the components in the window it belongs to.
    auto* tips = rig.window->getTooltipWindow();
    ASSERT_NE (tips, nullptr);
    EXPECT_EQ (tips->getParentComponent(), rig.window.get());
    EXPECT_EQ (rig.window->getExportButton().getTooltip(), "Perform first, then Export writes that performance.");
}

namespace
{
// The tooltip windows inside a component, itself included. Each one shows the tip of whatever the pointer rests on
// in its window, the title bar's buttons included.
int tooltipWindowsIn (juce::Component& component)
{
    int count = dynamic_cast<juce::TooltipWindow*> (&component) != nullptr ? 1 : 0;
    for (auto* child : component.getChildren())
        count += tooltipWindowsIn (*child);
    return count;
}
} // namespace

// One tooltip window shows each tip: in the program the window's with the classic editor (it reaches over the
// title bar) or the console's own; in a plug-in host the classic editor's.
TEST (StandaloneWindow, OneTooltipWindowShowsEachTip)
{
    WindowRig rig;
    const bool console = dynamic_cast<tw::console::TwConsolePluginEditor*> (rig.processor().getActiveEditor()) != nullptr;
    EXPECT_EQ (rig.window->getTooltipWindow() == nullptr, console);
    EXPECT_EQ (tooltipWindowsIn (*rig.window), 1);
    rig.window->attachConsole();
    EXPECT_EQ (rig.window->getTooltipWindow() == nullptr, console);
    EXPECT_EQ (tooltipWindowsIn (*rig.window), 1);

    // A reset builds a new editor of the same kind.
    rig.window->handleMenuResult (4);
    rig.window->attachConsole();
    EXPECT_EQ (tooltipWindowsIn (*rig.window), 1);

    Zn4RecordProcessor plugIn (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-bundle"));
    tw::TwPluginEditor classic (plugIn);
    EXPECT_EQ (tooltipWindowsIn (classic), 1);
}

// Tab reaches the title bar's Options, Tempo and Export, and each draws the classic editor's focus ring while it holds
// the keyboard focus: the ring's colour on the button's edge, where the unfocused button has its own face.
TEST (StandaloneWindow, EveryTitleBarStopDrawsTheFocusRing)
{
    WindowRig rig;
    rig.window->setVisible (true);
    auto* content = rig.window->getContentComponent();
    ASSERT_NE (content, nullptr);

    juce::StringArray stops;
    for (auto* stop : juce::KeyboardFocusTraverser().getAllComponents (rig.window.get()))
    {
        if (stop == content || content->isParentOf (stop))
            continue;
        auto* button = dynamic_cast<juce::TextButton*> (stop);
        ASSERT_NE (button, nullptr) << typeid (*stop).name() << " takes the focus in the title bar";
        stops.add (button->getButtonText().upToFirstOccurrenceOf (":", false, false));

        const auto ringAt = [button]
        {
            const auto image = button->createComponentSnapshot (button->getLocalBounds());
            return image.getPixelAt (0, image.getHeight() / 2).getARGB() == tw::colours::focus;
        };
        EXPECT_FALSE (ringAt()) << button->getButtonText();
        // Only the keyboard brings the focus, so a click shows no ring.
        EXPECT_FALSE (button->getMouseClickGrabsKeyboardFocus()) << button->getButtonText();
        button->grabKeyboardFocus();
        ASSERT_TRUE (tw::test::dispatchUntil ([button] { return button->hasKeyboardFocus (false); })) << button->getButtonText();
        EXPECT_TRUE (ringAt()) << button->getButtonText();
    }
    EXPECT_EQ (stops, juce::StringArray ({ "Options", "Tempo", "Export" }));
}
