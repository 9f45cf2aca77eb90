#pragma once

#include "processor/EditorHost.h"

namespace tw::test
{

// An EditorHost whose answers the test sets and which records, in order, every command and setter called on it.
class FakeEditorHost : public tw::EditorHost
{
public:
    tw::Manifest manifestRecord;
    tw::Selection selectionRecord;
    tw::ShellState shell;
    tw::RollModel roll;
    tw::ExpressionLanes lanes;
    tw::DiagnosticsSnapshot snapshot;

    bool stale = false, armed = false, capturing = false, source = false, performable = false;
    bool ready = false, current = false, performed = true, onPlayOffered = true, onPlay = false;
    bool timbreOffered = true;
    int revision = 0;
    double playhead = -1.0;
    float modulation = 0.0f;
    juce::String line, send;
    juce::StringArray notes;

    // Answers of the commands; an empty text means accepted.
    juce::String selectionAnswer, recordAnswer, stopRecordingAnswer, importAnswer, performAnswer, sendAnswer,
        stopSendingAnswer, performBlocked, sendBlocked;

    juce::StringArray calls;

    const tw::Manifest& manifest() const override { return manifestRecord; }
    const tw::Selection& selection() const override { return selectionRecord; }
    const tw::ShellState& shellState() const override { return shell; }
    tw::RollModel& rollModel() override { return roll; }
    const tw::ExpressionLanes& expressionLanes() const override { return lanes; }

    bool isPerformanceStale() override { return stale; }
    bool isOutputArmed() override { return armed; }
    bool isCapturing() override { return capturing; }
    bool hasSource() override { return source; }
    bool canPerform() override { return performable; }
    bool isPerformanceReady() override { return ready; }
    bool hasCurrentPerformance() override { return current; }
    bool listensToPerformed() override { return performed; }
    int sourceRevision() override { return revision; }
    double playheadSeconds() override { return playhead; }
    juce::String statusLine() override { return line; }
    const tw::DiagnosticsSnapshot& diagnostics() const override { return snapshot; }
    bool currentTempo (double& bpm, int& beatsPerBar) override
    {
        bpm = 120.0;
        beatsPerBar = 4;
        return true;
    }

    bool canSendOnPlay() override { return onPlayOffered; }
    bool sendOnPlay() override { return onPlay; }
    void setSendOnPlay (bool on) override
    {
        calls.add ("setSendOnPlay " + juce::String (on ? "true" : "false"));
        onPlay = on && onPlayOffered;
    }
    juce::String sendStatus() override { return send; }
    bool canModulateTimbre() override { return timbreOffered; }
    bool timbreModulated() override { return shell.timbreModulated; }
    void setTimbreModulated (bool on) override
    {
        calls.add ("setTimbreModulated " + juce::String (on ? "true" : "false"));
        shell.timbreModulated = on && timbreOffered;
    }
    float timbreModulationValue() override { return modulation; }

    juce::String applySelection (const tw::Selection& next) override
    {
        calls.add ("applySelection");
        if (selectionAnswer.isEmpty())
            selectionRecord = next;
        return selectionAnswer;
    }
    void setShellState (const tw::ShellState& next) override
    {
        calls.add ("setShellState");
        shell = next;
    }

    juce::String recordMidi() override { return command ("recordMidi", recordAnswer); }
    juce::String stopRecording() override { return command ("stopRecording", stopRecordingAnswer); }
    juce::String importMidi() override { return command ("importMidi", importAnswer); }
    juce::String perform() override { return command ("perform", performAnswer); }
    juce::String sendNow() override { return command ("sendNow", sendAnswer); }
    juce::String stopSending() override { return command ("stopSending", stopSendingAnswer); }
    void setListenToPerformed (bool on) override
    {
        calls.add ("setListenToPerformed " + juce::String (on ? "true" : "false"));
        if (current)
            performed = on;
    }

    juce::String performBlockedReason() override { return performBlocked; }
    juce::String sendBlockedReason() override { return sendBlocked; }
    juce::StringArray restoreNotes() override { return notes; }

    int count (const juce::String& call) const
    {
        int n = 0;
        for (auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

private:
    juce::String command (const juce::String& name, const juce::String& answer)
    {
        calls.add (name);
        return answer;
    }
};

} // namespace tw::test
