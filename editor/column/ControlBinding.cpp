/*
 * Switches one control's row and its single editor between available and unavailable. The row
 * keeps the flag and the reason for painting, and the editor is enabled, shown or hidden to match.
 */
#include "editor/column/ControlBinding.h"

namespace tw
{

void ControlBinding::setAvailable (bool available, const juce::String& reason, bool keepEditorVisible)
{
    row.available = available;
    row.reason = reason;
    row.setEnabled (available);
    row.keepEditorVisible = keepEditorVisible;
    row.repaint();

    if (ratio != nullptr)
    {
        ratio->setEnabled (available);
        ratio->modes.setEnabled (available);
        ratio->slider.setEnabled (available);
    }
    if (slider != nullptr) slider->setEnabled (available);
    if (choice != nullptr) choice->setEnabled (available);
    if (toggle != nullptr) toggle->setEnabled (available);

    // The editor hides only when it is unavailable, has a non-empty reason and is not asked to
    // stay. An unavailable row with an empty reason keeps its editor shown but disabled.
    const bool visible = available || reason.isEmpty() || keepEditorVisible;
    for (auto* editor : { (juce::Component*) ratio.get(), (juce::Component*) slider.get(),
                          (juce::Component*) choice.get(), (juce::Component*) toggle.get() })
        if (editor != nullptr)
            editor->setVisible (visible);

    // This method only ever hides the reset arrow; it never shows it again.
    if (! available)
        resetButton.setVisible (false);
}

} // namespace tw
