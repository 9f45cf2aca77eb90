#pragma once

#include "app/TempoController.h"
#include "app/TitleBarLook.h"
#include "editor/shell/FileDialog.h"
#include "editor/shell/QuitInput.h"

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

using tw::isQuitKey;

/** Where the "Save current state..." and "Load a saved state..." choosers start: the state file last
    picked ("lastStateFile") while its folder exists, for loading only while the file itself does (else
    its folder); otherwise the Documents folder, or the home folder where there is none, and for saving
    a file there named `defaultStateFileName`. Never a folder that does not exist, nor, for saving, a
    folder's name as the file name. */
juce::File stateChooserStart (const juce::String& lastStateFile, const juce::File& documents, const juce::File& home,
                              bool saving);
inline constexpr const char* defaultStateFileName = "Tarnwell state.xml";

/** JUCE's own ids of the application menu's "Save current state..." and "Load a saved state...",
    which the window handles itself, and the item that quits. */
constexpr int saveStateMenuItem = 2;
constexpr int loadStateMenuItem = 3;
constexpr int quitMenuItem = 5;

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
    void activeWindowStatusChanged() override;
    /** The close button, Alt+F4 and the Quit command all ask the application to quit. */
    void closeButtonPressed() override;

    /** The application's quit path; without one, JUCE's (save the state, then quit). */
    std::function<void()> onQuitRequested;

    /** The Options menu of the classic editor's title bar and of the console. */
    void showAppMenu();
    void handleAppMenuResult (int result);
    /** The menu's "Save current state..." and "Load a saved state...", as JUCE's holder does them,
        through a chooser that lets the program quit while it is open. */
    void askToSaveState();
    void askToLoadState();
    tw::FileDialog* getStateChooser() noexcept { return stateChooser.get(); }

    void exportPerformance();
    void attachConsole();
    void refreshExportButton();

    TempoController* getTempoController() noexcept { return tempo.get(); }
    juce::TextButton& getExportButton() noexcept { return exportButton; }
    juce::TextButton& getTempoButton() noexcept { return tempoButton; }
    /** The window's tooltips while the classic editor shows; the console brings its own. */
    juce::TooltipWindow* getTooltipWindow() noexcept { return tooltips.get(); }

private:
    void timerCallback() override;
    void onTempoChanged();
    void buttonClicked (juce::Button*) override;
    juce::Button* findOptionsButton();

    juce::Component::SafePointer<tw::console::TwConsolePluginEditor> attachedConsole;
    TitleBarLook titleBarLook;
    juce::TextButton tempoButton, exportButton { "Export" };
    std::unique_ptr<TempoController> tempo;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    std::unique_ptr<tw::FileDialog> stateChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwStandaloneWindow)
};

} // namespace tw_app
