/*
 * Draws one option of a segmented choice and reports a click released inside it through onClick.
 * The owning choice sets selected and acts on the click. Colours follow both selected and
 * enabledWithParents, so the segment greys out when a parent is disabled.
 */
#include "editor/widgets/Segment.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

Segment::Segment (const juce::String& idToUse, const juce::String& labelToUse, const juce::var& valueToUse)
    : id (idToUse), label (labelToUse), value (valueToUse)
{
}

void Segment::mouseUp (const juce::MouseEvent& e)
{
    if (! enabledWithParents (*this) || ! releasedInside (*this, e))
        return;
    // The click may rebuild the choice and delete this segment: call a copy of the hook.
    if (auto handler = onClick)
        handler();
}

void Segment::paint (juce::Graphics& g)
{
    const bool enabled = enabledWithParents (*this);
    // The face leaves 6 px above and below and 1 px at the sides; a 40 px high segment gets a 28
    // px face.
    const juce::Rectangle<float> face (1.0f, 6.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 12, 0));

    // Four fills: accent for selected and enabled, selectedDisabled for selected and disabled,
    // face for an enabled idle segment, and dark for a disabled idle one.
    g.setColour (juce::Colour (selected ? (enabled ? colours::accent : colours::selectedDisabled)
                                        : (enabled ? colours::face : colours::dark)));
    g.fillRoundedRectangle (face, 4.0f);
    g.setColour (juce::Colour (selected && enabled ? colours::accent : colours::idleOutline));
    // The outline is inset half a pixel, so its 1 px stroke stays inside the face.
    g.drawRoundedRectangle (1.5f, 6.5f, juce::jmax (face.getWidth() - 1.0f, 0.0f), juce::jmax (face.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);

    g.setColour (juce::Colour (! enabled ? colours::disabled : selected ? colours::white : colours::normal));
    // The label is fitted to the face, so a long option shows a shortened form rather than clipped
    // text.
    drawLabel (g, label, bodyFont(), face, juce::Justification::centred);
}

} // namespace tw
