#include "processor/Zn4RecordProcessor.h"

#include "processor/source/CaptureTake.h"
#include "processor/view/PerformanceViewModel.h"

#include <thread>

// Capture: the audio thread fills the preallocated slots; stopping hands the take over as the new source.

namespace
{
    const char* const rateChangedText = "Capture stopped because the host audio sample rate changed. Please record the phrase again.";
    const char* const bufferFullText = "Capture stopped at its 32768-event limit. Nothing was discarded, but this take cannot be used.";
    const char* const takeUnwritableText = "The take could not be written to the temporary folder.";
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

    const bool failed = lastCaptureCount == 0;
    if (failed)
    {
        sourceFilePath.clear();
        madeSourceFile.remove();
    }
    else
    {
        const double bpm = tw::takeTempoBpm (tempoBpm);
        const auto take = tw::takeFileFor (juce::Time::currentTimeMillis());
        if (take == juce::File()
            || ! tw::writeTakeFile (tw::takeMidiFile (captureBuffer.data(), lastCaptureCount, bpm, timeSigNumerator, timeSigDenominator), take)
            || take.getSize() <= 0)
        {
            // The take is lost, but the source it was to replace is still good: keep it.
            if (take != juce::File())
                take.deleteFile();
            workflow.finishCapture (false, true, takeUnwritableText);
            lastRun.message = takeUnwritableText;
            return takeUnwritableText;
        }
        importBpm = bpm;
        sourceFilePath = take.getFullPathName();
        madeSourceFile.replace (take);
    }
    originalSourcePath.clear();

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
