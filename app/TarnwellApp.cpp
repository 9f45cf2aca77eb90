#include "app/TarnwellApp.h"

#include "processor/Zn4RecordProcessor.h"

#include <iostream>

namespace tw_app
{

namespace
{
bool anyMidiInputEnabled (const juce::AudioDeviceManager& devices)
{
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        if (devices.isMidiInputDeviceEnabled (input.identifier))
            return true;
    return false;
}
} // namespace

juce::PropertiesFile::Options TarnwellApp::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tarnwell";
    options.filenameSuffix = ".settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::String TarnwellApp::alreadyRunningLine (bool reached)
{
    return reached ? "Tarnwell is already running; its window was brought to the front."
                   : "Tarnwell is already running.";
}

TarnwellApp::TarnwellApp() = default;

bool TarnwellApp::initialiseApp()
{
    if (! instance.acquire())
    {
        std::cout << alreadyRunningLine (instance.askRunningCopyToShow()) << std::endl;
        setApplicationReturnValue (0);
        return false;
    }
    instance.listen ([this] { anotherInstanceStarted ({}); });
    // JUCEApplication's own step adds only the macOS main menu.
    return juce::JUCEApplicationBase::initialiseApp();
}

void TarnwellApp::initialise (const juce::String&)
{
    const auto options = settingsOptions();
    auto opened = openSettings (options.getDefaultFile(), options);
    settings = std::move (opened.settings);
    toldSettingsUnsaved = ! opened.saves;

    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    const auto colour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    window = std::make_unique<TwStandaloneWindow> ("Tarnwell", colour, *settings);
    window->onQuitRequested = [this] { requestQuit(); };
    window->setVisible (true);
    if (auto* devices = deviceManager())
    {
        devices->addChangeListener (this);
        midiInputOpen = anyMidiInputEnabled (*devices);
    }

    // After the window: building it restored the processor state, which replaces the notes.
    tellAboutSettings (opened.notice);

    quitSignals = std::make_unique<QuitSignals> ([this] { requestQuit(); });
    displayWatch = std::make_unique<DisplayLossWatch> ([this] { saveOnLostDisplay(); });
    startTimer (100);
}

void TarnwellApp::tellAboutSettings (const juce::String& notice)
{
    if (notice.isEmpty() || toldAboutSettings.contains (notice))
        return;
    toldAboutSettings.add (notice);
    std::cerr << "Tarnwell: " << notice << std::endl;
    if (window != nullptr)
        showSettingsNotice (window->getAudioProcessor(), notice);
}

void TarnwellApp::showSettingsNotice (juce::AudioProcessor* audioProcessor, const juce::String& notice)
{
    if (auto* processor = dynamic_cast<Zn4RecordProcessor*> (audioProcessor))
    {
        processor->restoreNotes.addIfNotAlreadyThere (notice);
        processor->diagnostics->appendMessage ("settings", notice);
        processor->publishDiagnostics();
    }
}

void TarnwellApp::saveSettings()
{
    if (settings == nullptr || settings->saveIfNeeded() || toldSettingsUnsaved)
        return;
    toldSettingsUnsaved = true;
    const auto file = settingsOptions().getDefaultFile();
    const auto reason = settingsWriteProblem (file);
    tellAboutSettings (unsavedSettingsNotice (file, reason.isNotEmpty() ? reason : juce::String ("the write failed")));
}

void TarnwellApp::timerCallback()
{
    serviceMidiDevices();
    // JUCE saves the settings a while after each change and keeps quiet when that fails.
    if (settings != nullptr && ! toldSettingsUnsaved
        && settingsSaveOverdue (settingsPendingSince, settings->needsToBeSaved(), juce::Time::getMillisecondCounter(),
                                settingsOptions().millisecondsBeforeSaving))
        saveSettings();
}

void TarnwellApp::serviceMidiDevices()
{
    auto* holder = window != nullptr ? window->getPluginHolder() : nullptr;
    if (holder == nullptr)
        return;

    auto* output = holder->deviceManager.getDefaultMidiOutput();
    // The holder's player hands each block's MIDI to this output with sample times; only the
    // output's own thread sends it at those times. Checked on every tick, so an output picked in
    // the settings starts sending at once.
    if (output != nullptr && ! output->isBackgroundThreadRunning())
        output->startBackgroundThread();

    // Both on every tick: a reset replaces the processor.
    auto* processor = dynamic_cast<Zn4RecordProcessor*> (holder->processor.get());
    if (processor == nullptr)
        return;
    processor->noMidiInput = ! midiInputOpen;

    const juce::String name = output != nullptr ? output->getName() : juce::String (Zn4RecordProcessor::noMidiOutput);
    if (name != processor->midiOutputName)
    {
        processor->midiOutputName = name;
        processor->publishDiagnostics();
    }
}

juce::AudioDeviceManager* TarnwellApp::deviceManager()
{
    auto* holder = window != nullptr ? window->getPluginHolder() : nullptr;
    return holder != nullptr ? &holder->deviceManager : nullptr;
}

void TarnwellApp::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* devices = deviceManager())
        midiInputOpen = anyMidiInputEnabled (*devices);
}

void TarnwellApp::anotherInstanceStarted (const juce::String&)
{
    if (window == nullptr)
        return;
    window->setMinimised (false);
    window->setVisible (true);
    window->toFront (true);
}

void TarnwellApp::saveStateOnce()
{
    if (stateSaved || window == nullptr)
        return;
    if (auto* holder = window->getPluginHolder())
    {
        holder->savePluginState();
        stateSaved = true;
    }
}

void TarnwellApp::requestQuit()
{
    if (quitting)
        return;
    quitting = true;
    // Open dialogs and menus do not hold the quit up: the state is saved as it stands.
    saveStateOnce();
    quit();
}

void TarnwellApp::systemRequestedQuit()
{
    requestQuit();
}

void TarnwellApp::saveOnLostDisplay()
{
    // The process ends when this returns, without the way down through shutdown; the window's
    // position is the one it last had.
    saveStateOnce();
    if (window != nullptr && settings != nullptr)
    {
        settings->setValue ("windowX", window->getX());
        settings->setValue ("windowY", window->getY());
    }
    saveSettings();
}

void TarnwellApp::shutdown()
{
    stopTimer();
    displayWatch.reset();
    quitSignals.reset();
    // A quit that did not come through requestQuit (JUCE's own) still keeps the state.
    saveStateOnce();
    if (auto* devices = deviceManager())
        devices->removeChangeListener (this);
    // A box still open may be centred on one of the window's dialogs; JUCE would re-centre it when the look
    // changes, or delete it only once the window has gone.
    ProgramLook::closeOpenBoxes();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    window.reset();
    saveSettings();
}

} // namespace tw_app
