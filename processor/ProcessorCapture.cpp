#include "processor/Zn4RecordProcessor.h"

#include "processor/source/CaptureTake.h"
#include "processor/view/PerformanceViewModel.h"

#include <thread>

// Capture: the audio thread fills the preallocated slots; stopping hands the take over as the new source.
// A take that cannot be used (no note, cut short, not written) changes nothing it would have
// replaced: the source, its roll and lanes, the performance and the diagnostics record stay as they were.

namespace
{
    const char* const rateChangedText = "Capture stopped because the host audio sample rate changed. Please record the phrase again.";
    const char* const bufferFullText = "Capture stopped at its 32768-event limit. Nothing was discarded, but this take cannot be used.";
    const char* const takeUnwritableText = "The take could not be written to the temporary folder.";
    const char* const noNotesText = "No notes were captured.";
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
    if (auto begun = workflow.beginCapture(); ! begun.ok)
        return begun.message;

    const auto tempoText = workflow.tempoText;
    refreshTempo();
    workflow.tempoText = tempoText;

    resetCaptureBuffer (captureBuffer);
    captureCapacity = captureSlots;

    // The take starts a record of its own; a take that is not used puts this one back.
    diagnosticsBeforeTake = *diagnostics;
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

juce::String Zn4RecordProcessor::keepSourceAfterTake (const juce::String& reason)
{
    workflow.finishCapture (false);
    diagnostics->restoreEarlier (std::move (diagnosticsBeforeTake));
    diagnosticsBeforeTake = {};
    lastRun.ok = false;
    lastRun.capturedEvents = lastCaptureCount;
    lastRun.message = reason;
    return reason;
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

    if (sampleRateChanged.load (std::memory_order_acquire) || stopReason == 2 || stopReason == 1)
        return keepSourceAfterTake (stopReason == 1 && ! sampleRateChanged.load() ? bufferFullText : rateChangedText);
    // Hosts send all-notes-off and controller resets when their transport stops, and a wheel or pedal
    // touched by mistake sends messages too: a take without a note the roll would show is no phrase.
    auto takeNotes = tw::rollNotesFromTake (captureBuffer.data(), lastCaptureCount, takeSeconds);
    if (takeNotes.empty())
        return keepSourceAfterTake (noNotesText);

    const double bpm = tw::takeTempoBpm (tempoBpm);
    const auto take = tw::takeFileFor (juce::Time::currentTimeMillis());
    if (take == juce::File()
        || ! tw::writeTakeFile (tw::takeMidiFile (captureBuffer.data(), lastCaptureCount, takeSeconds, bpm, timeSigNumerator, timeSigDenominator), take)
        || take.getSize() <= 0)
    {
        if (take != juce::File())
            take.deleteFile();
        return keepSourceAfterTake (takeUnwritableText);
    }

    importBpm = bpm;
    sourceFilePath = take.getFullPathName();
    madeSourceFile.replace (take);
    originalSourcePath.clear();
    diagnosticsBeforeTake = {};

    ++sourceGeneration;
    sourceName = "Recorded phrase";
    originalTempoMapValid = false;
    originalTempoMapGeneration = -1;
    originalTimeFormat = 0;
    originalTempoEvents.clear();

    rollModel.sourceNotes = std::move (takeNotes);
    rollModel.performedNotes.clear();
    rollModel.bendPoints.clear();
    rollModel.beatsPerSecond = tempoBpm / 60.0;
    rollModel.beatsPerBar = timeSigNumerator;
    sourceNoteCount = (int) rollModel.sourceNotes.size();
    expressionLanes->clear();

    workflow.finishCapture (true);

    lastRun = RunSummary();
    lastRun.capturedEvents = lastCaptureCount;
    lastRun.sourceNotes = sourceNoteCount;
    lastRun.ok = true;
    lastRun.message = "Captured " + juce::String (lastCaptureCount) + " MIDI event(s).";
    return {};
}
