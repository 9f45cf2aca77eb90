/*
 * Draws a 26-px rounded square with three lines, centred in the component, and runs onClick on a
 * mouse release for which releasedInside holds or on a key for which isPlainActivationKey holds.
 * The warning flag adds an accent dot, and focusRing decides whether the ring is painted.
 */
#include "editor/shell/DiagnosticsButton.h"

#include "editor/widgets/Theme.h"

namespace tw
{

DiagnosticsButton::DiagnosticsButton()
{
    setWantsKeyboardFocus (true);
}

void DiagnosticsButton::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (*this, e))
        return;
    takeFocus (*this);
    // Calls a copy of onClick, so the handler keeps running even if it reassigns onClick; an empty
    // onClick does nothing.
    if (auto handler = onClick)
        handler();
}

bool DiagnosticsButton::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes every other key on to the parent components.
    if (! isPlainActivationKey (key))
        return false;
    if (auto handler = onClick)
        handler();
    return true;
}

void DiagnosticsButton::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Integer division before the cast keeps the square on whole pixels: a width of 41 gives bx =
    // 7.
    const float bx = (float) ((w - 26) / 2), by = (float) ((h - 26) / 2);
    g.setColour (juce::Colour (colours::idleOutline));
    g.fillRoundedRectangle (bx, by, 26.0f, 26.0f, 4.0f);
    g.setColour (juce::Colour (colours::normal));
    // The half-pixel inset puts the 1-px outline on the pixel grid.
    g.drawRoundedRectangle (bx + 0.5f, by + 0.5f, 25.0f, 25.0f, 4.0f, 1.0f);
    g.setColour (juce::Colour (colours::bright));
    g.fillRect (juce::Rectangle<float> (bx + 6.0f, by + 8.0f, 14.0f, 1.6f));
    g.fillRect (juce::Rectangle<float> (bx + 6.0f, by + 13.0f, 14.0f, 1.6f));
    g.fillRect (juce::Rectangle<float> (bx + 6.0f, by + 18.0f, 8.4f, 1.6f));
    if (warning)
    {
        g.setColour (juce::Colour (colours::accent));
        // The dot spans bx+21 to bx+27, so it overhangs the square by one pixel at the top and
        // right.
        g.fillEllipse (bx + 21.0f, by - 1.0f, 6.0f, 6.0f);
    }
    if (focusRing.shown (*this))
        paintFocusRing (g, { 2.5f, 2.5f, (float) juce::jmax (w - 5, 0), (float) juce::jmax (h - 5, 0) });
}

} // namespace tw
