/*
 * Keeps a row of Segment children in step with a list of options. setOptions rebuilds the
 * segments, selectId moves the mark, and a segment's click marks it and passes its value to
 * onChange. Layout splits the width into equal slots, and enablement is pushed down to each
 * segment.
 */
#include "editor/widgets/TouchSegmented.h"

#include "editor/widgets/Theme.h"
#include "editor/widgets/WidgetLayout.h"

namespace tw
{

void TouchSegmented::setOptions (const juce::Array<DomainEntry>& newOptions, const juce::String& selectedId)
{
    options = newOptions;
    for (int i = segments.size(); --i >= 0;)
        segments.remove (i);
    segments.clear (true);

    for (auto& option : options)
    {
        auto* segment = segments.add (new Segment (option.id, option.label, option.value));
        // When no option matches selectedId, no segment starts selected.
        segment->selected = option.id == selectedId;
        segment->repaint();
        // The id and value are captured by copy, so a click does not read options, which a later
        // setOptions replaces.
        segment->onClick = [this, optionId = option.id, optionValue = option.value]
        {
            segmentClicked (optionId, optionValue);
        };
        // New segments copy the current enablement, since enablementChanged reaches only the
        // segments that exist when it fires.
        segment->setEnabled (isEnabled());
        addAndMakeVisible (segment);
    }
    resized();
}

bool TouchSegmented::hasOptions (const juce::Array<DomainEntry>& candidate) const
{
    if (candidate.size() != options.size())
        return false;
    for (int i = 0; i < candidate.size(); ++i)
    {
        auto& a = candidate.getReference (i);
        auto& b = options.getReference (i);
        // Order matters: the same options in another order count as different.
        if (a.id != b.id || a.label != b.label || a.value != b.value)
            return false;
    }
    return true;
}

void TouchSegmented::selectId (const juce::String& selectedId)
{
    for (auto* segment : segments)
    {
        segment->selected = segment->id == selectedId;
        segment->repaint();
    }
}

void TouchSegmented::segmentClicked (const juce::String& clickedId, const juce::var& clickedValue)
{
    selectId (clickedId);
    // A handler may rebuild this control (and delete the segment that called us): work on copies.
    if (auto handler = onChange)
        handler (clickedValue);
}

int TouchSegmented::preferredWidth() const
{
    juce::Array<float> widths;
    const auto font = bodyFont();
    for (auto& option : options)
        widths.add (font.getStringWidthFloat (option.label));
    return segmentedPreferredWidth (widths);
}

void TouchSegmented::enablementChanged()
{
    const bool enabled = isEnabled();
    for (auto* segment : segments)
        segment->setEnabled (enabled);
}

void TouchSegmented::resized()
{
    const auto slots = equalSlots (getWidth(), getHeight(), segments.size());
    for (size_t i = 0; i < slots.size(); ++i)
        segments[(int) i]->setBounds (slots[i]);
}

} // namespace tw
