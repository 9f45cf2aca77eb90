#pragma once

#include "app/TempoController.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace tw::console { class TwConsolePluginEditor; }

namespace tw_app
{

/** Bounds of the title bar's Options, Tempo and Export buttons, from the title bar's height and the
    width each text needs. */
struct TitleBarLayout
{
    juce::Rectangle<int> options, tempo, exportButton;
};
TitleBarLayout layOutTitleBar (int titleBarHeight, int tempoTextWidth, int exportTextWidth);

/** Cmd+E: the command modifier alone, with 'e' in either case. */
bool isExportKey (const juce::KeyPress& key);

/** The program's main window: JUCE's standalone window with Tempo and Export in the title bar,
    the tempo controller, and the console's standalone hooks. */
class TwStandaloneWindow final : public juce::StandaloneFilterWindow,
                                 private juce::Timer
{
public:
    TwStandaloneWindow (const juce::String& title, juce::Colour colour, juce::PropertiesFile& settings);
    ~TwStandaloneWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void exportPerformance();
    void attachConsole();
    void refreshExportButton();

    TempoController* getTempoController() noexcept { return tempo.get(); }
    juce::TextButton& getExportButton() noexcept { return exportButton; }
    juce::TextButton& getTempoButton() noexcept { return tempoButton; }

private:
    void timerCallback() override;
    void onTempoChanged();
    void showAppMenu();
    juce::Button* findOptionsButton();

    juce::Component::SafePointer<tw::console::TwConsolePluginEditor> attachedConsole;
    juce::TextButton tempoButton, exportButton { "Export" };
    std::unique_ptr<TempoController> tempo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwStandaloneWindow)
};

} // namespace tw_app
