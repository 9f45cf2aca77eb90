/*
 * Moves the processor between its user-visible states and turns each request the current state
 * cannot take into a refusal text. Loading or capturing a new source bumps sourceRevision and
 * clears performedFingerprint. beginPerform records the fingerprint of the source revision,
 * settings and tempo, and finishPerform makes it the performed one. A later change to any of these
 * therefore makes the performance no longer current. beginCapture saves the state and error it
 * interrupts, and finishCapture puts them back when the take gives no new source.
 */
#include "processor/Workflow.h"

#include "processor/Manifest.h"

namespace tw
{

// Values outside 0 to 7 are named "?".
juce::String Workflow::stateName (int value)
{
    switch (value)
    {
        case NoSource:         return "no source";
        case Capturing:        return "capturing";
        case SourceReady:      return "source ready";
        case Processing:       return "processing";
        case PerformanceReady: return "performance ready";
        case OutputArmed:      return "output armed";
        case Outputting:       return "outputting";
        case Error:            return "error";
        default:               return "?";
    }
}

// action fills the sentence: "loading" gives "Disarm the output before loading another source."
StepResult Workflow::checkSourceChange (const juce::String& action) const
{
    if (isArmedState())
        return StepResult::refused ("Disarm the output before " + action + " another source.");
    if (state == Processing)
        return StepResult::refused ("Wait for the performance to finish.");
    if (state == Capturing)
        return StepResult::refused ("Stop recording before " + action + " another source.");
    return StepResult::accepted();
}

StepResult Workflow::sourceLoaded()
{
    hasSource = true;
    // A new revision changes fingerprint(), so a performance made from the previous source cannot
    // count as current.
    ++sourceRevision;
    performedFingerprint.clear();
    errorMessage.clear();
    state = SourceReady;
    return StepResult::accepted();
}

StepResult Workflow::beginCapture()
{
    // Checked before checkSourceChange so a second record request gets its own text rather than
    // "Stop recording before recording another source."
    if (state == Capturing)
        return StepResult::refused ("Already recording.");
    if (auto check = checkSourceChange ("recording"); ! check.ok)
        return check;
    // Saved so that finishCapture(false) can restore both the state and its error; the error is
    // hidden while recording.
    stateBeforeCapture = state;
    errorBeforeCapture = errorMessage;
    errorMessage.clear();
    state = Capturing;
    return StepResult::accepted();
}

StepResult Workflow::finishCapture (bool newSource)
{
    if (state != Capturing)
        return StepResult::refused ("Not recording.");

    if (newSource)
    {
        hasSource = true;
        ++sourceRevision;
        performedFingerprint.clear();
        errorMessage.clear();
        state = SourceReady;
    }
    else
    {
        errorMessage = errorBeforeCapture;
        state = stateBeforeCapture;
    }
    return StepResult::accepted();
}

StepResult Workflow::beginPerform()
{
    if (state != SourceReady && state != PerformanceReady)
        return StepResult::refused (performBlockedReason());
    // The request is written from these settings; the tempo may change while the helper runs.
    requestedFingerprint = fingerprint();
    state = Processing;
    return StepResult::accepted();
}

StepResult Workflow::finishPerform()
{
    if (state != Processing)
        return StepResult::refused ("No performance is running.");
    // Takes the requested fingerprint, not a fresh one, so a tempo or settings change during the
    // run leaves the result not current.
    performedFingerprint = requestedFingerprint;
    state = PerformanceReady;
    return StepResult::accepted();
}

StepResult Workflow::failPerform (const juce::String& message)
{
    if (state != Processing)
        return StepResult::refused ("No performance is running.");
    performedFingerprint.clear();
    errorMessage = message;
    state = Error;
    return StepResult::accepted();
}

void Workflow::clearError()
{
    // Leaves only Error. It returns to SourceReady when a source exists and to NoSource otherwise.
    if (state != Error)
        return;
    errorMessage.clear();
    state = hasSource ? SourceReady : NoSource;
}

juce::String Workflow::performBlockedReason() const
{
    switch (state)
    {
        case NoSource:         return "Load a MIDI file or record a phrase first.";
        case Capturing:        return "Stop recording first.";
        case SourceReady:
        case PerformanceReady: return {};
        case Processing:       return "Already performing.";
        case OutputArmed:
        case Outputting:       return "Disarm the output first.";
        // Carries the stored error, so the refusal says what has to be cleared.
        case Error:            return "Clear the error first: " + errorMessage;
        default:               return "Not available.";
    }
}

juce::String Workflow::fingerprint() const
{
    // Built as "<revision>|key=value;...|tempo=<text>". For example, revision 2 with config
    // "instrument=synth_lead" and no tempo gives "2|config=instrument=synth_lead;|tempo=none".
    juce::String text;
    text << sourceRevision << "|";
    for (auto& key : settings.getAllKeys())
        text << key << "=" << settings.getValue (key, {}) << ";";
    text << "|tempo=" << tempoText;
    return text;
}

juce::String settingsKey (const Selection& selection)
{
    juce::String key;
    key << "instrument=" << selection.instrument
        << ";style=" << selection.style
        << ";midi_mode=" << selection.midiMode;
    // Overrides follow in the order sortedOverrideKeys returns. A key with no value writes "name="
    // with nothing after it.
    for (auto& name : sortedOverrideKeys (selection))
    {
        const auto* value = selection.overrides.getVarPointer (juce::Identifier (name));
        key << ";" << name << "=" << (value != nullptr ? value->toString() : juce::String());
    }
    return key;
}

} // namespace tw
