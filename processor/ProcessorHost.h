/*
 * Declares ProcessorHost, the EditorHost that editors are given. It holds a reference to the
 * processor and forwards every interface call to it, routing commands through a private logged
 * helper so each one is recorded with its result. The processor is only forward-declared here,
 * which keeps editor code from depending on the processor's full header.
 */
#pragma once

#include "processor/EditorHost.h"

// A declaration suffices because the host keeps only a reference; the .cpp includes the full
// class.
class Zn4RecordProcessor;

namespace tw
{

// The only EditorHost: forwards every call to the processor that outlives the editor.
class ProcessorHost final : public EditorHost
{
public:
    // The reference is bound once and cannot be reseated, so the processor has to outlive this
    // host.
    explicit ProcessorHost (Zn4RecordProcessor& processorToUse) : processor (processorToUse) {}

    const Manifest& manifest() const override;
    const Selection& selection() const override;
    const ShellState& shellState() const override;
    RollModel& rollModel() override;
    const ExpressionLanes& expressionLanes() const override;

    bool isPerformanceStale() override;
    bool isOutputArmed() override;
    bool isCapturing() override;
    bool hasSource() override;
    bool canPerform() override;
    bool isPerformanceReady() override;
    bool hasCurrentPerformance() override;
    bool listensToPerformed() override;
    int sourceRevision() override;
    double playheadSeconds() override;
    juce::String statusLine() override;
    const DiagnosticsSnapshot& diagnostics() const override;
    bool currentTempo (double& bpm, int& beatsPerBar) override;

    bool canSendOnPlay() override;
    bool sendOnPlay() override;
    void setSendOnPlay (bool on) override;
    juce::String sendStatus() override;
    bool canModulateTimbre() override;
    bool timbreModulated() override;
    void setTimbreModulated (bool on) override;
    float timbreModulationValue() override;

    juce::String applySelection (const Selection& selection) override;
    void setShellState (const ShellState& shell) override;

    juce::String recordMidi() override;
    juce::String stopRecording() override;
    juce::String importMidi() override;
    juce::String perform() override;
    juce::String sendNow() override;
    juce::String stopSending() override;
    void setListenToPerformed (bool performed) override;

    juce::String performBlockedReason() override;
    juce::String sendBlockedReason() override;
    juce::StringArray restoreNotes() override;

    bool isPerforming() override;
    int performsFinished() override;
    juce::String lastPerformResult() override;
    juce::String missingOutputNote() override;
    juce::String missingInputNote() override;

private:
    // Logs the command with its result and returns the result, which keeps each command method to
    // one line.
    juce::String logged (const juce::String& command, const juce::String& result);

    Zn4RecordProcessor& processor;
};

} // namespace tw
