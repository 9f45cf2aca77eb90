/*
 * Puts TwEditor in the processor's editor window. It restores and stores the window size through
 * the host's shell state, drives the size-step buttons, and polls the processor every 125 ms. Each
 * tick refreshes the tempo and the send state, flushes queued slider moves, and updates the live
 * timbre readout. It runs the editor's refreshAll only when a signature built from processor facts
 * has changed. The constructor reads the saved size before any setSize, because resized writes
 * back every size it is given.
 */
#include "editor/shell/TwPluginEditor.h"

#include "editor/column/ValueText.h"
#include "editor/shell/RefreshSignature.h"
#include "processor/Zn4RecordProcessor.h"

namespace tw
{

TwPluginEditor::TwPluginEditor (Zn4RecordProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse),
      host (processorToUse),
      editor (host)
{
    // Taken before anything sizes the window: every resize stores the size it gives.
    const juce::Point<int> saved (host.shellState().editorWidth, host.shellState().editorHeight);

    if (! processor.isStandalone())
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);

    addAndMakeVisible (editor);
    editor.build();

    // The limits are set after build, and the display-based start size is applied before the saved
    // size is tried.
    const int minWidth = minimumWidth();
    setResizable (true, true);
    setResizeLimits (minWidth, editorSizing::minimumHeight, editorSizing::limitWidth, editorSizing::limitHeight);

    const auto display = primaryDisplay();
    const auto start = editorSizing::startSize (display, minWidth);
    setSize (start.x, start.y);

    editor.onSizeStep = [this] (int step) { stepEditorSize (step); };
    updateSizeButtons();

    // The saved size is used only when both dimensions are positive; otherwise the start size
    // stays. restoredSize fits the saved size to the display and the minimum width.
    if (saved.x > 0 && saved.y > 0)
    {
        const auto restored = editorSizing::restoredSize (saved, display, minWidth);
        setSize (restored.x, restored.y);
    }

    startTimer (125);
}

TwPluginEditor::~TwPluginEditor()
{
    stopTimer();
}

int TwPluginEditor::minimumWidth() const
{
    return editorSizing::minimumWidth (processor.isStandalone());
}

editorSizing::Display TwPluginEditor::primaryDisplay()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return std::nullopt;
}

void TwPluginEditor::stepEditorSize (int step)
{
    const auto next = editorSizing::steppedSize ({ getWidth(), getHeight() }, step, primaryDisplay(), minimumWidth());
    const auto bounds = getBounds().withSize (next.x, next.y);
    // The constrainer, when there is one, applies the resize limits. The flags treat the change as
    // stretching the bottom and right edges, so the top-left corner stays put.
    if (auto* limits = getConstrainer())
        limits->setBoundsForComponent (this, bounds, false, false, true, true);
    else
        setBounds (bounds);
    // The button states are recomputed for the new size, even when the limits kept the old one.
    updateSizeButtons();
}

void TwPluginEditor::updateSizeButtons()
{
    const auto states = editorSizing::sizeButtons ({ getWidth(), getHeight() }, primaryDisplay(), minimumWidth());
    editor.sizeStepper.smallerButton.setEnabled (states.smaller);
    editor.sizeStepper.largerButton.setEnabled (states.larger);
}

void TwPluginEditor::resized()
{
    editor.setBounds (getLocalBounds());
    const auto& shell = host.shellState();
    // An unchanged size writes nothing back to the shell state.
    if (shell.editorWidth == getWidth() && shell.editorHeight == getHeight())
        return;
    auto sized = shell;
    sized.editorWidth = getWidth();
    sized.editorHeight = getHeight();
    host.setShellState (sized);
    updateSizeButtons();
}

void TwPluginEditor::timerCallback()
{
    processor.refreshTempo();
    processor.pollSendState();
    // The timer is the second flush path for slider drags, besides the editor's paint.
    editor.flushPendingValues();

    // The timbre readout updates on every tick without a full refresh. Only rows converted to the
    // timbre row and currently modulated are touched, and only when the percent differs from the
    // last shown value.
    if (host.canModulateTimbre())
    {
        for (auto* binding : editor.controlColumn.bindings)
        {
            if (! binding->timbreRow || ! binding->timbreModulated)
                continue;
            const auto percent = modulationPercent (host.timbreModulationValue());
            if (percent == binding->lastReadout)
                continue;
            binding->lastReadout = percent;
            binding->row.valueText = modulationReadoutText (percent);
            binding->row.repaint();
        }
    }

    // refreshAll runs only when the signature differs, so a tick with no changes does no layout or
    // repaint work.
    auto signature = refreshSignature (signatureFacts (processor));
    if (signature == changeSignature)
        return;
    changeSignature = std::move (signature);
    editor.refreshAll();
}

} // namespace tw
