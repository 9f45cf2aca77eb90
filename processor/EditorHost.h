#pragma once

#include "processor/DiagnosticsSnapshot.h"
#include "processor/Manifest.h"
#include "processor/view/RollModel.h"
#include "processor/Selection.h"

#include <juce_core/juce_core.h>

namespace tw
{

// The one way editors reach the processor. Commands return an empty text when accepted,
// otherwise the text to show; setters ignore what they may not change.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual const Manifest& manifest() const = 0;
    virtual const Selection& selection() const = 0;
    virtual const ShellState& shellState() const = 0;
    virtual RollModel& rollModel() = 0;
    virtual const ExpressionLanes& expressionLanes() const = 0;

    virtual bool isPerformanceStale() = 0;
    virtual bool isOutputArmed() = 0;
    virtual bool isCapturing() = 0;
    virtual bool hasSource() = 0;
    virtual bool canPerform() = 0;
    virtual bool isPerformanceReady() = 0;
    virtual bool hasCurrentPerformance() = 0;
    virtual bool listensToPerformed() = 0;
    virtual int sourceRevision() = 0;
    virtual double playheadSeconds() = 0;
    virtual juce::String statusLine() = 0;
    virtual const DiagnosticsSnapshot& diagnostics() const = 0;
    virtual bool currentTempo (double& bpm, int& beatsPerBar) = 0;

    virtual bool canSendOnPlay() = 0;
    virtual bool sendOnPlay() = 0;
    virtual void setSendOnPlay (bool on) = 0;
    virtual juce::String sendStatus() = 0;
    virtual bool canModulateTimbre() = 0;
    virtual bool timbreModulated() = 0;
    virtual void setTimbreModulated (bool on) = 0;
    virtual float timbreModulationValue() = 0;

    virtual juce::String applySelection (const Selection& selection) = 0;
    virtual void setShellState (const ShellState& shell) = 0;

    virtual juce::String recordMidi() = 0;
    virtual juce::String stopRecording() = 0;
    virtual juce::String importMidi() = 0;
    virtual juce::String perform() = 0;
    virtual juce::String sendNow() = 0;
    virtual juce::String stopSending() = 0;
    virtual void setListenToPerformed (bool performed) = 0;

    virtual juce::String performBlockedReason() = 0;
    virtual juce::String sendBlockedReason() = 0;
    virtual juce::StringArray restoreNotes() = 0;

    // perform() returns once the Perform has started; it then runs while isPerforming() holds, and
    // its result (the text perform() used to return) arrives as lastPerformResult() when
    // performsFinished() moves on. An editor shows "Performing…" for as long as it runs.
    virtual bool isPerforming() { return false; }
    virtual int performsFinished() { return 0; }
    virtual juce::String lastPerformResult() { return {}; }

    // Sending goes nowhere: the program has no MIDI output open. The text says where to choose one;
    // empty when there is an output, and always in a plug-in, which sends through its host.
    virtual juce::String missingOutputNote() { return {}; }
    // Recording hears nothing: the program has no MIDI input open. As above; a plug-in records what
    // its host feeds it.
    virtual juce::String missingInputNote() { return {}; }
};

} // namespace tw
