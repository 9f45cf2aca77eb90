/*
 * Brings what the editor shows in line with the host: the status text, selector panel, control
 * rows and group notes, the roll and its lanes, the workflow bar, the diagnostics drawer and the
 * status message. refreshAll first updates the selector choices, navigation and layout, then calls
 * refresh. The IfChanged helpers and a roll content hash keep a refresh that changes nothing from
 * setting state again or repainting the roll. relayoutColumn runs only when a row's width or the
 * drawer's height changed. A counter of finished Performs lets a Perform that ended on the worker
 * report its result the same way a command does.
 */
#include "editor/shell/TwEditor.h"

#include "editor/column/Availability.h"
#include "editor/column/RowState.h"
#include "editor/column/SelectionTexts.h"
#include "editor/shell/RefreshSignature.h"
#include "editor/shell/StatusMessage.h"
#include "editor/widgets/WidgetLayout.h"

#include <limits>

namespace tw
{
namespace
{
// setEnabled is skipped when the state already matches, so repeated refreshes do not redo the
// component's enablement work.
void setEnabledIfChanged (juce::Component& component, bool enabled)
{
    if (component.isEnabled() != enabled)
        component.setEnabled (enabled);
}

void setVisibleIfChanged (juce::Component& component, bool visible)
{
    if (component.isVisible() != visible)
        component.setVisible (visible);
}

// The plug-in's timbre row offers the host-driven modulation as a third option.
juce::Array<DomainEntry> timbreOptions()
{
    return { DomainEntry { "0", "Off", false }, DomainEntry { "1", "Tarnwell", true }, DomainEntry { "m", "Modulated", "modulated" } };
}

// Copies one row's computed state to whichever editor widgets the binding has: ratio, slider,
// choice or toggle. Any widget pointer that is null is skipped.
void showValue (ControlBinding& binding, const RowState& state)
{
    binding.row.modified = state.modified;
    binding.row.valueText = state.valueText;
    binding.row.repaint();
    setVisibleIfChanged (binding.resetButton, state.resetVisible);

    if (binding.ratio != nullptr)
    {
        binding.ratio->modes.selectId (state.selectedId);
        auto& slider = binding.ratio->slider;
        // When the state sets no value, the ratio slider is marked idle and keeps its previous
        // value.
        slider.idle = ! state.setsSlider;
        if (state.setsSlider)
            slider.value = state.sliderValue;
        slider.repaint();
    }
    // A plain slider keeps its value when the state sets none.
    if (binding.slider != nullptr && state.setsSlider)
    {
        binding.slider->value = state.sliderValue;
        binding.slider->repaint();
    }
    if (binding.choice != nullptr)
        binding.choice->selectId (state.selectedId);
    if (binding.toggle != nullptr)
        binding.toggle->selectId (state.selectedId);
}
} // namespace

void TwEditor::refreshAll()
{
    // The selector choices, navigation and layout are updated before refresh, so refresh fills in
    // the bounds the new state gives.
    controlColumn.selectorPanel.refresh (host.manifest(), host.selection());
    syncNavigation();
    resized();
    refresh();
}

void TwEditor::relayoutColumn()
{
    resized();
    // The column lays itself out again only when its size changed; its rows may have changed without that.
    controlColumn.resized();
}

juce::String TwEditor::noBendOrVibratoNote() const
{
    return tw::noBendOrVibratoNote (host.manifest(), host.selection());
}

void TwEditor::updateNotes()
{
    const auto& manifest = host.manifest();
    const auto& selection = host.selection();
    auto setNote = [] (ControlGroup* group, const juce::String& note)
    {
        group->note = note;
        group->repaint();
    };
    setNote (controlColumn.pitchTechniqueGroup, noBendOrVibratoNote());
    setNote (controlColumn.mpeShapeGroup, mpeShapeNote (selection));
    setNote (controlColumn.pitchGroup, pitchGroupNote (manifest, selection, manifest.controls));
}

void TwEditor::refresh()
{
    // A Perform that ended since the last refresh answers as a command does, in the status message.
    if (const auto finished = host.performsFinished(); finished != seenPerformsFinished)
    {
        // Comparing the count rather than the result text means two Performs in a row with the
        // same result each still update the status.
        seenPerformsFinished = finished;
        statusText = host.lastPerformResult();
    }

    const bool armed = host.isOutputArmed();
    const bool capturing = host.isCapturing();
    const bool stale = host.isPerformanceStale();
    // The selectors and the rows are locked while output is armed or MIDI is being captured.
    const bool editable = ! armed && ! capturing;
    const auto& selection = host.selection();
    const auto& manifest = host.manifest();
    auto& panel = controlColumn.selectorPanel;

    const auto* instrument = manifest.findInstrument (selection.instrument);
    // The consequence text is empty when the selected instrument is not in the manifest.
    panel.consequenceText = instrument != nullptr ? instrument->consequence : juce::String();
    panel.repaint();

    // The summary texts are rebuilt only while the panel is visible.
    if (infoPanel.isVisible())
    {
        infoPanel.summary = selectionSummaryText();
        infoPanel.description = styleDescriptionText();
        infoPanel.repaint();
    }

    setEnabledIfChanged (panel.instrumentDropdown, editable);
    setEnabledIfChanged (panel.styleDropdown, editable);
    setEnabledIfChanged (panel.midiModeChoice, editable);

    updateNotes();

    RowFacts facts;
    facts.editable = editable;
    facts.noBendOrVibrato = noBendOrVibratoNote().isNotEmpty();
    const bool offersModulation = host.canModulateTimbre();
    bool rowsChangedWidth = false;
    for (auto* binding : controlColumn.bindings)
    {
        // A timbre row converts once. After the toggle gets the three options, timbreRow stays
        // true, and later refreshes only update the modulated flag.
        if (binding->spec.field == "mpe_timbre" && offersModulation)
        {
            if (! binding->timbreRow && binding->toggle != nullptr)
            {
                binding->timbreRow = true;
                binding->toggle->setOptions (timbreOptions(), "0");
                rowsChangedWidth = true;
            }
            binding->timbreModulated = host.timbreModulated();
        }

        // facts is reused across rows, and its timbre fields are set for each binding so one row's
        // values do not carry over to the next.
        facts.timbreRow = binding->timbreRow;
        facts.timbreModulated = binding->timbreModulated;
        const auto state = rowStateFor (manifest, selection, binding->spec, facts);
        binding->setAvailable (state.available, state.reason, state.keepEditorVisible);
        showValue (*binding, state);
        // lastReadout is set to the int minimum, which no percent matches. The next timer tick
        // then rewrites the modulation readout that showValue has just overwritten.
        if (binding->timbreRow)
            binding->lastReadout = std::numeric_limits<int>::min();
    }
    // The timbre row's third option widens its editor beyond the toggle's cap, and may stack its row.
    if (rowsChangedWidth)
        relayoutColumn();

    auto& model = host.rollModel();
    const bool hasNotes = ! model.sourceNotes.empty() || ! model.performedNotes.empty();
    // rollFit decides from the source revision, a hash of the source notes, whether any notes
    // exist, and whether the user moved the view. It may ask to fit the viewport, to clear
    // userMoved, or both.
    const auto fit = rollFit.next (host.sourceRevision(), notesHash (model.sourceNotes), hasNotes, rollView.userMoved);
    if (fit.clearUserMoved)
        rollView.userMoved = false;
    if (fit.fit)
        rollViewport.fitToContent();

    refreshLanes();
    // The hash covers the model, the lanes, the shown lane ids and the performed/original choice,
    // so a change to any of them repaints the roll.
    const auto content = rollContentHash (model, host.expressionLanes(), rollView.shownLaneIds, rollView.showPerformed);
    if (content != rollContent)
    {
        rollContent = content;
        rollView.repaint();
    }
    refreshWorkflowBar (armed, capturing, stale);

    const auto& diagnostics = host.diagnostics();
    const bool warning = hasWarnings (diagnostics);
    if (diagnosticsButton.warning != warning)
    {
        diagnosticsButton.warning = warning;
        diagnosticsButton.repaint();
    }
    auto& drawer = *controlColumn.drawer;
    // The height is measured before the new messages are applied, and compared afterwards to
    // decide whether the column must lay out again.
    const auto drawerWas = drawerHeight (drawer.header.expanded, drawer.messages.size());
    drawer.statesText = transitionsText (diagnostics);
    drawer.summaryText = countsLine (diagnostics);
    drawer.messages = diagnostics.recentMessages;
    drawer.header.subtitle = messagesSummary (diagnostics);
    drawer.header.repaint();
    drawer.repaint();
    // An open drawer grows with its messages, and the variation page with it.
    if (drawerHeight (drawer.header.expanded, drawer.messages.size()) != drawerWas)
        relayoutColumn();

    // The stored statusText goes in with the live states. performPending counts as performing, so
    // the message shows the Perform before the worker has started it.
    const auto message = statusMessage ({ statusText, armed, stale, capturing, host.sendStatus(), host.restoreNotes(),
                                          performPending || host.isPerforming(), host.missingOutputNote(),
                                          host.missingInputNote() });
    workflowBar.message = message.text;
    workflowBar.messageColour = message.colour;
    workflowBar.repaint();
}

void TwEditor::refreshLanes()
{
    const auto& manifest = host.manifest();
    const auto& lanes = host.expressionLanes();
    const auto withPoints = lanesWithPoints (lanes);

    juce::StringArray shownIds, shownLabels;
    for (auto* toggle : laneStrip.toggles)
    {
        auto lane = laneAvailability (manifest, host.selection(), toggle->id, withPoints);
        toggle->state = lane.state;
        toggle->reason = lane.reason;
        toggle->repaint();
        // A lane is drawn on the roll only when its toggle is on and its availability state is 0.
        // Its label comes from the first manifest lane with the same id.
        if (toggle->on && toggle->state == 0)
        {
            shownIds.add (toggle->id);
            for (auto& spec : manifest.lanes)
                if (spec.id == toggle->id)
                {
                    shownLabels.add (spec.label);
                    break;
                }
        }
    }
    laneStrip.repaint();

    // The roll points at the host's lane list rather than holding its own copy.
    rollView.lanes = &lanes;
    rollView.shownLaneIds = shownIds;
    rollView.shownLaneLabels = shownLabels;
    rollView.resized();
    // This is read from the host on each refresh, so a choice made by this editor's listen-to
    // handler or by an earlier editor shows here.
    rollView.showPerformed = host.listensToPerformed();
}

void TwEditor::refreshWorkflowBar (bool armed, bool capturing, bool stale)
{
    auto& bar = workflowBar;
    const bool editable = ! armed && ! capturing;
    const bool canPerform = host.canPerform();
    const bool ready = host.isPerformanceReady();

    setVisibleIfChanged (bar.recordButton, ! capturing);
    setEnabledIfChanged (bar.recordButton, editable);
    bar.recordButton.emphasised = ! host.hasSource() && ! capturing;

    setVisibleIfChanged (bar.stopButton, capturing);
    setEnabledIfChanged (bar.stopButton, capturing);
    bar.stopButton.emphasised = capturing;

    setEnabledIfChanged (bar.importButton, editable);

    // Pending until the click's paint has started it, then running on the processor's worker; while it
    // runs the button is disabled, so a click shows why at once.
    auto& perform = bar.performButton;
    const bool performing = performPending || host.isPerforming();
    // A press that is still waiting keeps the button enabled even if canPerform turns false; once
    // the Perform is running, canPerform alone decides.
    setEnabledIfChanged (perform, canPerform || performPending);
    perform.caption = performing ? "Performing..." : "PERFORM";
    perform.showIcon = ! performing;
    // The button is emphasised while performing, or when a Perform is possible and the performance
    // is stale or not ready.
    perform.emphasised = performing || (canPerform && (stale || ! ready));

    // The listen choice shows what playback uses, also when an earlier editor chose it.
    setEnabledIfChanged (bar.listenToChoice, host.hasCurrentPerformance());
    bar.listenToChoice.selectId (host.listensToPerformed() ? "performed" : "original");

    auto& output = bar.outputButton;
    // Send Now needs a ready performance. While armed, the button becomes Stop Sending and stays
    // enabled.
    setEnabledIfChanged (output, armed || ready);
    output.caption = armed ? "Stop Sending" : "Send Now";
    output.iconLit = armed;
    output.emphasised = armed || ready;

    bar.outputModeChoice.selectId (host.sendOnPlay() ? "play" : "now");
    // The send mode cannot be changed while output is armed.
    setEnabledIfChanged (bar.outputModeChoice, ! armed);

    // Captions and emphasis are plain fields, so each button is repainted explicitly.
    for (auto* button : { &bar.recordButton, &bar.stopButton, &bar.importButton, &perform, &output })
        button->repaint();
    // refresh repaints the bar after this call. The bar draws this line only when no message is
    // shown.
    bar.statusLine = host.statusLine();
}

} // namespace tw
