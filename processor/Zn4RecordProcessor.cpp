#include "processor/Zn4RecordProcessor.h"

#include "console/ConsoleEditorFactory.h"
#include "editor/shell/FileDialog.h"
#include "editor/shell/TwPluginEditor.h"
#include "processor/DiagnosticsScrub.h"
#include "processor/RunOnMessageThread.h"
#include "processor/SavedState.h"
#include "processor/SavedStateGuard.h"
#include "processor/perform/PerformTexts.h"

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

    // Room for a block's largest release and chase (every note and controller of sixteen
    // channels, about 56 KB) and for a dense performance of several messages a sample besides.
    // A restore would change the settings a running Perform was asked for.
    const char* const performingRestoreNote = "state not restored: a performance was running; restore it again once it has finished";

    std::size_t outputMidiBytes (int samplesPerBlock)
    {
        return 65536 + 64 * (std::size_t) juce::jmax (0, samplesPerBlock);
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

Zn4RecordProcessor::~Zn4RecordProcessor()
{
    // A host may free its plug-in on a thread of its own, but the dialogs and message boxes are windows:
    // they go on the message thread, and with them every callback that could still reach this processor.
    // None ever opened needs no message thread, so a processor a tool makes and frees anywhere goes in place.
    if (importChooser != nullptr || exportChooser != nullptr || ! messageBoxes.isEmpty())
        tw::runOnMessageThread ([this]
        {
            importChooser.reset();
            exportChooser.reset();
            messageBoxes.closeAll();
        });

    // Before any member goes: the worker may still be reading the helper.
    stopPerforming();
}

void Zn4RecordProcessor::loadManifest()
{
    manifestLoadNote = tw::loadManifestFile (*manifest, bundleContents.getChildFile ("Resources").getChildFile ("ui_manifest.json"));
    if (manifestLoadNote.isNotEmpty())
        restoreNotes.add (manifestLoadNote);
}

//==============================================================================
void Zn4RecordProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        hostMidi.reserve (outputMidiBytes (maximumExpectedSamplesPerBlock));
    }

    auto previous = sampleRate.exchange (newSampleRate);
    if (captureRunning.load() && previous != 0.0 && previous != newSampleRate)
        sampleRateChanged.store (true);
}

void Zn4RecordProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    if (! buffer.hasBeenCleared())
        buffer.clear();

    const int numSamples = buffer.getNumSamples();
    captureIncoming (midi, numSamples);
    hostMidi.adopt (midi);

    tw::BlockContext context;
    context.numSamples = numSamples;
    context.sampleRate = sampleRate.load (std::memory_order_acquire);
    context.host = readHostFacts (numSamples, context.sampleRate);
    context.modulationEnabled = timbreModulatedLive.load (std::memory_order_acquire)
                                && mpeOutput.load (std::memory_order_acquire) && ! isStandalone();
    context.modulationValue = timbreParameter->get();

    scheduleExchange.beginBlock();
    const bool played = player.process (playbackLink, context, midi);
    scheduleExchange.endBlock();
    hostMidi.handBack (midi);
    if (played)
        timbreModulationValue.store (context.modulationValue, std::memory_order_release);
}

juce::AudioProcessorEditor* Zn4RecordProcessor::createEditor()
{
    // The console when it binds to this build's skin and manifest; the classic editor otherwise.
    if (auto console = tw::console::createConsoleEditor (*this))
        return console.release();
    return new tw::TwPluginEditor (*this);
}

//==============================================================================
void Zn4RecordProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto text = tw::savedStateText (*selection, *shellState, timbreParameter->get());
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void Zn4RecordProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1)
        return;

    tw::Selection restoredSelection;
    tw::ShellState restoredShell;
    juce::StringArray notes;
    // An oversized state, or one that is not UTF-8, is refused before its bytes are copied into a
    // text. A state without the parameter (any older one) gives it its default, 0.
    float restoredTimbre = 0.0f;
    auto refusal = tw::savedStateRefusal (data, (std::size_t) sizeInBytes);
    const bool taken = refusal.isEmpty()
                       && tw::restoreSavedState (juce::String::fromUTF8 (static_cast<const char*> (data), sizeInBytes),
                                                 *manifest, restoredSelection, restoredShell, notes, &restoredTimbre);
    if (refusal.isNotEmpty())
        notes.add (refusal);

    // Set at once, on the host's own thread: a host reads its parameters back right after a restore.
    if (taken && ! performRunning.load (std::memory_order_acquire))
        timbreParameter->setValueNotifyingHost (timbreParameter->convertTo0to1 (restoredTimbre));

    auto apply = [this, taken, restoredSelection, restoredShell, notes]
    {
        if (workflow.state == tw::Processing)
            keepStateWithNotes ({ performingRestoreNote });
        else if (taken)
            applyRestoredState (restoredSelection, restoredShell, notes);
        else
            keepStateWithNotes (notes);
    };

    // Editors read these records on the message thread without a lock, so a restore that a host
    // makes from another thread is handed over to the message thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        apply();
        return;
    }

    std::weak_ptr<bool> alive = aliveFlag;
    juce::MessageManager::callAsync ([alive, apply]
    {
        if (alive.lock() != nullptr)
            apply();
    });
}

void Zn4RecordProcessor::keepStateWithNotes (const juce::StringArray& notes)
{
    restoreNotes.clear();
    if (manifestLoadNote.isNotEmpty())
        restoreNotes.add (manifestLoadNote);
    restoreNotes.addArray (notes);
}

void Zn4RecordProcessor::applyRestoredState (const tw::Selection& restoredSelection,
                                             const tw::ShellState& restoredShell,
                                             const juce::StringArray& notes)
{
    *selection = restoredSelection;
    *shellState = restoredShell;
    // As for a selection change: a performance made with the settings before the restore is no longer current.
    workflow.settings.set ("config", settingsKey (*selection));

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
        line << separator << tw::millisecondsText (lastRun.prepareMs) << " ms";
    return line;
}

juce::String Zn4RecordProcessor::applySelection (const tw::Selection& newSelection)
{
    auto key = settingsKey (newSelection);
    if (workflow.isArmedState())
        return "Disarm the output before changing settings.";
    if (workflow.state == tw::Capturing)
        return "Stop recording first.";
    // The running Perform was asked for the settings as they are; its result is to match them.
    if (workflow.state == tw::Processing)
        return "Wait for the performance to finish.";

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
    if (workflow.state != tw::PerformanceReady)
        return "Perform first.";
    if (! workflow.performanceIsCurrent())
        return "The settings changed since this performance. Press Perform again.";
    return {};
}

//==============================================================================
// The commands the editors call; their bodies live in the Processor*.cpp file of their stage.
juce::String Zn4RecordProcessor::recordMidi()
{
    return startCapture();
}

juce::String Zn4RecordProcessor::stopRecording()
{
    return finishCaptureTake();
}

juce::String Zn4RecordProcessor::importMidi()
{
    if (auto check = workflow.checkSourceChange ("loading"); ! check.ok)
        return check.message;
    openImportChooser();
    return {};
}

juce::String Zn4RecordProcessor::sendNow()
{
    return armOutput();
}

juce::String Zn4RecordProcessor::stopSending()
{
    return stopSendingNow();
}

juce::String Zn4RecordProcessor::missingOutputNote() const
{
    return midiOutputName == noMidiOutput
               ? juce::String ("No MIDI output selected: choose one in Options > Audio/MIDI Settings.")
               : juce::String();
}

juce::String Zn4RecordProcessor::missingInputNote() const
{
    return noMidiInput ? juce::String ("No MIDI input selected: choose one in Options > Audio/MIDI Settings.")
                       : juce::String();
}

juce::String Zn4RecordProcessor::sendStatusText() const
{
    if (transportWait.load (std::memory_order_acquire))
        if (auto text = tw::sendStateText (sendState.load (std::memory_order_acquire)); text.isNotEmpty())
            return text;
    return sendStatusOverride;
}
