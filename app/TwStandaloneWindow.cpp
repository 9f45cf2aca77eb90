#include "app/TwStandaloneWindow.h"

#include "console/TwConsolePluginEditor.h"
#include "processor/SavedState.h"
#include "processor/Zn4RecordProcessor.h"

namespace tw_app
{
namespace
{
Zn4RecordProcessor* ourProcessor (juce::StandalonePluginHolder* holder)
{
    return holder != nullptr ? dynamic_cast<Zn4RecordProcessor*> (holder->processor.get()) : nullptr;
}

// A state file the user picked, remembered for the next chooser as JUCE's holder does; false when
// the chooser was cancelled.
bool takeStateFile (juce::StandalonePluginHolder& holder, const juce::File& file)
{
    if (file == juce::File() || holder.processor == nullptr)
        return false;
    if (holder.settings != nullptr)
        holder.settings->setValue ("lastStateFile", file.getFullPathName());
    return true;
}

juce::File stateChooserStartFor (const juce::StandalonePluginHolder& holder, bool saving)
{
    return stateChooserStart (holder.settings != nullptr ? holder.settings->getValue ("lastStateFile") : juce::String(),
                              juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                              juce::File::getSpecialLocation (juce::File::userHomeDirectory), saving);
}
} // namespace

juce::File stateChooserStart (const juce::String& lastStateFile, const juce::File& documents, const juce::File& home,
                              bool saving)
{
    // A relative path is none that a chooser set; the settings file may hold anything.
    const auto last = juce::File::isAbsolutePath (lastStateFile) ? juce::File (lastStateFile) : juce::File();
    if (last != juce::File() && ! last.isDirectory() && last.getParentDirectory().isDirectory())
        return saving || last.existsAsFile() ? last : last.getParentDirectory();
    const auto folder = documents.isDirectory() ? documents : home;
    return saving ? folder.getChildFile (defaultStateFileName) : folder;
}

TitleBarLayout layOutTitleBar (int titleBarHeight, int tempoTextWidth, int exportTextWidth)
{
    const int h = titleBarHeight - 8;
    TitleBarLayout layout;
    layout.options = { 8, 6, 60, h };
    layout.tempo = { 76, 6, juce::jmin (tempoTextWidth, 288) + 12, h };
    layout.exportButton = { layout.tempo.getRight() + 8, 6, exportTextWidth + 12, h };
    return layout;
}

bool isExportKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    return key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier)
           && (code == 'e' || (code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'e'));
}

TwStandaloneWindow::TwStandaloneWindow (const juce::String& title, juce::Colour colour, juce::PropertiesFile& settings)
    : juce::StandaloneFilterWindow (title, colour, &settings, false, {}, nullptr, {}, false)
{
    tempo = std::make_unique<TempoController> (settings, TempoEnvironment::forHolder (*pluginHolder));
    tempo->onChange = [this] { onTempoChanged(); };
    tempo->onQuitRequested = [this] { closeButtonPressed(); };

    tempoButton.setButtonText (tempo->buttonText());
    tempoButton.setTriggeredOnMouseDown (true);
    tempoButton.onClick = [this] { tempo->showMenu (tempoButton); };
    juce::Component::addAndMakeVisible (tempoButton);

    exportButton.setComponentID ("d234_export");
    exportButton.onClick = [this] { exportPerformance(); };
    juce::Component::addAndMakeVisible (exportButton);

    // The title bar's buttons draw the editor's focus ring. Only the keyboard gives them the focus, so that a click
    // shows no ring, as on the editor's widgets.
    for (auto* button : { findOptionsButton(), (juce::Button*) &tempoButton, (juce::Button*) &exportButton })
    {
        if (button == nullptr)
            continue;
        button->setLookAndFeel (&titleBarLook);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    // The classic editor's tips and the title bar's come from this one; the console shows its own.
    auto* processor = getAudioProcessor();
    if (processor == nullptr || dynamic_cast<tw::console::TwConsolePluginEditor*> (processor->getActiveEditor()) == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (this, 700);

    startTimer (250);
    resized();
}

TwStandaloneWindow::~TwStandaloneWindow()
{
    stopTimer();
    // JUCE's Options button outlives the look this window gave it.
    if (auto* options = findOptionsButton())
        options->setLookAndFeel (nullptr);
    // The console's hooks reach the tempo controller; empty them before it goes, since the
    // console lives on until JUCE's part of the window deletes its content.
    if (attachedConsole != nullptr)
    {
        auto& controller = attachedConsole->getView().getController();
        controller.hooks = {};
        controller.hooksAttached = false;
    }
    tempo.reset();
}

juce::Button* TwStandaloneWindow::findOptionsButton()
{
    // JUCE keeps its Options button private; it is the one child button with that text.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button != &tempoButton && button != &exportButton && button->getButtonText() == "Options")
                return button;
    return nullptr;
}

void TwStandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    const int h = getTitleBarHeight() - 8;
    const auto layout = layOutTitleBar (getTitleBarHeight(), tempoButton.getBestWidthForHeight (h),
                                        exportButton.getBestWidthForHeight (h));
    if (auto* options = findOptionsButton())
        options->setBounds (layout.options);
    tempoButton.setBounds (layout.tempo);
    exportButton.setBounds (layout.exportButton);
}

void TwStandaloneWindow::onTempoChanged()
{
    const auto text = tempo->buttonText();
    if (text != tempoButton.getButtonText())
        tempoButton.setButtonText (text);
    resized();
}

bool TwStandaloneWindow::keyPressed (const juce::KeyPress& key)
{
    if (isExportKey (key))
    {
        exportPerformance();
        return true;
    }
    if (isQuitKey (key))
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

void TwStandaloneWindow::activeWindowStatusChanged()
{
    // Not DocumentWindow's, which disables the title bar's buttons while the window is not the active one: a click
    // on the close button with a dialog up makes the window active and the dialog takes the focus straight back,
    // and when that came between the press and the release, the disabled button dropped the click. The close
    // button stays usable, as the program's dialogs let its clicks through; the others follow the window.
    juce::ResizableWindow::activeWindowStatusChanged();
    if (auto* minimise = getMinimiseButton())
        minimise->setEnabled (isActiveWindow());
    if (auto* maximise = getMaximiseButton())
        maximise->setEnabled (isActiveWindow());
}

void TwStandaloneWindow::closeButtonPressed()
{
    if (onQuitRequested)
        onQuitRequested();
    else
        juce::StandaloneFilterWindow::closeButtonPressed();
}

void TwStandaloneWindow::buttonClicked (juce::Button*)
{
    showAppMenu();
}

void TwStandaloneWindow::timerCallback()
{
    attachConsole();
    refreshExportButton();
}

void TwStandaloneWindow::refreshExportButton()
{
    float alpha = 0.5f;
    juce::String tip;
    if (auto* p = ourProcessor (getPluginHolder()))
    {
        tip = p->exportUnavailableReason();
        if (tip.isEmpty())
        {
            alpha = 1.0f;
            tip = "Export the last performance as a MIDI file";
        }
    }
    // The component keeps its alpha in eight bits, so 0.5 reads back as 0.502.
    if (std::abs (exportButton.getAlpha() - alpha) > 0.01f)
        exportButton.setAlpha (alpha);
    if (exportButton.getTooltip() != tip)
        exportButton.setTooltip (tip);
}

void TwStandaloneWindow::exportPerformance()
{
    auto* p = ourProcessor (getPluginHolder());
    if (p == nullptr)
        return;
    p->exportResultInteractive ([] (const juce::String& text, bool ok)
    {
        juce::AlertWindow::showMessageBoxAsync (ok ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon,
                                                ok ? "Exported" : "Export", text);
    });
}

void TwStandaloneWindow::showAppMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (2, TRANS ("Save current state..."));
    menu.addItem (3, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (4, TRANS ("Reset to default state"));
    menu.addSeparator();
    juce::PopupMenu::Item quitItem (TRANS ("Quit"));
    quitItem.itemID = quitMenuItem;
    quitItem.shortcutKeyDescription = juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0).getTextDescriptionWithIcons();
    menu.addItem (std::move (quitItem));

    juce::Component::SafePointer<TwStandaloneWindow> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options(), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleAppMenuResult (result);
    });
}

void TwStandaloneWindow::handleAppMenuResult (int result)
{
    if (result == quitMenuItem)
        closeButtonPressed();
    else if (result == saveStateMenuItem)
        askToSaveState();
    else if (result == loadStateMenuItem)
        askToLoadState();
    else if (result != 0)
        handleMenuResult (result);
}

void TwStandaloneWindow::askToSaveState()
{
    auto* holder = getPluginHolder();
    if (holder == nullptr)
        return;
    stateChooser = std::make_unique<tw::FileDialog> (TRANS ("Save current state"), stateChooserStartFor (*holder, true),
                                                     juce::String());
    const auto browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
    stateChooser->launch (browserFlags, [holder] (const juce::File& file)
    {
        if (! takeStateFile (*holder, file))
            return;
        juce::MemoryBlock data;
        holder->processor->getStateInformation (data);
        if (! file.replaceWithData (data.getData(), data.getSize()))
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst saving"),
                                                    TRANS ("Couldn't write to the specified file!"));
    });
}

void TwStandaloneWindow::askToLoadState()
{
    auto* holder = getPluginHolder();
    if (holder == nullptr)
        return;
    stateChooser = std::make_unique<tw::FileDialog> (TRANS ("Load a saved state"), stateChooserStartFor (*holder, false),
                                                     juce::String());
    stateChooser->launch (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [holder] (const juce::File& file)
    {
        if (file == juce::File() || holder->processor == nullptr)
            return;
        // Restoring starts from the defaults, so a file of anything else would reset every setting: it is
        // refused, and not remembered as the state file that Save would offer next.
        const auto data = tw::readSavedStateFile (file);
        if (! data.has_value())
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Load a saved state"),
                                                    "\"" + file.getFileName() + "\" holds no saved Tarnwell state.");
            return;
        }
        takeStateFile (*holder, file);
        holder->processor->setStateInformation (data->getData(), (int) data->getSize());
    });
}

void TwStandaloneWindow::attachConsole()
{
    auto* holder = getPluginHolder();
    auto* processor = holder != nullptr ? holder->processor.get() : nullptr;
    if (processor == nullptr)
        return;
    auto* console = dynamic_cast<tw::console::TwConsolePluginEditor*> (processor->getActiveEditor());
    if (console == nullptr || attachedConsole.getComponent() == console)
        return;

    attachedConsole = console;

    tw::console::StandaloneHooks hooks;
    hooks.showAppMenu = [this] { showAppMenu(); };
    hooks.getTempoSource = [this] { return (int) tempo->getSource(); };
    hooks.setTempoSource = [this] (int s) { tempo->handleMenuResult (s == 0 ? 1 : s == 1 ? 2 : 3); };
    hooks.getBpm = [this] { return tempo->getManualBpm(); };
    hooks.askManualBpm = [this] { tempo->askManualBpm(); };
    hooks.clockStatusText = [this] { return tempo->consoleClockText(); };
    hooks.showClockMenu = [this] { tempo->consoleShowDeviceMenu(); };
    hooks.canExport = [this]
    {
        auto* p = ourProcessor (getPluginHolder());
        return p != nullptr && p->exportUnavailableReason().isEmpty();
    };
    hooks.exportStatusText = [this]
    {
        auto* p = ourProcessor (getPluginHolder());
        return p != nullptr ? p->exportUnavailableReason() : juce::String();
    };
    hooks.exportPerformance = [this] { exportPerformance(); };

    auto& controller = console->getView().getController();
    controller.hooks = std::move (hooks);
    controller.hooksAttached = true;
    controller.signature.clear();
    controller.refresh();

    tempoButton.setVisible (false);
    exportButton.setVisible (false);
    // The console shows its own tooltips; two tooltip windows would both show each tip.
    tooltips.reset();
    tempo->setConsoleShown (true);
    tempo->pushToProcessor();
    if (auto* options = findOptionsButton())
        options->setVisible (false);
}

} // namespace tw_app
