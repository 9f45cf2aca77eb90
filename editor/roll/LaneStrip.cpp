/*
 * Rebuilds and lays out one LaneToggle per lane, side by side in equal slots, and forwards every
 * toggle's click to the strip's single onChange.
 */
#include "editor/roll/LaneStrip.h"

#include "editor/widgets/WidgetLayout.h"

namespace tw
{

void LaneStrip::build (const juce::Array<LaneSpec>& lanes)
{
    // The old toggles go before the new ones are added, so a rebuild does not stack a second set.
    for (int i = toggles.size(); --i >= 0;)
        toggles.remove (i);
    toggles.clear (true);

    for (auto& lane : lanes)
    {
        auto* toggle = toggles.add (new LaneToggle (lane.id, lane.label));
        toggle->onToggle = [this]
        {
            // The handler is copied first, so an onChange that replaces itself is not destroyed
            // while it runs.
            if (auto handler = onChange)
                handler();
        };
        addAndMakeVisible (toggle);
    }
    // Lays out the new toggles at once instead of waiting for a size change.
    resized();
}

void LaneStrip::resized()
{
    // equalSlots gives one slot per toggle, filled in toggle order.
    const auto slots = equalSlots (getWidth(), getHeight(), toggles.size());
    for (size_t i = 0; i < slots.size(); ++i)
        toggles[(int) i]->setBounds (slots[i]);
}

} // namespace tw
