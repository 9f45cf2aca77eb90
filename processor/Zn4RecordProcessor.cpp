#include "processor/Zn4RecordProcessor.h"

#include "processor/DiagnosticsScrub.h"
#include "processor/HelperReply.h"
#include "processor/PerformanceViewModel.h"
#include "processor/SourceImport.h"
#include "processor/SavedState.h"

#include <sstream>

namespace
{
    // The program lives in Contents/MacOS and a VST3 in Contents/<arch>, so Contents is two levels up;
    // an LV2 binary sits directly in its bundle folder, which plays the part of Contents.
    juce::File contentsOfRunningBinary()
    {
        auto binaryFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
        if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_LV2)
            return binaryFolder;
        return binaryFolder.getParentDirectory();
    }

    juce::String percentText (float value, int)
    {
        return juce::String (juce::roundToInt (value * 100.0f)) + "%";
    }
}

Zn4RecordProcessor::BusesProperties Zn4RecordProcessor::busLayout()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

Zn4RecordProcessor::Zn4RecordProcessor() : Zn4RecordProcessor (contentsOfRunningBinary()) {}

Zn4RecordProcessor::Zn4RecordProcessor (const juce::File& contents)
    : juce::AudioProcessor (busLayout()), bundleContents (contents)
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "timbreModulation", 1 }, "Timbre Modulation",
        juce::NormalisableRange<float> (-1.0f, 1.0f, 0.0f, 1.0f), 0.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (percentText));
    timbreParameter = parameter.get();
    addParameter (parameter.release());

    captureBuffer.assign ((std::size_t) captureSlots, CapturedEvent {});
    captureCapacity = captureSlots;

    manifest = std::make_unique<tw::Manifest>();
    selection = std::make_unique<tw::Selection>();
    shellState = std::make_unique<tw::ShellState>();
    expressionLanes = std::make_unique<tw::ExpressionLanes>();
    diagnostics = std::make_unique<tw::DiagnosticsSnapshot>();
    diagnostics->pushTransition (Workflow::stateName (workflow.state));

    loadManifest();
}

Zn4RecordProcessor::~Zn4RecordProcessor() = default;

void Zn4RecordProcessor::loadManifest()
{
    manifestLoadNote = tw::loadManifestFile (*manifest, bundleContents.getChildFile ("Resources").getChildFile ("ui_manifest.json"));
    if (manifestLoadNote.isNotEmpty())
        restoreNotes.add (manifestLoadNote);
}

//==============================================================================
void Zn4RecordProcessor::prepareToPlay (double newSampleRate, int)
{
    auto previous = sampleRate.exchange (newSampleRate);
    if (captureRunning.load() && previous != 0.0 && previous != newSampleRate)
        sampleRateChanged.store (true);
}

void Zn4RecordProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
    timbreModulationValue.store (timbreParameter->get(), std::memory_order_release);
}

juce::AudioProcessorEditor* Zn4RecordProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void Zn4RecordProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto text = tw::savedStateText (*selection, *shellState);
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void Zn4RecordProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1)
        return;

    tw::Selection restoredSelection;
    tw::ShellState restoredShell;
    juce::StringArray notes;
    tw::restoreSavedState (juce::String::fromUTF8 (static_cast<const char*> (data), sizeInBytes),
                           *manifest, restoredSelection, restoredShell, notes);

    // Editors read these records on the message thread without a lock, so a restore that a host
    // makes from another thread is handed over to the message thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        applyRestoredState (restoredSelection, restoredShell, notes);
        return;
    }

    std::weak_ptr<bool> alive = aliveFlag;
    juce::MessageManager::callAsync ([this, alive, restoredSelection, restoredShell, notes]
    {
        if (alive.lock() != nullptr)
            applyRestoredState (restoredSelection, restoredShell, notes);
    });
}

void Zn4RecordProcessor::applyRestoredState (const tw::Selection& restoredSelection,
                                             const tw::ShellState& restoredShell,
                                             const juce::StringArray& notes)
{
    *selection = restoredSelection;
    *shellState = restoredShell;

    restoreNotes.clear();
    // A broken manifest explains every later restore note, so it stays visible.
    if (manifestLoadNote.isNotEmpty())
        restoreNotes.add (manifestLoadNote);
    restoreNotes.addArray (notes);

    if (isStandalone())
        shellState->timbreModulated = false;
    timbreModulatedLive.store (shellState->timbreModulated);

    diagnostics->recentTransitions.clear();
    diagnostics->recentMessages.clear();
    diagnostics->sourceNoteCount = 0;
    diagnostics->performedNoteCount = 0;
    diagnostics->outputEventCount = 0;
    diagnostics->overridesCount = 0;
    diagnostics->prepareMs = 0.0;
    diagnostics->pushTransition (Workflow::stateName (workflow.state));
}

//==============================================================================
void Zn4RecordProcessor::refreshTempo()
{
    if (appTempoActive)
    {
        tempoKnown = appTempoKnown;
        tempoBpm = (appTempoKnown && appTempoBpm > 0.0) ? appTempoBpm : 120.0;
    }
    else
    {
        if (hostBpmKnown.load (std::memory_order_acquire))
        {
            tempoBpm = hostBpm.load (std::memory_order_acquire);
            tempoKnown = true;
        }
        if (hostTimeSigKnown.load (std::memory_order_acquire))
        {
            timeSigNumerator = hostTimeSigNumerator.load (std::memory_order_acquire);
            timeSigDenominator = hostTimeSigDenominator.load (std::memory_order_acquire);
        }
    }

    workflow.tempoText = tempoKnown ? juce::String (tempoBpm, 4) : juce::String ("none");
}

//==============================================================================
juce::String Zn4RecordProcessor::scrubForDiagnostics (const juce::String& text)
{
    return tw::scrubForDiagnostics (text);
}

void Zn4RecordProcessor::publishDiagnostics()
{
    auto& d = *diagnostics;
    d.version = "Tarnwell 1.1.0 (11)";
    d.midiOutputName = midiOutputName;
    d.pushTransition (Workflow::stateName (workflow.state));
    d.sourceNoteCount = (int) rollModel.sourceNotes.size();
    d.performedNoteCount = (int) rollModel.performedNotes.size();
    d.outputEventCount = juce::jmax (0, lastRun.eventCount);
    d.prepareMs = lastRun.prepareMs;
    d.engineModule = scrubForDiagnostics (lastRun.hostModule);
    d.sourcePath = scrubForDiagnostics (sourceFilePath);
    d.eventsSha256 = lastRun.eventsSha256;
    d.format = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    auto* instrument = manifest->findInstrument (selection->instrument);
    d.instrumentLabel = instrument != nullptr ? instrument->label : selection->instrument;

    d.styleLabel = manifest->styleLabel (selection->instrument, selection->style);
    if (instrument != nullptr && instrument->offered
        && (instrument->allBeta || instrument->betaPlayers.contains (selection->style)))
        d.styleLabel << manifest->betaLabelSuffix;

    auto modeIndex = tw::indexOfOption (manifest->midiModes, selection->midiMode);
    d.midiModeLabel = modeIndex >= 0 ? manifest->midiModes.getReference (modeIndex).label : selection->midiMode;

    d.stateName = Workflow::stateName (workflow.state);
    d.overridesCount = selection->overrides.size();
}

void Zn4RecordProcessor::logCommand (const juce::String& command, const juce::String& result)
{
    diagnostics->appendMessage ("command", command + " -> " + (result.isEmpty() ? juce::String ("accepted") : result));
    publishDiagnostics();
}

//==============================================================================
juce::String Zn4RecordProcessor::statusLine() const
{
    if (workflow.state == tw::Capturing)
        return "Recording...";

    if (rollModel.sourceNotes.empty() && sourceFilePath.isEmpty())
        return "No source yet";

    const juce::String separator ("   |   ");
    juce::String line;
    line << (int) rollModel.sourceNotes.size() << " source notes";

    if (lastRun.sourceNotes != lastRun.engineNotes && lastRun.eventCount >= 0)
        line << " (** the engine saw " << lastRun.engineNotes << " **)";
    if (! rollModel.performedNotes.empty())
        line << separator << (int) rollModel.performedNotes.size() << " performed notes";
    if (lastRun.eventCount > 0)
        line << separator << lastRun.eventCount << " events";
    if (auto points = expressionLanes->totalPoints(); points > 0)
        line << separator << (int) points << " expression points";
    if (lastRun.prepareMs > 0.0)
    {
        std::ostringstream stream; // six significant digits, as a default stream writes a double
        stream << lastRun.prepareMs;
        line << separator << juce::String (stream.str()) << " ms";
    }
    return line;
}

juce::String Zn4RecordProcessor::applySelection (const tw::Selection& newSelection)
{
    auto key = settingsKey (newSelection);
    if (workflow.isArmedState())
        return "Disarm the output before changing settings.";
    if (workflow.state == tw::Capturing)
        return "Stop recording first.";

    workflow.settings.set ("config", key);
    *selection = newSelection;
    return {};
}

void Zn4RecordProcessor::setShellState (const tw::ShellState& shell)
{
    auto previousTimbre = shellState->timbreModulated;
    *shellState = shell;
    if (armed.load (std::memory_order_acquire))
        shellState->timbreModulated = previousTimbre;
    if (isStandalone())
        shellState->timbreModulated = false;
    timbreModulatedLive.store (shellState->timbreModulated);
}

void Zn4RecordProcessor::setListenToPerformed (bool performed)
{
    if (performed == listenToPerformed)
        return;
    refreshTempo();
    if (! workflow.performanceIsCurrent())
        return;
    listenToPerformed = performed;
    playOriginal.store (! listenToPerformed);
}

juce::String Zn4RecordProcessor::sendBlockedReason() const
{
    if (workflow.state == tw::PerformanceReady)
        return workflow.fingerprint() == workflow.performedFingerprint
                   ? juce::String()
                   : juce::String ("The settings changed since this performance. Press Perform again.");
    return "Perform first.";
}

//==============================================================================
// Commands whose pipelines are not part of this build yet answer with their refusal texts.
juce::String Zn4RecordProcessor::commandNotAvailable() const
{
    return "Not available.";
}

juce::String Zn4RecordProcessor::recordMidi()
{
    if (workflow.state == tw::Capturing)
        return "Already recording.";
    if (auto check = workflow.checkSourceChange ("recording"); ! check.ok)
        return check.message;
    return commandNotAvailable();
}

juce::String Zn4RecordProcessor::stopRecording()
{
    if (workflow.state != tw::Capturing)
        return "Not recording.";
    return commandNotAvailable();
}

juce::String Zn4RecordProcessor::importMidi()
{
    if (auto check = workflow.checkSourceChange ("loading"); ! check.ok)
        return check.message;
    openImportChooser();
    return {};
}

juce::String Zn4RecordProcessor::perform (const juce::String&)
{
    refreshTempo();
    if (appTempoBlocker.isNotEmpty())
        return appTempoBlocker;
    if (auto reason = workflow.performBlockedReason(); reason.isNotEmpty())
        return reason;
    return commandNotAvailable();
}

juce::String Zn4RecordProcessor::sendNow()
{
    if (auto reason = sendBlockedReason(); reason.isNotEmpty())
        return reason;
    return commandNotAvailable();
}

juce::String Zn4RecordProcessor::stopSending()
{
    if (! workflow.isArmedState())
        return "Not armed.";
    return commandNotAvailable();
}

juce::String Zn4RecordProcessor::sendStatusText() const
{
    return sendStatusOverride;
}

//==============================================================================
// Source import

void Zn4RecordProcessor::openImportChooser()
{
    auto chooser = std::make_shared<juce::FileChooser> ("Import a MIDI phrase", juce::File(), "*.mid;*.midi");
    std::weak_ptr<bool> alive = aliveFlag;
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, alive, chooser] (const juce::FileChooser& closed)
    {
        if (alive.lock() == nullptr)
            return;
        auto picked = closed.getResult();
        if (! picked.existsAsFile())
            return; // cancelled: the source and the workflow stay as they were
        if (auto text = importSource (picked); text.isNotEmpty())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Import MIDI", text);
    });
}

juce::String Zn4RecordProcessor::importSource (const juce::File& picked)
{
    // The workflow may have moved on while the chooser was open.
    if (auto check = workflow.checkSourceChange ("loading"); ! check.ok)
        return check.message;

    auto tempoText = workflow.tempoText;
    refreshTempo();
    workflow.tempoText = tempoText;

    juce::String error;
    if (! normaliseSource (picked, &error))
    {
        diagnostics->appendMessage ("import", "the file could not be read as MIDI, or carries no notes: " + picked.getFileName());
        publishDiagnostics();
        return error;
    }

    loadSourceNotes (juce::File (sourceFilePath));
    sourceNoteCount = (int) rollModel.sourceNotes.size();
    originalSourcePath = picked.getFullPathName();
    importTempoKnown = tempoKnown;
    ++sourceGeneration;
    sourceName = picked.getFileNameWithoutExtension();

    originalTempoMapValid = false;
    originalTimeFormat = 0;
    originalTempoEvents.clearQuick();
    originalTempoMapGeneration = sourceGeneration;
    juce::MidiFile own;
    if (tw::SourceImport::readMidiFile (picked, own).isEmpty())
    {
        originalTimeFormat = own.getTimeFormat();
        if (originalTimeFormat > 0)
        {
            originalTempoEvents = tw::SourceImport::originalTempoEvents (own);
            originalTempoMapValid = true;
        }
    }

    workflow.sourceLoaded();
    if (droppedEventCount > 0)
        diagnostics->appendMessage ("import", "normalised: " + juce::String (droppedEventCount) + " unsupported metadata event(s) removed");
    publishDiagnostics();
    return {};
}

bool Zn4RecordProcessor::normaliseSource (const juce::File& file, juce::String* error)
{
    juce::MidiFile picked;
    auto problem = tw::SourceImport::readMidiFile (file, picked);
    tw::SourceImport::Result result;
    auto destination = tw::SourceImport::normalisedFileName();

    if (problem.isEmpty())
    {
        result = tw::SourceImport::normalise (picked, { tempoKnown, tempoBpm, timeSigNumerator, timeSigDenominator });
        problem = result.error;
    }
    if (problem.isEmpty() && ! tw::SourceImport::write (result.normalised, destination))
        problem = "The imported source could not be written to the temporary folder.";

    if (problem.isNotEmpty())
    {
        if (error != nullptr)
            *error = problem;
        return false;
    }

    droppedEventCount = result.droppedEventCount;
    importBpm = tempoBpm;
    sourceFilePath = destination.getFullPathName();
    return true;
}

void Zn4RecordProcessor::loadSourceNotes (const juce::File& normalised)
{
    juce::MidiFile midi;
    if (tw::SourceImport::readMidiFile (normalised, midi).isNotEmpty())
        return;

    rollModel.sourceNotes = tw::SourceImport::notesOf (midi);
    if (rollModel.hoveredNote >= (int) rollModel.sourceNotes.size())
        rollModel.hoveredNote = -1;
    rollModel.performedNotes.clear();
    rollModel.bendPoints.clear();

    auto& lanes = *expressionLanes;
    lanes.velocity.clear();
    lanes.cc11.clear();
    lanes.pressure.clear();
    lanes.pitch.clear();
    lanes.timbre.clear();
    lanes.endSeconds = 0.0;
    lanes.pitchScale = 2.0;
}

tw::OriginalTiming Zn4RecordProcessor::originalTiming() const
{
    return { originalTempoMapValid, originalTempoMapGeneration, originalTimeFormat, &originalTempoEvents };
}

//==============================================================================
// Helper reply, schedule installation and view model

bool Zn4RecordProcessor::readEvents (const juce::var& reply, zn3::Schedule& target, juce::String& error)
{
    return tw::readEvents (reply, target, error);
}

void Zn4RecordProcessor::readEngineDiagnostics (const juce::var& reply)
{
    for (auto& line : tw::engineDiagnosticMessages (reply))
        diagnostics->appendMessage ("engine", line);
}

std::unique_ptr<zn3::Schedule> Zn4RecordProcessor::readOriginalEvents (const juce::var& reply, bool mpe)
{
    return tw::readOriginalEvents (reply, mpe);
}

void Zn4RecordProcessor::buildExpressionLanes (const juce::var& reply)
{
    tw::buildPerformanceView (reply, tempoBpm, timeSigNumerator, rollModel, *expressionLanes);
}

void Zn4RecordProcessor::installSchedule (std::unique_ptr<zn3::Schedule> newSchedule,
                                          std::unique_ptr<zn3::Schedule> newOriginalEvents)
{
    // Playback and export walk the events forwards; a rewrite after reading may have moved some.
    if (newSchedule != nullptr)
        tw::sortByTime (*newSchedule);

    scheduleExchange.publish (schedule, liveSchedule, std::move (newSchedule));
    scheduleExchange.publish (originalEvents, liveOriginalEvents, std::move (newOriginalEvents));
    scheduleInstalled.store (true, std::memory_order_release);

    ExportSnapshot fresh;
    fresh.sourceGeneration = sourceGeneration;
    fresh.mpe = mpeOutput.load (std::memory_order_acquire);
    fresh.sourceFile = originalSourcePath;
    if (schedule != nullptr && juce::File::isAbsolutePath (sourceFilePath))
        fresh.valid = tw::loadSourceTiming (juce::File (sourceFilePath), tempoKnown, sourceGeneration, originalTiming(), fresh.tempo);
    exportSnapshot = std::move (fresh);
}

bool Zn4RecordProcessor::loadSendReference (TempoMap& map)
{
    if (! juce::File::isAbsolutePath (sourceFilePath))
        return false;
    if (! tw::loadSourceTiming (juce::File (sourceFilePath), tempoKnown, sourceGeneration, originalTiming(), map))
        return false;
    return map.timeFormat > 0;
}

bool Zn4RecordProcessor::readTempoMap (const juce::String& path, TempoMap& map, bool takeTiming)
{
    return juce::File::isAbsolutePath (path) && tw::readTempoMap (juce::File (path), map, takeTiming);
}
