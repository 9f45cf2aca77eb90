/*
 * Implements EditorHost by reaching straight into one processor held by reference. Readers return
 * the processor's members or atomics, and most state questions are answered from its workflow's
 * state and performance checks. Every user command goes through logged, so the command name and
 * its result text reach the processor's log before the editor sees them. Perform differs: it
 * starts asynchronously and is logged from a completion callback when its result arrives.
 */
#include "processor/ProcessorHost.h"

#include "processor/Zn4RecordProcessor.h"

namespace tw
{

const Manifest& ProcessorHost::manifest() const               { return *processor.manifest; }
const Selection& ProcessorHost::selection() const             { return *processor.selection; }
const ShellState& ProcessorHost::shellState() const           { return *processor.shellState; }
RollModel& ProcessorHost::rollModel()                         { return processor.rollModel; }
const ExpressionLanes& ProcessorHost::expressionLanes() const { return *processor.expressionLanes; }
const DiagnosticsSnapshot& ProcessorHost::diagnostics() const { return *processor.diagnostics; }

// False when no performance is held at all; true only for a held performance that no longer
// matches.
bool ProcessorHost::isPerformanceStale()
{
    auto& workflow = processor.workflow;
    return workflow.holdsPerformance() && ! workflow.performanceIsCurrent();
}

bool ProcessorHost::isOutputArmed()        { return processor.workflow.isArmedState(); }
bool ProcessorHost::isCapturing()          { return processor.workflow.state == Capturing; }
bool ProcessorHost::hasSource()            { return processor.sourceFilePath.isNotEmpty(); }
bool ProcessorHost::listensToPerformed()   { return processor.listenToPerformed; }
int ProcessorHost::sourceRevision()        { return processor.workflow.sourceRevision; }
double ProcessorHost::playheadSeconds()    { return processor.playheadSeconds.load (std::memory_order_acquire); }
juce::String ProcessorHost::statusLine()   { return processor.statusLine(); }

// Capturing and every other state refuse a Perform; re-performing from PerformanceReady is
// allowed.
bool ProcessorHost::canPerform()
{
    auto state = processor.workflow.state;
    return state == SourceReady || state == PerformanceReady;
}

// Needs both the state and a current performance, whereas hasCurrentPerformance checks currency
// alone.
bool ProcessorHost::isPerformanceReady()
{
    return processor.workflow.state == PerformanceReady && processor.workflow.performanceIsCurrent();
}

bool ProcessorHost::hasCurrentPerformance() { return processor.workflow.performanceIsCurrent(); }

// When the tempo is unknown, bpm and beatsPerBar are left untouched, so callers must check the
// result first.
bool ProcessorHost::currentTempo (double& bpm, int& beatsPerBar)
{
    if (! processor.tempoKnown)
        return false;
    bpm = processor.tempoBpm;
    beatsPerBar = processor.timeSigNumerator;
    return true;
}

bool ProcessorHost::canSendOnPlay()          { return ! processor.isStandalone(); }
bool ProcessorHost::sendOnPlay()             { return processor.sendOnPlay.load (std::memory_order_acquire); }
// In the standalone program a request to turn sending on stores false, so sendOnPlay never reports
// true there; the release store pairs with the acquire load above.
void ProcessorHost::setSendOnPlay (bool on)  { processor.sendOnPlay.store (on && ! processor.isStandalone(), std::memory_order_release); }
juce::String ProcessorHost::sendStatus()     { return processor.sendStatusText(); }
bool ProcessorHost::canModulateTimbre()      { return ! processor.isStandalone(); }
bool ProcessorHost::timbreModulated()        { return processor.shellState->timbreModulated; }
float ProcessorHost::timbreModulationValue() { return processor.timbreModulationValue.load (std::memory_order_acquire); }

// Edits a copy of the whole shell state and passes it through setShellState, so this flag takes
// the same path as any other shell change from an editor.
void ProcessorHost::setTimbreModulated (bool on)
{
    auto shell = *processor.shellState;
    shell.timbreModulated = on;
    processor.setShellState (shell);
}

juce::String ProcessorHost::applySelection (const Selection& newSelection) { return processor.applySelection (newSelection); }
void ProcessorHost::setShellState (const ShellState& shell)                { processor.setShellState (shell); }
void ProcessorHost::setListenToPerformed (bool performed)                  { processor.setListenToPerformed (performed); }

// Logs first, then returns the result unchanged, so a command can be wrapped in one expression.
juce::String ProcessorHost::logged (const juce::String& command, const juce::String& result)
{
    processor.logCommand (command, result);
    return result;
}

juce::String ProcessorHost::recordMidi()    { return logged ("Record MIDI", processor.recordMidi()); }
juce::String ProcessorHost::stopRecording() { return logged ("Stop Recording", processor.stopRecording()); }
juce::String ProcessorHost::importMidi()    { return logged ("Import MIDI", processor.importMidi()); }
juce::String ProcessorHost::perform()
{
    // An empty text means the Perform started: it is logged when its result arrives, after what the Perform logs;
    // the processor outlives the editor, so the log is written even when the editor has closed.
    auto& owner = processor;
    auto text = owner.perform (owner.selection->midiMode, [&owner] (const juce::String& result) { owner.logCommand ("Perform", result); });
    // A non-empty text is the refusal; it is logged here at once and returned for the editor to
    // show.
    return text.isEmpty() ? text : logged ("Perform", text);
}
juce::String ProcessorHost::sendNow()       { return logged ("Send Now", processor.sendNow()); }
juce::String ProcessorHost::stopSending()   { return logged ("Stop Sending", processor.stopSending()); }

juce::String ProcessorHost::performBlockedReason() { return processor.workflow.performBlockedReason(); }
juce::String ProcessorHost::sendBlockedReason()    { return processor.sendBlockedReason(); }
// Returns a copy, so the caller's list does not follow later changes.
juce::StringArray ProcessorHost::restoreNotes()    { return processor.restoreNotes; }

bool ProcessorHost::isPerforming()                 { return processor.isPerforming(); }
int ProcessorHost::performsFinished()              { return processor.performsFinished; }
juce::String ProcessorHost::lastPerformResult()    { return processor.lastPerformResult; }
juce::String ProcessorHost::missingOutputNote()    { return processor.missingOutputNote(); }
juce::String ProcessorHost::missingInputNote()     { return processor.missingInputNote(); }

} // namespace tw
