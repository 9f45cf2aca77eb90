/*
 * Stands in for the editor host with public fields that tests set directly, so each query answers
 * from a field or a rule over them and each command bumps a counter and flips the flags a real run
 * would. ControllerFixture builds a ConsoleController over that host and fills the controller's
 * model the way the console view does: the manifest pointer, then knob bindings from the shared
 * skin, then the default state. It also replaces the controller's clock with a settable `now` and
 * records every published UI state. The host is declared before the controller, so it is built
 * first and outlives the controller that holds a reference to it.
 */
#pragma once

#include "ConsoleFixtures.h"

#include "console/ConsoleBinding.h"
#include "console/control/ConsoleController.h"
#include "console/resources/ConsoleDefaultState.h"
#include "processor/EditorHost.h"

namespace tw::console::testing
{

/** A host over plain members that counts the commands the console runs. */
class ConsoleFakeHost : public EditorHost
{
public:
    ConsoleFakeHost()
    {
        // The manifest is read from the source tree; a failure is only an expectation, so the test
        // keeps running on a partly filled manifest and the error text shows in the report.
        juce::String error;
        const auto file = juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json");
        EXPECT_TRUE (readManifest (manifestValue, juce::JSON::parse (file), error)) << error;
    }

    Manifest manifestValue;
    Selection selectionValue;
    ShellState shell;
    RollModel roll;
    ExpressionLanes lanes;
    DiagnosticsSnapshot diagnosticsValue;
    // `plugin` drives both canSendOnPlay and canModulateTimbre, so one flag switches the host
    // between plugin and standalone answers.
    bool stale = false, armed = false, capturing = false, performReady = false, listens = true;
    bool plugin = true, sendOnPlayFlag = false, modulated = false, performing = false;
    juce::String outputNote, inputNote;
    float modulationValue = 0.0f;
    // For apply and perform an empty reply means success; any other text is returned as the
    // refusal.
    juce::String sendStatusText, applyReply, performReply, sendReply, stopReply, performBlocked { "Load a source first." };
    juce::StringArray notes;
    // Counters for the commands the console runs; stopSending and setShellState are not counted.
    int performs = 0, records = 0, stops = 0, imports = 0, sends = 0, applies = 0;

    const Manifest& manifest() const override { return manifestValue; }
    const Selection& selection() const override { return selectionValue; }
    const ShellState& shellState() const override { return shell; }
    RollModel& rollModel() override { return roll; }
    const ExpressionLanes& expressionLanes() const override { return lanes; }
    bool isPerformanceStale() override { return stale; }
    bool isOutputArmed() override { return armed; }
    bool isCapturing() override { return capturing; }
    bool hasSource() override { return ! roll.sourceNotes.empty(); }
    // A source is present once addSourceNote has put a note in the roll; a capture or an armed
    // output still blocks Perform, e.g. one note plus armed = true gives false.
    bool canPerform() override { return hasSource() && ! capturing && ! armed; }
    bool isPerformanceReady() override { return performReady; }
    bool hasCurrentPerformance() override { return performReady; }
    bool listensToPerformed() override { return listens; }
    int sourceRevision() override { return 0; }
    double playheadSeconds() override { return -1.0; }
    juce::String statusLine() override { return {}; }
    const DiagnosticsSnapshot& diagnostics() const override { return diagnosticsValue; }
    // Always reports a tempo of 120 bpm in 4.
    bool currentTempo (double& bpm, int& beatsPerBar) override { bpm = 120.0; beatsPerBar = 4; return true; }
    bool canSendOnPlay() override { return plugin; }
    bool sendOnPlay() override { return sendOnPlayFlag; }
    void setSendOnPlay (bool on) override { sendOnPlayFlag = on; }
    juce::String sendStatus() override { return sendStatusText; }
    bool canModulateTimbre() override { return plugin; }
    bool timbreModulated() override { return modulated; }
    void setTimbreModulated (bool on) override { modulated = on; }
    float timbreModulationValue() override { return modulationValue; }
    // A non-empty applyReply simulates a refused change: the call is still counted but the stored
    // selection stays as it was.
    juce::String applySelection (const Selection& s) override
    {
        ++applies;
        if (applyReply.isEmpty())
            selectionValue = s;
        return applyReply;
    }
    void setShellState (const ShellState& s) override { shell = s; }
    juce::String recordMidi() override { ++records; capturing = true; return {}; }
    juce::String stopRecording() override { ++stops; capturing = false; return stopReply; }
    juce::String importMidi() override { ++imports; return {}; }
    // performReady follows the reply on every call, so a failing perform after a good one clears
    // the ready state as well.
    juce::String perform() override { ++performs; performReady = performReply.isEmpty(); return performReply; }
    juce::String sendNow() override { ++sends; return sendReply; }
    juce::String stopSending() override { armed = false; return {}; }
    void setListenToPerformed (bool performed) override { listens = performed; }
    juce::String performBlockedReason() override { return performBlocked; }
    juce::String sendBlockedReason() override { return "Perform first."; }
    juce::StringArray restoreNotes() override { return notes; }
    bool isPerforming() override { return performing; }
    juce::String missingOutputNote() override { return outputNote; }
    juce::String missingInputNote() override { return inputNote; }

    void addSourceNote (double start, double end, int note = 60)
    {
        SourceNote n;
        n.start = start;
        n.end = end;
        n.note = note;
        roll.sourceNotes.push_back (n);
    }
};

/** A controller over the fake host, its model filled as the console view fills it. */
struct ControllerFixture
{
    ControllerFixture()
    {
        auto& model = controller.model();
        model.manifest = &host.manifest();
        juce::String error;
        // Bindings are made before the default state is read, as the view does it; either failure
        // is recorded but does not stop the fixture.
        EXPECT_TRUE (bindConsoleControls (sharedSkin(), host.manifest(), model.knobBindings, error)) << error;
        EXPECT_TRUE (readDefaultState (model, error)) << error;
        // Tests move time by assigning `now`, which starts at 1000.
        controller.clock = [this] { return now; };
        // Every state the controller publishes is kept in order, so tests can count publications
        // and read the latest.
        controller.onUiState = [this] (ConsoleUiState state) { published.push_back (std::move (state)); };
    }

    // A missing id records a failure and returns -1 rather than aborting, so one bad id does not
    // end the test; the overloads differ only in the skin list they search.
    static int indexOf (const juce::Array<SkinKnob>& list, const juce::String& id)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list.getReference (i).id == id)
                return i;
        ADD_FAILURE() << "no " << id;
        return -1;
    }

    static int indexOf (const juce::Array<SkinSwitch>& list, const juce::String& id)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list.getReference (i).id == id)
                return i;
        ADD_FAILURE() << "no " << id;
        return -1;
    }

    static int indexOf (const juce::Array<SkinButton>& list, const juce::String& id)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list.getReference (i).id == id)
                return i;
        ADD_FAILURE() << "no " << id;
        return -1;
    }

    static int indexOf (const juce::Array<SkinLcd>& list, const juce::String& id)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list.getReference (i).id == id)
                return i;
        ADD_FAILURE() << "no " << id;
        return -1;
    }

    // Each key pairs a control kind with that control's position in the shared skin's list of that
    // kind.
    ControlKey knob (const char* id) const    { return { ControlKind::knob, indexOf (sharedSkin().knobs, id) }; }
    ControlKey selector (const char* id) const { return { ControlKind::selector, indexOf (sharedSkin().selectors, id) }; }
    ControlKey toggle (const char* id) const  { return { ControlKind::toggle, indexOf (sharedSkin().toggles, id) }; }
    ControlKey chicken (const char* id) const { return { ControlKind::chicken, indexOf (sharedSkin().chickens, id) }; }
    ControlKey button (const char* id) const  { return { ControlKind::button, indexOf (sharedSkin().buttons, id) }; }

    // Builds the UI state on demand from the model and a fresh snapshot, so tests can read it
    // without waiting for a publication.
    ConsoleUiState state() const { return ConsoleController::buildUiState (controller.model(), controller.takeSnapshot()); }

    juce::String lcd (const char* id) const
    {
        return state().lcds[indexOf (sharedSkin().lcds, id)].text;
    }

    juce::String reason (ControlKey key) const { return controller.lockReason (key); }

    ConsoleFakeHost host;
    ConsoleController controller { host, sharedSkin() };
    std::vector<ConsoleUiState> published;
    juce::uint32 now = 1000;
};

} // namespace tw::console::testing
