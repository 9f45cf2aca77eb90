#include "processor/Zn4RecordProcessor.h"

#include "processor/DiagnosticsScrub.h"
#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/PerformRetime.h"
#include "processor/perform/PerformTexts.h"
#include "processor/playback/PerformanceExport.h"
#include "processor/view/PerformanceViewModel.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/SavedState.h"
#include "processor/source/SourceImport.h"

#include <thread>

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

void Zn4RecordProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    if (! buffer.hasBeenCleared())
        buffer.clear();

    const int numSamples = buffer.getNumSamples();
    captureIncoming (midi, numSamples);

    tw::BlockContext context;
    context.numSamples = numSamples;
    context.sampleRate = sampleRate.load (std::memory_order_acquire);
    context.host = readHostFacts();
    context.modulationEnabled = timbreModulatedLive.load (std::memory_order_acquire)
                                && mpeOutput.load (std::memory_order_acquire) && ! isStandalone();
    context.modulationValue = timbreParameter->get();

    scheduleExchange.beginBlock();
    const bool played = player.process (playbackLink, context, midi);
    scheduleExchange.endBlock();
    if (played)
        timbreModulationValue.store (context.modulationValue, std::memory_order_release);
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
// Commands whose pipelines are not part of this build yet answer with their refusal texts.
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

juce::String Zn4RecordProcessor::sendStatusText() const
{
    if (transportWait.load (std::memory_order_acquire))
        if (auto text = tw::sendStateText (sendState.load (std::memory_order_acquire)); text.isNotEmpty())
            return text;
    return sendStatusOverride;
}

//==============================================================================
// Capture, playback, sending and export

namespace
{
    const char* const rateChangedText = "Capture stopped because the host audio sample rate changed. Please record the phrase again.";
    const char* const bufferFullText = "Capture stopped at its 32768-event limit. Nothing was discarded, but this take cannot be used.";
    const char* const noOriginalNotesText = "This performance has no original notes to play. Listen to Performed, then Send Now.";
}

void Zn4RecordProcessor::captureIncoming (const juce::MidiBuffer& midi, int numSamples)
{
    // stopRecording clears captureRunning and then waits while this flag is up, so the slots it
    // reads are never written by a block that saw the take still running (both sides seq_cst).
    captureWriting.store (true);
    if (captureRunning.load() && captureActive.load (std::memory_order_relaxed))
    {
        const double rate = sampleRate.load (std::memory_order_acquire);
        if (captureSampleRate != rate)
        {
            captureStopReason.store (2, std::memory_order_relaxed);
            captureActive.store (false, std::memory_order_relaxed);
        }
        else
        {
            int count = captureCount.load (std::memory_order_relaxed);
            const double start = captureSeconds.load (std::memory_order_relaxed);
            const bool room = tw::appendCapturedMessages (midi, captureBuffer.data(), captureCapacity, count, start, rate);
            captureCount.store (count, std::memory_order_relaxed);
            if (room)
                captureSeconds.store (start + numSamples / rate, std::memory_order_relaxed);
            else
            {
                captureStopReason.store (1, std::memory_order_relaxed);
                captureActive.store (false, std::memory_order_relaxed);
            }
        }
    }
    captureWriting.store (false, std::memory_order_release);
}

tw::HostFacts Zn4RecordProcessor::readHostFacts()
{
    tw::HostFacts facts;
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (position.hasValue())
    {
        facts.playing = position->getIsPlaying();
        if (auto ppq = position->getPpqPosition(); ppq.hasValue())
        {
            facts.ppq = *ppq;
            facts.positionKnown = true;
        }
        if (auto bpm = position->getBpm(); bpm.hasValue())
            facts.bpm = *bpm;
        if (facts.bpm > 0.0)
        {
            hostBpm.store (facts.bpm, std::memory_order_release);
            hostBpmKnown.store (true, std::memory_order_release);
        }
        if (auto sig = position->getTimeSignature(); sig.hasValue())
        {
            hostTimeSigNumerator.store (sig->numerator, std::memory_order_release);
            hostTimeSigDenominator.store (sig->denominator, std::memory_order_release);
            hostTimeSigKnown.store (true, std::memory_order_release);
        }
    }
    hostPlaying.store (facts.playing, std::memory_order_release);
    return facts;
}

juce::String Zn4RecordProcessor::startCapture()
{
    if (workflow.state == tw::Capturing)
        return "Already recording.";
    if (auto check = workflow.checkSourceChange ("recording"); ! check.ok)
        return check.message;

    workflow.state = tw::Capturing;
    workflow.errorMessage.clear();

    const auto tempoText = workflow.tempoText;
    refreshTempo();
    workflow.tempoText = tempoText;

    resetCaptureBuffer (captureBuffer);
    captureCapacity = captureSlots;

    auto& lanes = *expressionLanes;
    for (auto* lane : { &lanes.velocity, &lanes.cc11, &lanes.pressure, &lanes.pitch, &lanes.timbre })
        lane->clear();
    lanes.endSeconds = 0.0;
    lanes.pitchScale = 2.0;

    auto& d = *diagnostics;
    d.recentTransitions.clear();
    d.recentMessages.clear();
    d.sourceNoteCount = 0;
    d.performedNoteCount = 0;
    d.outputEventCount = 0;
    d.overridesCount = 0;
    d.prepareMs = 0.0;
    d.pushTransition (Workflow::stateName (workflow.state));

    captureCount.store (0);
    captureSeconds.store (0.0);
    captureStopReason.store (0);
    captureSampleRate = sampleRate.load();
    captureActive.store (true);
    sampleRateChanged.store (false);
    captureRunning.store (true);
    return {};
}

juce::String Zn4RecordProcessor::finishCaptureTake()
{
    if (workflow.state != tw::Capturing)
        return "Not recording.";

    captureRunning.store (false);
    while (captureWriting.load())
        std::this_thread::yield();

    captureActive.store (false);
    lastCaptureCount = captureCount.load();
    const double takeSeconds = captureSeconds.load();
    const int stopReason = captureStopReason.load();

    lastRun = RunSummary();
    lastRun.capturedEvents = lastCaptureCount;

    if (sampleRateChanged.load (std::memory_order_acquire) || stopReason == 2 || stopReason == 1)
    {
        const juce::String message (stopReason == 1 && ! sampleRateChanged.load() ? bufferFullText : rateChangedText);
        workflow.finishCapture (false, true, message);
        lastRun.message = message;
        return message;
    }

    const auto take = tw::takeFileFor (juce::Time::currentTimeMillis());
    originalSourcePath.clear();

    bool failed = lastCaptureCount == 0;
    if (! failed)
    {
        const double bpm = tempoBpm > 0.0 ? tempoBpm : 120.0;
        failed = take == juce::File()
                 || ! tw::writeTakeFile (tw::takeMidiFile (captureBuffer.data(), lastCaptureCount, bpm, timeSigNumerator, timeSigDenominator), take);
        if (! failed)
            importBpm = bpm;
    }
    if (failed && take != juce::File())
        take.deleteFile();
    sourceFilePath = take.existsAsFile() && take.getSize() > 0 ? take.getFullPathName() : juce::String();

    ++sourceGeneration;
    sourceName = "Recorded phrase";
    originalTempoMapValid = false;
    originalTempoMapGeneration = -1;
    originalTimeFormat = 0;
    originalTempoEvents.clear();

    rollModel.sourceNotes = tw::rollNotesFromTake (captureBuffer.data(), lastCaptureCount, takeSeconds);
    rollModel.performedNotes.clear();
    rollModel.bendPoints.clear();
    rollModel.beatsPerSecond = tempoBpm / 60.0;
    rollModel.beatsPerBar = timeSigNumerator;
    sourceNoteCount = (int) rollModel.sourceNotes.size();

    workflow.finishCapture (true, failed, {});

    lastRun.sourceNotes = sourceNoteCount;
    lastRun.ok = ! failed;
    lastRun.message = failed ? juce::String ("No notes were captured.")
                             : "Captured " + juce::String (lastCaptureCount) + " MIDI event(s).";
    return {};
}

juce::String Zn4RecordProcessor::armOutput()
{
    refreshTempo();
    pollSendState();

    const bool waitForTransport = sendOnPlay.load (std::memory_order_acquire) && ! isStandalone();
    if (waitForTransport && hostPlaying.load (std::memory_order_acquire))
        return tw::sendStateText (tw::sendTransportRunning);
    if (auto reason = sendBlockedReason(); reason.isNotEmpty())
        return reason;

    const bool ready = scheduleInstalled.load (std::memory_order_acquire) && liveSchedule.load (std::memory_order_acquire) != nullptr;
    // Without original notes the audio thread would have nothing to play and a synced send
    // would sit at "Queued" for ever.
    if (ready && playOriginal.load (std::memory_order_acquire) && liveOriginalEvents.load (std::memory_order_acquire) == nullptr)
        return noOriginalNotesText;

    workflow.state = tw::OutputArmed;
    if (! ready)
    {
        workflow.state = tw::PerformanceReady;
        return "No schedule is ready. Perform first.";
    }

    playPosition.store (0, std::memory_order_relaxed);
    restartRequest.store (true, std::memory_order_release);
    sendStatusOverride.clear();
    transportWait.store (waitForTransport, std::memory_order_release);
    if (waitForTransport)
    {
        sendState.store (tw::sendQueued, std::memory_order_release);
        freshArm.store (true, std::memory_order_release);
    }
    armed.store (true, std::memory_order_release);
    return {};
}

juce::String Zn4RecordProcessor::stopSendingNow()
{
    if (! workflow.isArmedState())
        return "Not armed.";

    workflow.state = tw::PerformanceReady;
    armed.store (false, std::memory_order_release);
    if (transportWait.exchange (false, std::memory_order_acq_rel))
    {
        controllerResetRequest.store (true, std::memory_order_release);
        sendState.store (tw::sendNone, std::memory_order_release);
    }
    else
    {
        allNotesOffRequest.store (true, std::memory_order_release);
    }
    return {};
}

void Zn4RecordProcessor::pollSendState()
{
    if (! transportWait.load (std::memory_order_acquire))
        return;

    const auto stateBefore = workflow.state;
    const int code = sendState.load (std::memory_order_acquire);
    if (code < tw::sendSentOnce)
    {
        if (workflow.holdsPerformance() && workflow.fingerprint() != workflow.performedFingerprint)
        {
            stopSendingNow();
            sendStatusOverride = tw::sendStateText (tw::sendOutOfDate);
        }
    }
    else
    {
        sendStatusOverride = sendStatusText();
        armed.store (false, std::memory_order_release);
        transportWait.store (false, std::memory_order_release);
        if (workflow.isArmedState())
            workflow.state = tw::PerformanceReady;
    }

    if (workflow.state != stateBefore)
        diagnostics->pushTransition (Workflow::stateName (workflow.state));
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

    // A new source leaves no accepted performance behind it.
    lastRun.eventCount = -1;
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
    juce::File destination;

    if (problem.isEmpty())
    {
        result = tw::SourceImport::normalise (picked, { tempoKnown, tempoBpm, timeSigNumerator, timeSigDenominator });
        problem = result.error;
    }
    if (problem.isEmpty())
    {
        destination = tw::SourceImport::normalisedFileName();
        if (destination == juce::File() || ! tw::SourceImport::write (result.normalised, destination))
            problem = "The imported source could not be written to the temporary folder.";
    }

    if (problem.isNotEmpty())
    {
        if (destination != juce::File())
            destination.deleteFile();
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

    expressionLanes->clear();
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

//== Piano exact pass ==========================================================
Zn4RecordProcessor::ExactPassReport Zn4RecordProcessor::runExactPass (zn3::Schedule& performed, const TempoMap& map,
                                                                      const juce::String& instrumentId,
                                                                      const juce::String& midiMode,
                                                                      const juce::String& styleId,
                                                                      bool referenceLoaded) const
{
    const auto timing = tw::referenceTimingFrom (map.timeFormat, map.firstNoteOnSeconds, map.tempoEvents);
    return tw::runExactPass (performed, timing, instrumentId, midiMode, styleId, referenceLoaded);
}

juce::String Zn4RecordProcessor::exportUnavailableReason() const
{
    if (schedule != nullptr && exportSnapshot.valid)
        return exportSnapshot.sourceGeneration == sourceGeneration
                   ? juce::String()
                   : juce::String ("That performance belongs to the previous source. Perform again, then Export.");
    return "Perform first, then Export writes that performance.";
}

void Zn4RecordProcessor::exportResultInteractive (std::function<void (const juce::String&, bool)> completion)
{
    auto report = [completion] (const juce::String& message, bool ok)
    {
        if (completion)
            completion (message, ok);
    };

    if (auto reason = exportUnavailableReason(); reason.isNotEmpty())
        return report (reason, false);

    auto performance = std::make_shared<const zn3::Schedule> (*schedule);
    auto snapshot = std::make_shared<const ExportSnapshot> (exportSnapshot);
    const bool stale = workflow.holdsPerformance() && workflow.fingerprint() != workflow.performedFingerprint;

    auto chooser = std::make_shared<juce::FileChooser> ("Export the performed MIDI",
                                                        tw::suggestedExportFile (*snapshot, sourceName), "*.mid;*.midi");
    std::weak_ptr<bool> alive = aliveFlag;
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    chooser->launchAsync (flags, [this, alive, chooser, performance, snapshot, stale, report] (const juce::FileChooser& fc)
    {
        if (alive.lock() == nullptr)
            return;
        const auto chosen = fc.getResult();
        if (chosen == juce::File())
            return;

        // The paths as they are now: a newer import or capture is protected too.
        juce::Array<juce::File> sources;
        for (const auto& path : { snapshot->sourceFile, originalSourcePath, sourceFilePath })
            if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
                sources.add (juce::File (path));

        const auto outcome = tw::exportToChosenFile (*performance, *snapshot, chosen, sources, stale);
        report (outcome.message, outcome.ok);
    });
}

//==============================================================================
// Perform

namespace
{
    const char* const noMessageFailureText = "The helper reported a failure without saying why.";
    const char* const timedOutText = "The helper did not finish in time and was stopped.";
}

juce::String Zn4RecordProcessor::perform (const juce::String& midiMode)
{
    refreshTempo();

    if (appTempoActive)
    {
        if (appTempoBlocker.isNotEmpty())
            return appTempoBlocker;

        if (originalSourcePath.isNotEmpty() && importTempoKnown != tempoKnown)
        {
            const bool reimported = juce::File::isAbsolutePath (originalSourcePath)
                                    && juce::File (originalSourcePath).existsAsFile()
                                    && normaliseSource (juce::File (originalSourcePath));
            if (! reimported)
                return "The tempo source changed since import. Import the file again.";
            loadSourceNotes (juce::File (sourceFilePath));
            sourceNoteCount = (int) rollModel.sourceNotes.size();
            importTempoKnown = tempoKnown;
        }
    }

    if (auto begun = workflow.beginPerform(); ! begun.ok)
        return begun.message;

    lastRun.eventsSha256.clear();

    auto fail = [this] (const juce::String& workflowText, const juce::String& userText)
    {
        workflow.failPerform (workflowText);
        return userText;
    };
    auto failLogged = [this] (const juce::String& workflowText, const juce::String& source,
                              const juce::String& logText, const juce::String& userText)
    {
        workflow.failPerform (workflowText);
        diagnostics->appendMessage (source, logText);
        publishDiagnostics();
        return userText;
    };

    if (sourceFilePath.isEmpty())
        return fail ("there is no captured source file", "No captured source.");

    const auto temp = tw::privateTempFolder();

    if (tempoKnown && importBpm > 0.0 && std::abs (importBpm - tempoBpm) > 1.0e-6)
    {
        // A failed copy keeps the source it was made from: that file is still good.
        const auto retimed = tw::createUniqueFile (temp, tw::retimedFileName (juce::Time::currentTimeMillis()));
        if (retimed == juce::File() || ! juce::File::isAbsolutePath (sourceFilePath)
            || ! tw::retimeSourceFile (juce::File (sourceFilePath), tempoBpm, retimed))
        {
            if (retimed != juce::File())
                retimed.deleteFile();
            return fail ("the source could not be re-timed to the host tempo",
                         "The source could not be re-timed to the project tempo.");
        }
        sourceFilePath = retimed.getFullPathName();
        importBpm = tempoBpm;
    }

    const auto paths = locateHelper();
    if (! tw::payloadComplete (paths))
        return fail ("payload incomplete in this bundle", "Payload incomplete.");

    const auto envelope = tw::buildEnvelope (sourceFilePath, *selection, midiMode);
    if (! envelope.ok)
        return fail ("the request holds a number that is not finite", envelope.error);

    const auto envelopeFile = tw::createUniqueFile (temp, tw::envelopeFileName (midiMode, juce::Time::currentTimeMillis()));
    if (envelopeFile == juce::File() || ! envelopeFile.replaceWithText (envelope.text, false, false, nullptr))
    {
        envelopeFile.deleteFile();
        return failLogged ("the request could not be written", "helper", "the request could not be written to the temporary folder",
                           "The request could not be written to the temporary folder.");
    }

    const double startMs = juce::Time::getMillisecondCounterHiRes();
    tw::HelperProcess helper;
    if (! helper.start ({ paths.launcherFile, envelopeFile.getFullPathName() }))
    {
        envelopeFile.deleteFile();
        return failLogged ("the helper could not be launched", "helper", "the helper could not be launched",
                           "Helper failed to start.");
    }

    const auto run = helper.readAllAndWait (helperTimeoutMs);
    lastRun.prepareMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    envelopeFile.deleteFile();

    if (run.timedOut)
        return failLogged ("the helper did not finish in time", "helper",
                           "the helper did not finish within " + tw::millisecondsText (helperTimeoutMs / 1000.0) + " s and was stopped",
                           timedOutText);

    // parseReply refuses what juce::JSON::parse would misread: NUL bytes, broken UTF-8, numbers it overflows on.
    juce::var reply;
    tw::parseReply (run.output.data(), run.output.size(), reply);
    if (! tw::isJsonObject (reply))
    {
        lastRun.message = juce::String::fromUTF8 (run.output.data(), (int) run.output.size()).substring (0, 400);
        return failLogged ("the helper returned no parseable payload", "helper", helperErrorText ({}),
                           "Unparseable helper output.");
    }

    lastRun.code = reply["code"].toString();
    if (reply["status"].toString() != "ok")
    {
        // Without a message an empty text would read as success to the caller.
        lastRun.message = reply["message"].toString();
        const auto userText = lastRun.message.isNotEmpty() ? lastRun.message : juce::String (noMessageFailureText);
        return failLogged (userText, "error", helperErrorText (lastRun.code), userText);
    }

    auto performed = std::make_unique<zn3::Schedule>();
    juce::String eventsError;
    if (! readEvents (reply, *performed, eventsError))
    {
        lastRun.message = eventsError;
        return fail ("the schedule could not be built: " + eventsError, eventsError);
    }

    {
        TempoMap tempoMap;
        const bool referenceLoaded = loadSendReference (tempoMap);
        exactPassReport = runExactPass (*performed, tempoMap, selection->instrument, midiMode, selection->style, referenceLoaded);
    }
    if (exactPassReport.ran)
    {
        if (exactPassReport.status == "APPLIED")
            if (auto* object = reply.getDynamicObject())
                object->setProperty ("events", tw::scheduleAsReplyEvents (*performed));
        diagnostics->appendMessage ("pianov2", tw::exactPassLogText (exactPassReport));
    }

    lastRun.eventCount = (int) performed->events.size();
    const auto& modulation = reply["host_modulation_permitted"];
    performed->hostModulationPermitted = modulation.isBool() && static_cast<bool> (modulation);

    if (const auto& capture = reply["capture"]; tw::isJsonObject (capture))
    {
        lastRun.describe = capture["describe"].toString();
        lastRun.engineNotes = static_cast<int> (capture["note_count"]);
    }
    lastRun.sourceNotes = sourceNoteCount;
    if (const auto& provenance = reply["provenance"]; tw::isJsonObject (provenance))
    {
        lastRun.hostModule = provenance["host_module"].toString();
        lastRun.eventsSha256 = provenance["events_sha256"].toString();
    }

    buildExpressionLanes (reply);
    readEngineDiagnostics (reply);

    const bool mpe = midiMode == "mpe";
    mpeOutput.store (mpe, std::memory_order_release);
    installSchedule (std::move (performed), readOriginalEvents (reply, mpe));

    lastRun.ok = true;
    workflow.finishPerform();
    diagnostics->appendMessage ("command", tw::performAcceptedText (lastRun.eventCount, lastRun.prepareMs));
    publishDiagnostics();
    return {};
}
