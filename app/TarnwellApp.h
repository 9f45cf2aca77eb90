#pragma once

#include "app/DisplayLossWatch.h"
#include "app/ProgramLook.h"
#include "app/QuitSignals.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "app/TwStandaloneWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw_app
{

/** The standalone program: its settings file, the main window, and a 100 ms service that keeps the
    default MIDI output sending, names it in the diagnostics, tells the processor whether any MIDI
    input is open and notices a settings save that failed. */
class TarnwellApp final : public juce::JUCEApplication,
                          private juce::Timer,
                          private juce::ChangeListener
{
public:
    TarnwellApp();

    const juce::String getApplicationName() override { return "Tarnwell"; }
    const juce::String getApplicationVersion() override { return "1.1.0"; }
    /** One copy runs at a time, but through `SingleInstance` rather than JUCE's support, which
        cannot reach the running copy on Linux. */
    bool moreThanOneInstanceAllowed() override { return true; }

    bool initialiseApp() override;
    void initialise (const juce::String&) override;
    void shutdown() override;
    /** A later launch: the window comes to the front, un-minimised. */
    void anotherInstanceStarted (const juce::String&) override;
    void systemRequestedQuit() override;

    /** Every way out comes here: the close button, the Quit command, Ctrl+Q, the quit signals and
        the system. The processor state is saved once, then the message loop stops. */
    void requestQuit();

    /** The storage of the settings file. */
    static juce::PropertiesFile::Options settingsOptions();

    /** Puts a settings notice where the editors show their notes (the console's alert line, the
        classic editor's status message) and into the diagnostics. */
    static void showSettingsNotice (juce::AudioProcessor* processor, const juce::String& notice);

    /** The line a second launch prints. */
    static juce::String alreadyRunningLine (bool reached);

    TwStandaloneWindow* getWindow() noexcept { return window.get(); }

    /** The 100 ms service of the MIDI devices, also called by tests: keeps the default output sending
        and tells the processor its name and whether any input is open. */
    void serviceMidiDevices();

private:
    void timerCallback() override;
    /** The device manager changed: counts its enabled MIDI inputs again. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    juce::AudioDeviceManager* deviceManager();
    void saveStateOnce();
    void saveOnLostDisplay();
    void saveSettings();
    /** Says it on stderr, in the diagnostics and where the editors show their notes, once. */
    void tellAboutSettings (const juce::String& notice);

    // Opened by initialise rather than through juce::ApplicationProperties, which reads the file
    // the moment it opens it: a file that cannot be read must be moved aside first.
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::StringArray toldAboutSettings;
    bool toldSettingsUnsaved = false;
    std::optional<juce::uint32> settingsPendingSince;
    SingleInstance instance;
    // The default look while the program runs, so that its message boxes let it quit.
    ProgramLook look;
    std::unique_ptr<TwStandaloneWindow> window;
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<DisplayLossWatch> displayWatch;
    bool stateSaved = false, quitting = false;
    // Whether the device manager has a MIDI input enabled. Counted when it says it changed rather than
    // on every tick: listing the inputs opens a sequencer client each time when none is open.
    bool midiInputOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellApp)
};

} // namespace tw_app
