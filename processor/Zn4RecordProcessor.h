#pragma once

#include "processor/source/CapturedEvent.h"
#include "processor/DiagnosticsSnapshot.h"
#include "processor/playback/ExportSnapshot.h"
#include "processor/source/CaptureTake.h"
#include "processor/source/OwnedSourceFile.h"
#include "processor/source/SourceImport.h"
#include "processor/Manifest.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/PerformPayload.h"
#include "processor/perform/PerformTexts.h"
#include "processor/perform/PerformWorker.h"
#include "processor/playback/HostMidiStorage.h"
#include "processor/playback/Playback.h"
#include "processor/playback/PositionCarrier.h"
#include "processor/view/RollModel.h"
#include "processor/RunSummary.h"
#include "processor/playback/ScheduleExchange.h"
#include "processor/playback/Schedule.h"
#include "processor/Selection.h"
#include "processor/playback/SendState.h"
#include "processor/Workflow.h"
#include "processor/XErrorGuard.h"
#include "processor/exact/ExactPass.h"
#include "editor/shell/MessageBoxes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tw { class FileDialog; }

// The plug-in processor: owns every record the editors show and everything the audio thread plays.
// Fields shared with the audio thread are atomics; the rest belong to the message thread.
class Zn4RecordProcessor : public juce::AudioProcessor
{
public:
    using WorkflowState = tw::WorkflowState;
    using Workflow = tw::Workflow;
    using StepResult = tw::StepResult;
    using RunSummary = tw::RunSummary;

    using CapturedEvent = tw::CapturedEvent;

    static constexpr int captureSlots = 32768;

    // Uses the bundle the running binary sits in (Contents/MacOS/<binary> or Contents/<arch>/<plug-in>).
    Zn4RecordProcessor();
    // Uses the given bundle Contents folder; lets tests and tools run against a bundle of their own.
    explicit Zn4RecordProcessor (const juce::File& bundleContents);
    ~Zn4RecordProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Tarnwell"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program as a preset (the LV2 manifest carries it), so it needs a name to show.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    bool isStandalone() const noexcept { return wrapperType == juce::AudioProcessor::wrapperType_Standalone; }

    static juce::String settingsKey (const tw::Selection& selection) { return tw::settingsKey (selection); }
    void refreshTempo();

    static juce::String scrubForDiagnostics (const juce::String& text);
    void publishDiagnostics();
    void logCommand (const juce::String& command, const juce::String& result);

    juce::String statusLine() const;
    juce::String applySelection (const tw::Selection& newSelection);
    void setShellState (const tw::ShellState& shell);
    void setListenToPerformed (bool performed);
    juce::String sendBlockedReason() const;

    // Commands that editors run through the host; each returns an empty text when accepted.
    juce::String recordMidi();
    juce::String stopRecording();
    juce::String importMidi();

    // Checks, re-times and writes the request here, then runs the helper and everything built from
    // its reply on the worker and returns at once: an empty text when the Perform started, else why
    // it could not. The result is installed later on the message thread; finished then receives
    // its text (empty when the performance was accepted), also kept as lastPerformResult.
    using PerformFinished = std::function<void (const juce::String&)>;
    juce::String perform (const juce::String& midiMode, PerformFinished finished = {});
    // A Perform runs on the worker (the workflow stands in "processing").
    bool isPerforming() const noexcept { return workflow.state == tw::Processing; }
    juce::String sendNow();
    juce::String stopSending();
    juce::String sendStatusText() const;
    // The program with no MIDI output open: what to tell a user who sends, else empty. Plug-ins send
    // through their host and never have a name here.
    juce::String missingOutputNote() const;
    // The program with no MIDI input open: what to tell a user who records, else empty. Plug-ins
    // record what their host feeds them and are never told of one.
    juce::String missingInputNote() const;

    //==============================================================================
    // Members, in the order their initial values are set.
    // First, so that it outlasts every X request the processor's editors and choosers make.
    juce::SharedResourcePointer<tw::XErrorGuard> xErrorGuard;
    std::vector<CapturedEvent> captureBuffer;
    int captureCapacity = captureSlots;
    std::atomic<int> captureCount { 0 };
    double captureSampleRate = 0.0;
    std::atomic<double> captureSeconds { 0.0 };
    std::atomic<bool> captureActive { false };
    std::atomic<int> captureStopReason { 0 };

    Workflow workflow;
    tw::RollModel rollModel;
    RunSummary lastRun;
    juce::String sourceFilePath;
    std::unique_ptr<tw::Manifest> manifest;
    std::unique_ptr<tw::Selection> selection;
    std::unique_ptr<tw::ShellState> shellState;
    std::unique_ptr<tw::ExpressionLanes> expressionLanes;
    std::unique_ptr<tw::DiagnosticsSnapshot> diagnostics;
    juce::StringArray restoreNotes;
    // The program's MIDI output, published by the application; noMidiOutput when it has none.
    juce::String midiOutputName;
    static constexpr const char* noMidiOutput = "none selected";
    // Set by the application while the program has no MIDI input open; never in a plug-in.
    bool noMidiInput = false;

    std::unique_ptr<zn3::Schedule> schedule;
    std::atomic<zn3::Schedule*> liveSchedule { nullptr };
    std::unique_ptr<zn3::Schedule> originalEvents;
    std::atomic<zn3::Schedule*> liveOriginalEvents { nullptr };
    std::atomic<bool> playOriginal { false };

    std::atomic<double> hostBpm { 0.0 };
    std::atomic<bool> hostBpmKnown { false };
    std::atomic<bool> hostTimeSigKnown { false };
    std::atomic<int> hostTimeSigNumerator { 4 };
    std::atomic<int> hostTimeSigDenominator { 4 };
    std::atomic<double> playheadSeconds { -1.0 };
    std::atomic<bool> armed { false };
    std::atomic<bool> scheduleInstalled { false };
    std::atomic<bool> allNotesOffRequest { false };
    std::atomic<bool> sendOnPlay { false };
    std::atomic<bool> transportWait { false };
    std::atomic<bool> freshArm { false };
    std::atomic<bool> controllerResetRequest { false };
    std::atomic<bool> hostPlaying { false };
    std::atomic<int> sendState { 0 };
    juce::AudioParameterFloat* timbreParameter = nullptr;
    std::atomic<bool> timbreModulatedLive { false };
    std::atomic<bool> mpeOutput { false };
    std::atomic<bool> restartRequest { false };
    std::atomic<float> timbreModulationValue { 0.0f };

    juce::String sendStatusOverride;
    std::atomic<bool> captureRunning { false };
    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<bool> sampleRateChanged { false };
    double tempoBpm = 120.0;
    bool tempoKnown = false;
    int droppedEventCount = 0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    int lastCaptureCount = 0;
    int sourceNoteCount = 0;
    bool listenToPerformed = true;
    // Sample position of the next block relative to the performance's time 0.
    std::atomic<std::int64_t> playPosition { 0 };
    double importBpm = 0.0;
    bool appTempoActive = false;
    bool appTempoKnown = false;
    double appTempoBpm = 0.0;
    juce::String appTempoBlocker;
    juce::String originalSourcePath;
    bool importTempoKnown = false;
    int sourceGeneration = 0;
    juce::String sourceName;
    std::shared_ptr<bool> aliveFlag { std::make_shared<bool> (true) };

    //== Source import ==
    // The picked file's own timing, for sending and export of a source nobody re-timed.
    bool originalTempoMapValid = false;
    int originalTempoMapGeneration = -1;
    int originalTimeFormat = 0;
    juce::Array<juce::MidiMessage> originalTempoEvents;
    // The temporary file behind sourceFilePath when this instance made it; removed once replaced.
    tw::OwnedSourceFile madeSourceFile;
    // What the last normalisation read from the picked file and wrote, for the steps after it.
    tw::SourceImport::Imported lastImport;

    // The import itself, which the chooser's callback runs; returns the user text, empty on success.
    // A refused or failed import leaves the source and the workflow as they were.
    juce::String importSource (const juce::File& picked);
    bool normaliseSource (const juce::File& file, juce::String* error = nullptr);
    void loadSourceNotes (const juce::File& normalised);
    void openImportChooser();
    tw::OriginalTiming originalTiming() const;
    // The open choosers, owned here rather than by their own callbacks: going with the processor, an
    // open dialog closes first, on the message thread.
    std::unique_ptr<tw::FileDialog> importChooser, exportChooser;
    // The message boxes this processor showed, which go with it in the same way.
    tw::MessageBoxes messageBoxes;

    //== Helper reply, schedule installation and view model ==
    using TempoMap = tw::TempoMap;
    using ExportSnapshot = tw::ExportSnapshot;

    void readEngineDiagnostics (const juce::var& reply);
    void buildExpressionLanes (const juce::var& reply);
    void installSchedule (std::unique_ptr<zn3::Schedule> newSchedule, std::unique_ptr<zn3::Schedule> newOriginalEvents);
    // installSchedule with the source's timing already read (timingLoaded tells whether it could be).
    void publishSchedules (std::unique_ptr<zn3::Schedule> newSchedule, std::unique_ptr<zn3::Schedule> newOriginalEvents,
                           bool timingLoaded, TempoMap timing);
    bool loadSendReference (TempoMap& map);
    static bool readTempoMap (const juce::String& path, TempoMap& map, bool takeTiming);

    ExportSnapshot exportSnapshot;
    // The audio thread calls beginBlock()/endBlock() around its reads of liveSchedule and
    // liveOriginalEvents, so that replaced schedules are freed only once no block can hold them.
    tw::ScheduleExchange scheduleExchange;

    //== Piano exact pass ==
    using ExactPassReport = tw::ExactPassReport;

    // Reshapes a piano performance on the source's own grid; the report says what it did.
    ExactPassReport runExactPass (zn3::Schedule& performed, const TempoMap& map, const juce::String& instrumentId,
                                  const juce::String& midiMode, const juce::String& styleId, bool referenceLoaded) const;

    ExactPassReport exactPassReport;

    //== Capture, playback, sending and export ==
    using SendState = tw::SendState;

    static void resetCaptureBuffer (std::vector<CapturedEvent>& buffer) { tw::resetCaptureSlots (buffer); }
    void releaseHeldNotes (juce::MidiBuffer& midi) { player.releaseHeldNotes (midi); }
    juce::String stopSendingNow();
    void pollSendState();
    juce::String exportUnavailableReason() const;
    void exportResultInteractive (std::function<void (const juce::String&, bool)> completion);

    void captureIncoming (const juce::MidiBuffer& midi, int numSamples);
    juce::String startCapture();
    juce::String finishCaptureTake();
    // Ends a take that is not used: the workflow and the record go back to what they were before it.
    juce::String keepSourceAfterTake (const juce::String& reason);
    // The record as it stood when the take started.
    tw::DiagnosticsSnapshot diagnosticsBeforeTake;
    juce::String armOutput();
    // The host's transport for this block; a position the host reported earlier is carried on.
    tw::HostFacts readHostFacts (int numSamples, double sampleRate);

    // Audio-thread player state; the link hands it the atomics above.
    tw::Player player;
    tw::PositionCarrier positionCarrier;
    tw::PlaybackLink playbackLink { armed, transportWait, freshArm, restartRequest, allNotesOffRequest,
                                    controllerResetRequest, playOriginal, sendState, playPosition,
                                    liveSchedule, liveOriginalEvents, playheadSeconds };
    // Gives the host's MIDI buffer storage reserved by prepareToPlay, so blocks do not grow it.
    tw::HostMidiStorage hostMidi;
    // Set by the audio thread around its capture pass so stopRecording can wait it out.
    std::atomic<bool> captureWriting { false };


    //== Perform ==
    using HelperPaths = tw::HelperPaths;

    // The launcher, runtime and engine code inside this processor's bundle; checks nothing.
    HelperPaths locateHelper() const { return tw::helperPathsIn (bundleContents); }
    static juce::String helperErrorText (const juce::String& helperCode) { return tw::helperErrorText (helperCode); }

    // How long a helper may take to write its reply and end, together.
    int helperTimeoutMs = 120000;
    // How much a helper may write: the largest reply that is read.
    std::size_t helperOutputBytes = tw::largestReplyBytes;

    // The text of the last Perform that ran on the worker, and how many have ended, so that an
    // editor shows the result of a Perform that ended after its click returned.
    juce::String lastPerformResult;
    int performsFinished = 0;
    // Set while a Perform runs on the worker; readable from any thread (a host's state restore).
    std::atomic<bool> performRunning { false };

    // Stops a running Perform: kills the helper's process group and waits for the worker, which
    // deletes the request first. Nothing of it is installed.
    void stopPerforming();

private:
    static BusesProperties busLayout();

    // Message thread: takes a finished Perform's outcome into the processor and reports its text.
    void finishPerformRun (tw::PerformOutcome& outcome, bool mpe);
    juce::String installPerformOutcome (tw::PerformOutcome& outcome, bool mpe);

    PerformFinished performFinished;
    tw::PerformWorker performWorker;
    void loadManifest();

    void applyRestoredState (const tw::Selection&, const tw::ShellState&, const juce::StringArray& notes);
    // A refused state changes nothing but the notes that say why.
    void keepStateWithNotes (const juce::StringArray& notes);

    const juce::File bundleContents;
    juce::String manifestLoadNote;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Zn4RecordProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zn4RecordProcessor)
};
