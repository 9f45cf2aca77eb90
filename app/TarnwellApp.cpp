#include "app/TarnwellApp.h"

#include "processor/Zn4RecordProcessor.h"

namespace tw_app
{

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

TarnwellApp::TarnwellApp()
{
    appProperties.setStorageParameters (settingsOptions());
}

void TarnwellApp::initialise (const juce::String&)
{
    auto* settings = appProperties.getUserSettings();
    const auto colour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    window = std::make_unique<TwStandaloneWindow> (getApplicationName(), colour, *settings);
    window->setVisible (true);
    startTimer (100);
}

void TarnwellApp::serviceMidiOutput()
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

    auto* processor = dynamic_cast<Zn4RecordProcessor*> (holder->processor.get());
    if (processor == nullptr)
        return;

    const juce::String name = output != nullptr ? output->getName() : juce::String ("none selected");
    if (name != processor->midiOutputName)
    {
        processor->midiOutputName = name;
        processor->publishDiagnostics();
    }
}

void TarnwellApp::systemRequestedQuit()
{
    if (window != nullptr)
        if (auto* holder = window->getPluginHolder())
            holder->savePluginState();
    quit();
}

void TarnwellApp::shutdown()
{
    stopTimer();
    window.reset();
    appProperties.saveIfNeeded();
}

} // namespace tw_app
