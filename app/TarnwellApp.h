#pragma once

#include "app/TwStandaloneWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw_app
{

/** The standalone program: its settings file, the main window, and a 100 ms service that keeps the
    default MIDI output sending and names it in the diagnostics. */
class TarnwellApp final : public juce::JUCEApplication,
                          private juce::Timer
{
public:
    TarnwellApp();

    const juce::String getApplicationName() override { return "Tarnwell"; }
    const juce::String getApplicationVersion() override { return "1.1.0"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    /** The storage of the settings file. */
    static juce::PropertiesFile::Options settingsOptions();

    TwStandaloneWindow* getWindow() noexcept { return window.get(); }

    /** The 100 ms service, also called by tests. */
    void serviceMidiOutput();

private:
    void timerCallback() override { serviceMidiOutput(); }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<TwStandaloneWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellApp)
};

} // namespace tw_app
