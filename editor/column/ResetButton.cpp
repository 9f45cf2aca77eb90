/*
 * A press lights the ring in the brighter accent until release; the click hook fires only when
 * releasedInside confirms the release is within the button. Paint draws a ring inset 10 px with a
 * small corner arrow at its centre.
 */
#include "editor/column/ResetButton.h"

#include "editor/widgets/Theme.h"

namespace tw
{

void ResetButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ResetButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    // Pressed is cleared before the inside test, so a release outside still unlights the ring.
    repaint();
    if (! releasedInside (*this, e))
        return;
    // A reset rebuilds or hides this row: call a copy of the hook.
    if (auto handler = onClick)
        handler();
}

void ResetButton::paint (juce::Graphics& g)
{
    // The 10 px inset on each side widens the touch area around the ring; sizes under 20 px give a
    // zero ring.
    const juce::Rectangle<float> ring (10.0f, 10.0f, (float) juce::jmax (getWidth() - 20, 0), (float) juce::jmax (getHeight() - 20, 0));
    g.setColour (juce::Colour (pressed ? colours::accent : colours::accentDeep));
    g.drawEllipse (ring, 2.0f);
    const auto c = ring.getCentre();
    juce::Path arrow;
    // An L with 5 px legs: down from the upper left, then right.
    arrow.startNewSubPath (c.x - 4.0f, c.y - 4.0f);
    arrow.lineTo (c.x - 4.0f, c.y + 1.0f);
    arrow.lineTo (c.x + 1.0f, c.y + 1.0f);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace tw
