/*
 * An EditorHost whose state is all public fields, so a test can set what the editor reads and
 * check what it wrote. Several workflow queries fall back along a chain when their optional is
 * unset: source notes give hasSource, that gives canPerform, performed notes give
 * isPerformanceReady, and that gives hasCurrentPerformance. The two setters and
 * setListenToPerformed log their argument before they apply their gate. A command only logs its
 * name and returns the answer field of the same name. setShellState is counted in shellStores
 * rather than logged.
 */
#pragma once

#include "processor/EditorHost.h"

#include <optional>

namespace tw::test
{

// An editor host over plain members: tests set what the editor reads and see what it stores. Commands and
// setters are recorded in `calls`, in order; each command answers with the text the test put in its answer.
class FakeEditorHost : public EditorHost
{
public:
    Manifest manifestValue;
    Selection selectionValue;
    ShellState shell;
    RollModel roll;
    ExpressionLanes lanes;
    DiagnosticsSnapshot snapshot;
    juce::String status { "No source loaded." };
    // Starts at -1.0, the value the roll tests use when there is no playhead.
    double playhead = -1.0;
    bool sendOnPlayAllowed = false;
    // Incremented by every setShellState call, which never appears in calls.
    int shellStores = 0;

    // Workflow answers. Unset ones follow the roll: a source note means a source, a performed note a performance.
    bool stale = false, armed = false, capturing = false;
    // Left unset, each of these follows the roll or another answer, as the overrides below show.
    // Once set, it overrides that fallback.
    std::optional<bool> source, performable, ready, current;
    bool performed = true, onPlay = false, timbreOffered = false;
    int revision = 0;
    float modulation = 0.0f;
    juce::String send;
    juce::StringArray notes;
    // A Perform running on the processor's worker, and its count and answer once finished.
    bool performing = false;
    int finished = 0;
    juce::String finishedAnswer;
    juce::String outputNote, inputNote;

    juce::String selectionAnswer, recordAnswer, stopRecordingAnswer, importAnswer, performAnswer, sendAnswer,
        stopSendingAnswer, performBlocked, sendBlocked;
    juce::StringArray calls;

    const Manifest& manifest() const override { return manifestValue; }
    const Selection& selection() const override { return selectionValue; }
    const ShellState& shellState() const override { return shell; }
    RollModel& rollModel() override { return roll; }
    const ExpressionLanes& expressionLanes() const override { return lanes; }

    bool isPerformanceStale() override { return stale; }
    bool isOutputArmed() override { return armed; }
    bool isCapturing() override { return capturing; }
    // With nothing set, a roll holding source notes gives true for both hasSource and canPerform.
    // A roll holding performed notes gives true for both isPerformanceReady and
    // hasCurrentPerformance.
    bool hasSource() override { return source.value_or (! roll.sourceNotes.empty()); }
    bool canPerform() override { return performable.value_or (hasSource()); }
    bool isPerformanceReady() override { return ready.value_or (! roll.performedNotes.empty()); }
    bool hasCurrentPerformance() override { return current.value_or (isPerformanceReady()); }
    bool listensToPerformed() override { return performed; }
    int sourceRevision() override { return revision; }
    double playheadSeconds() override { return playhead; }
    juce::String statusLine() override { return status; }
    const DiagnosticsSnapshot& diagnostics() const override { return snapshot; }
    bool currentTempo (double& bpm, int& beatsPerBar) override { bpm = 120.0; beatsPerBar = 4; return true; }

    bool canSendOnPlay() override { return sendOnPlayAllowed; }
    bool sendOnPlay() override { return onPlay; }
    void setSendOnPlay (bool on) override
    {
        calls.add (juce::String ("setSendOnPlay ") + (on ? "true" : "false"));
        // The request is always logged, but sending on play turns on only when sendOnPlayAllowed
        // is set, so a test can check that the editor asked even when the host refuses.
        onPlay = on && sendOnPlayAllowed;
    }
    juce::String sendStatus() override { return send; }
    bool canModulateTimbre() override { return timbreOffered; }
    bool timbreModulated() override { return shell.timbreModulated; }
    void setTimbreModulated (bool on) override
    {
        calls.add (juce::String ("setTimbreModulated ") + (on ? "true" : "false"));
        // The flag lives in shell, so timbreModulated reads whatever setShellState last stored as
        // well as what this setter wrote. It turns on only when timbreOffered is set.
        shell.timbreModulated = on && timbreOffered;
    }
    float timbreModulationValue() override { return modulation; }

    juce::String applySelection (const Selection& s) override
    {
        calls.add ("applySelection");
        // An empty answer means the host accepts and stores the selection. Any other text is
        // returned as the refusal and leaves selectionValue as it was.
        if (selectionAnswer.isEmpty())
            selectionValue = s;
        return selectionAnswer;
    }
    void setShellState (const ShellState& s) override
    {
        shell = s;
        ++shellStores;
    }

    juce::String recordMidi() override { return command ("recordMidi", recordAnswer); }
    juce::String stopRecording() override { return command ("stopRecording", stopRecordingAnswer); }
    juce::String importMidi() override { return command ("importMidi", importAnswer); }
    juce::String perform() override { return command ("perform", performAnswer); }
    juce::String sendNow() override { return command ("sendNow", sendAnswer); }
    juce::String stopSending() override { return command ("stopSending", stopSendingAnswer); }
    void setListenToPerformed (bool on) override
    {
        calls.add (juce::String ("setListenToPerformed ") + (on ? "true" : "false"));
        // The change sticks only when there is a current performance. With current unset, that
        // comes from ready or from the roll having performed notes.
        if (hasCurrentPerformance())
            performed = on;
    }

    juce::String performBlockedReason() override { return performBlocked; }
    juce::String sendBlockedReason() override { return sendBlocked; }
    juce::StringArray restoreNotes() override { return notes; }
    bool isPerforming() override { return performing; }
    int performsFinished() override { return finished; }
    juce::String lastPerformResult() override { return finishedAnswer; }
    juce::String missingOutputNote() override { return outputNote; }
    juce::String missingInputNote() override { return inputNote; }

    // Matches whole entries, so a setter is counted with its argument, for example count
    // ("setSendOnPlay true").
    int count (const juce::String& call) const { return calls.indexOf (call) < 0 ? 0 : countOf (call); }

    // The shipped manifest, so that the editor shows what the product shows.
    void loadShippedManifest()
    {
        juce::String error;
        // Read from the source tree named by TW_SOURCE_DIR; any error text readManifest reports
        // stays in this function.
        const auto file = juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json");
        readManifest (manifestValue, juce::JSON::parse (file), error);
    }

private:
    juce::String command (const juce::String& name, const juce::String& answer)
    {
        calls.add (name);
        return answer;
    }

    int countOf (const juce::String& call) const
    {
        int n = 0;
        for (auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

} // namespace tw::test
