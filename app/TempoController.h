#pragma once

#include "app/ClockEstimator.h"
#include "app/ClockInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce { class StandalonePluginHolder; }

namespace tw_app
{

enum class TempoSource { file = 0, manual = 1, clock = 2 };

/** An open clock input: receiving while it lives. */
class OpenClockDevice
{
public:
    virtual ~OpenClockDevice() = default;
};

/** Opens a MIDI input of the system and starts it; empty when it cannot be opened. */
std::unique_ptr<OpenClockDevice> openSystemMidiInput (const juce::String& identifier, juce::MidiInputCallback* callback);

/** Where the controller's tempo goes and what it asks of the system; the program fills it from
    JUCE's plug-in holder, tests with fakes. */
struct TempoEnvironment
{
    std::function<juce::AudioProcessor*()> processor;       // the holder's current processor
    std::function<juce::String()> outputName;                // the default MIDI output's name, empty when none
    std::function<juce::Array<juce::MidiDeviceInfo>()> listInputs = [] { return juce::MidiInput::getAvailableDevices(); };
    std::function<std::unique_ptr<OpenClockDevice> (const juce::String&, juce::MidiInputCallback*)> openInput = openSystemMidiInput;
    std::function<double()> now = [] { return clockNowSeconds(); };

    static TempoEnvironment forHolder (juce::StandalonePluginHolder& holder);
};

/** The standalone program's tempo: File, Manual or MIDI Clock. Keeps the choice in the settings,
    opens the clock input, offers the tempo menus, and every 50 ms writes the tempo override into
    the processor. Message thread only. */
class TempoController final : private juce::Timer
{
public:
    TempoController (juce::PropertiesFile& settingsToUse, TempoEnvironment environmentToUse);
    ~TempoController() override;

    std::function<void()> onChange;
    /** Run when a quit key is typed into the manual-tempo dialog. */
    std::function<void()> onQuitRequested;

    void showMenu (juce::Component& anchor);
    void askManualBpm();
    void handleMenuResult (int result);
    void setSource (TempoSource s);
    void openClockInput();
    void closeClockInput();
    void pushToProcessor();

    juce::String buttonText() const;
    juce::String clockStateText() const;
    juce::String blockerText() const;
    /** The console replaces the Tempo button and menu; the blocker texts then name its controls. */
    void setConsoleShown (bool shown) noexcept { consoleShown = shown; }
    juce::String consoleClockText() const;
    void consoleShowDeviceMenu();

    /** The 50 ms service: the clock estimate, then the push. */
    void tick();

    TempoSource getSource() const noexcept { return source; }
    double getManualBpm() const noexcept { return manualBpm; }
    const juce::String& getInputError() const noexcept { return inputError; }
    const ClockEstimator& estimator() const noexcept { return clock; }
    ClockInput& input() noexcept { return clockInput; }

    /** The reading rules of the stored values. */
    static TempoSource parseSource (const juce::String& text);
    static double parseBpm (double value);
    static double parseBpmText (const juce::String& text);
    static juce::String sourceKey (TempoSource s);

    /** The manual-tempo dialog's result: sets the typed BPM and switches to Manual on Set. */
    void applyManualBpmResult (int result, const juce::String& typed);

private:
    void timerCallback() override { tick(); }
    bool clockSharesOutputBus() const;
    void addInputItems (juce::PopupMenu& menu);
    void saveNow();

    juce::PropertiesFile& settings;
    TempoEnvironment environment;
    TempoSource source = TempoSource::file;
    bool consoleShown = false;
    double manualBpm = 120.0;
    juce::String savedInputId, savedInputName, openInputId, openInputName, inputError, lastButtonText;
    ClockInput clockInput;
    std::unique_ptr<OpenClockDevice> midiInput;
    ClockEstimator clock;
    juce::Array<juce::MidiDeviceInfo> inputList;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoController)
};

} // namespace tw_app
