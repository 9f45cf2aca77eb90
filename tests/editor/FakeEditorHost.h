#pragma once

#include "processor/EditorHost.h"

namespace tw::test
{

// An editor host over plain members: tests set what the editor reads and see what it stores.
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
    double playhead = -1.0;
    bool sendOnPlayAllowed = false;
    int shellStores = 0;

    const Manifest& manifest() const override { return manifestValue; }
    const Selection& selection() const override { return selectionValue; }
    const ShellState& shellState() const override { return shell; }
    RollModel& rollModel() override { return roll; }
    const ExpressionLanes& expressionLanes() const override { return lanes; }

    bool isPerformanceStale() override { return false; }
    bool isOutputArmed() override { return false; }
    bool isCapturing() override { return false; }
    bool hasSource() override { return ! roll.sourceNotes.empty(); }
    bool canPerform() override { return hasSource(); }
    bool isPerformanceReady() override { return ! roll.performedNotes.empty(); }
    bool hasCurrentPerformance() override { return isPerformanceReady(); }
    bool listensToPerformed() override { return true; }
    int sourceRevision() override { return 0; }
    double playheadSeconds() override { return playhead; }
    juce::String statusLine() override { return status; }
    const DiagnosticsSnapshot& diagnostics() const override { return snapshot; }
    bool currentTempo (double& bpm, int& beatsPerBar) override { bpm = 120.0; beatsPerBar = 4; return true; }

    bool canSendOnPlay() override { return sendOnPlayAllowed; }
    bool sendOnPlay() override { return false; }
    void setSendOnPlay (bool) override {}
    juce::String sendStatus() override { return {}; }
    bool canModulateTimbre() override { return false; }
    bool timbreModulated() override { return false; }
    void setTimbreModulated (bool) override {}
    float timbreModulationValue() override { return 0.0f; }

    juce::String applySelection (const Selection& s) override { selectionValue = s; return {}; }
    void setShellState (const ShellState& s) override { shell = s; ++shellStores; }

    juce::String recordMidi() override { return {}; }
    juce::String stopRecording() override { return {}; }
    juce::String importMidi() override { return {}; }
    juce::String perform() override { return {}; }
    juce::String sendNow() override { return {}; }
    juce::String stopSending() override { return {}; }
    void setListenToPerformed (bool) override {}

    juce::String performBlockedReason() override { return {}; }
    juce::String sendBlockedReason() override { return {}; }
    juce::StringArray restoreNotes() override { return {}; }

    // The shipped manifest, so that the editor shows what the product shows.
    void loadShippedManifest()
    {
        juce::String error;
        const auto file = juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json");
        readManifest (manifestValue, juce::JSON::parse (file), error);
    }
};

} // namespace tw::test
