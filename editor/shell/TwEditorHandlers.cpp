/*
 * Connects the control column, the selectors and the workflow bar to the host, and sends every
 * command down one path: the host applies the new selection or command, its answer becomes the
 * status text, and refreshAll brings the editor up to date. Slider drags are not applied at once.
 * They wait in pendingValues and are folded into the host's selection after the next paint, on a
 * timer tick, or just before any other change is applied. Perform runs in two steps:
 * requestPerform marks it pending, and runPendingPerform starts it on the button's next paint or
 * after 300 ms, whichever comes first.
 */
#include "editor/shell/TwEditor.h"

#include "editor/shell/EditorActions.h"

namespace tw
{

void TwEditor::buildControlRows()
{
    controlColumn.build (host.manifest());
    controlColumn.onValueChanged = [this] (juce::String field, juce::var value) { valueChanged (field, value); };
    controlColumn.onValueDragged = [this] (juce::String field, juce::var value) { valueDragged (field, value); };
    controlColumn.onReset = [this] (juce::String field)
    {
        // Reset starts from the selection with the waiting drags applied, so a drag still pending
        // on another field is kept while this field's value is removed.
        applySelection (editorActions::withoutValue (selectionWithPendingValues(), field));
    };
}

void TwEditor::wireSelectors()
{
    auto& panel = controlColumn.selectorPanel;
    panel.instrumentDropdown.onChange = [this] (juce::String id)
    {
        applySelection (editorActions::withInstrument (host.manifest(), selectionWithPendingValues(), id));
    };
    panel.styleDropdown.onChange = [this] (juce::String id)
    {
        applySelection (editorActions::withStyle (selectionWithPendingValues(), id));
    };
    panel.midiModeChoice.onChange = [this] (juce::var value)
    {
        applySelection (editorActions::withMidiMode (selectionWithPendingValues(), value));
    };
}

void TwEditor::wireWorkflow()
{
    auto& bar = workflowBar;
    // A disabled button still answers a click: the status message explains why the action is
    // blocked.
    bar.performButton.onDisabledClick = [this] { showResult (host.performBlockedReason()); };
    bar.outputButton.onDisabledClick = [this] { showResult (host.sendBlockedReason()); };
    bar.recordButton.onDisabledClick = [this] { showResult (editorActions::recordWhileRecordingText()); };
    // This only sets the starting state; refreshWorkflowBar keeps the choice enabled in step with
    // the host after that.
    bar.listenToChoice.setEnabled (host.hasCurrentPerformance());

    bar.recordButton.onClick = [this] { showResult (host.recordMidi()); };
    bar.stopButton.onClick = [this] { showResult (host.stopRecording()); };
    bar.importButton.onClick = [this] { showResult (host.importMidi()); };
    bar.performButton.onClick = [this] { requestPerform(); };
    bar.outputButton.onClick = [this]
    {
        // Output sends the current settings, so slider moves that are still queued are applied to
        // the selection first.
        flushPendingValues();
        showResult (editorActions::outputCommand (host));
    };

    bar.listenToChoice.onChange = [this] (juce::var value)
    {
        const bool performed = value.toString() == "performed";
        host.setListenToPerformed (performed);
        // The roll repaints only when the performed/original choice really changes.
        if (rollView.showPerformed != performed)
        {
            rollView.showPerformed = performed;
            rollView.repaint();
        }
    };
    bar.outputModeChoice.onChange = [this] (juce::var value)
    {
        host.setSendOnPlay (value.toString() == "play");
        refreshAll();
    };
}

void TwEditor::showResult (const juce::String& text)
{
    statusText = text;
    refreshAll();
}

void TwEditor::applySelection (const Selection& selection)
{
    showResult (host.applySelection (selection));
}

Selection TwEditor::selectionWithPendingValues()
{
    auto selection = host.selection();
    // The queued moves are applied one by one, in the order take returns them, each on top of the
    // host's selection.
    for (auto& [field, value] : pendingValues.take())
        selection = editorActions::withValue (host, selection, field, value);
    return selection;
}

void TwEditor::valueChanged (const juce::String& field, const juce::var& value)
{
    applySelection (editorActions::withValue (host, selectionWithPendingValues(), field, value));
}

void TwEditor::valueDragged (const juce::String& field, const juce::var& value)
{
    // The slider has already moved and repainted; the selection follows after that paint.
    pendingValues.post (field, value);
}

void TwEditor::paintOverChildren (juce::Graphics&)
{
    // Only one flush is queued at a time; flushPosted stays set until flushPendingValues runs and
    // clears it.
    if (pendingValues.isEmpty() || flushPosted)
        return;
    flushPosted = true;
    // The SafePointer lets the async call skip the flush when the editor was deleted before the
    // call runs.
    juce::Component::SafePointer<TwEditor> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr)
            self->flushPendingValues();
    });
}

void TwEditor::flushPendingValues()
{
    // This is cleared before the emptiness check, so a later paint can queue a new flush even when
    // the timer already emptied the queue.
    flushPosted = false;
    if (pendingValues.isEmpty())
        return;
    applySelection (selectionWithPendingValues());
}

void TwEditor::requestPerform()
{
    // A second press is ignored while a Perform is already waiting.
    if (performPending)
        return;
    // A slider move that has not met its paint yet belongs to the settings this Perform uses.
    flushPendingValues();
    performPending = true;

    juce::Component::SafePointer<TwEditor> self (this);
    // The hook fires while the button paints, so it posts the Perform to the message loop rather
    // than running the host call inside paint.
    workflowBar.performButton.onNextPaint = [self]
    {
        juce::MessageManager::callAsync ([self]
        {
            if (self != nullptr)
                self->runPendingPerform();
        });
    };
    // refresh sees performPending and sets the caption to "Performing...", and the repaint that
    // follows fires onNextPaint.
    refresh();
    // This fallback starts the Perform when the button does not get painted.
    performWithoutPaint.callAfter (300);
}

void TwEditor::runPendingPerform()
{
    // Both triggers end here. Whichever one arrives second finds performPending false and does
    // nothing.
    if (! performPending)
        return;
    performPending = false;
    // Both triggers are disarmed so neither can fire later for this Perform.
    workflowBar.performButton.onNextPaint = nullptr;
    performWithoutPaint.cancel();
    showResult (host.perform());
}

} // namespace tw
