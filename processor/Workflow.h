#pragma once

#include "processor/Selection.h"

#include <juce_core/juce_core.h>

namespace tw
{

enum WorkflowState
{
    NoSource = 0,
    Capturing = 1,
    SourceReady = 2,
    Processing = 3,
    PerformanceReady = 4,
    OutputArmed = 5,
    Outputting = 6,
    Error = 7
};

struct StepResult
{
    bool ok = true;
    juce::String message;

    static StepResult accepted() { return {}; }
    static StepResult refused (const juce::String& text) { return { false, text }; }
};

// The user-visible progress of the processor. Every command that changes it goes
// through one of the steps below, which either move the state or refuse with a fixed text.
struct Workflow
{
    int state = NoSource;
    juce::StringPairArray settings { true }; // holds "config": the settings key of the selection
    juce::String performedFingerprint;
    juce::String requestedFingerprint; // the settings a running Perform was asked for
    juce::String errorMessage;
    juce::String tempoText { "none" };
    int sourceRevision = 0;
    bool hasSource = false;
    // Where a take that gives no new source puts the workflow back.
    int stateBeforeCapture = NoSource;
    juce::String errorBeforeCapture;

    static juce::String stateName (int state);

    StepResult checkSourceChange (const juce::String& action) const;
    StepResult sourceLoaded();
    StepResult beginCapture();
    // A take that is not used as the source leaves the workflow as it was before it: the source, the
    // performance and whether it is current stay as they were.
    StepResult finishCapture (bool newSource);
    StepResult beginPerform();
    StepResult finishPerform();
    StepResult failPerform (const juce::String& message);
    void clearError();

    juce::String performBlockedReason() const;
    juce::String fingerprint() const;

    bool isArmedState() const noexcept { return state == OutputArmed || state == Outputting; }
    bool holdsPerformance() const noexcept { return state == PerformanceReady || isArmedState(); }
    bool performanceIsCurrent() const { return holdsPerformance() && fingerprint() == performedFingerprint; }
};

// "instrument=<id>;style=<id>;midi_mode=<id>" followed by ";key=value" per override.
juce::String settingsKey (const Selection& selection);

} // namespace tw
