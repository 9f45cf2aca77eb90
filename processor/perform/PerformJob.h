#pragma once

#include "processor/exact/ExactPassReport.h"
#include "processor/playback/ExportSnapshot.h"
#include "processor/playback/Schedule.h"
#include "processor/view/PerformanceViewModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace tw
{

class PerformStop;

// What the worker needs once the request is written, copied on the message thread so that the
// worker reads nothing the processor owns.
struct PerformRequest
{
    juce::String launcherFile;
    juce::File envelopeFile;
    int helperTimeoutMs = 120000;
    std::size_t helperOutputBytes = 0;

    juce::String midiMode, instrument, style;
    double tempoBpm = 120.0;
    int beatsPerBar = 4;

    // The source's timing, for the piano exact pass and the export snapshot.
    juce::String sourceFile;
    bool tempoKnown = false;
    int sourceGeneration = 0;
    bool originalTimingValid = false;
    int originalTimingGeneration = -1;
    int originalTimeFormat = 0;
    juce::Array<juce::MidiMessage> originalTempoEvents;
};

// What the worker hands back to the message thread: a failure to report or a performance to install.
struct PerformOutcome
{
    bool stopped = false;   // stopped from outside: nothing is to be installed
    bool helperRan = false; // the helper started, and prepareMs holds its run
    double prepareMs = 0.0;

    bool failed = false;
    juce::String workflowError; // the workflow's error text
    juce::String userText;      // what the editor shows
    juce::String logSource;     // with logText, a line for the diagnostics record; none when empty
    juce::String logText;
    std::optional<juce::String> runMessage; // becomes the run summary's message
    std::optional<juce::String> replyCode;  // the reply's "code", once the reply was an object

    std::unique_ptr<zn3::Schedule> schedule;
    std::unique_ptr<zn3::Schedule> originalEvents;
    ExactPassReport exactPass;
    bool timingLoaded = false; // timing holds the source's timing
    TempoMap timing;
    std::optional<juce::String> describe;     // from "capture"
    std::optional<int> engineNotes;
    std::optional<juce::String> hostModule;   // from "provenance"
    std::optional<juce::String> eventsSha256;
    PerformanceView view;
    juce::StringArray engineLines; // to log under "engine"
};

// Runs the helper on the written request, reads and checks its reply, runs the piano exact pass
// and builds the schedule, the original events, the roll notes and the lanes. Never touches the
// processor, so it runs on a worker; the envelope file is gone when it returns.
PerformOutcome runPerformJob (const PerformRequest& request, PerformStop& stop);

} // namespace tw
