/*
 * A focusable circular "i" button. A click released inside it, or a plain activation key while it
 * is focused, runs onClick, and it draws its focus ring only while FocusRing reports a
 * keyboard-given focus.
 */
#include "editor/widgets/InfoButton.h"

#include "editor/widgets/Theme.h"

namespace tw
{

InfoButton::InfoButton (const juce::String& idToUse) : id (idToUse)
{
    setWantsKeyboardFocus (true);
}

void InfoButton::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (*this, e))
        return;
    // Focus is taken before the handler runs, so the handler finds the button already focused.
    takeFocus (*this);
    if (auto handler = onClick)
        handler();
}

bool InfoButton::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they stay unhandled here.
    if (! isPlainActivationKey (key))
        return false;
    if (auto handler = onClick)
        handler();
    return true;
}

void InfoButton::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // A 26 px circle centred by integer halves; a 30 px or 31 px wide button both place it at x 2.
    const juce::Rectangle<float> square ((float) ((w - 26) / 2), (float) ((h - 26) / 2), 26.0f, 26.0f);
    g.setColour (juce::Colour (active ? colours::accent : colours::dim));
    g.drawEllipse (square, 1.4f);
    g.setFont (buttonFont());
    g.drawText ("i", square, juce::Justification::centred, false);

    if (focusRing.shown (*this))
        paintFocusRing (g, { 3.0f, 3.0f, (float) juce::jmax (w - 6, 0), (float) juce::jmax (h - 6, 0) });
}

} // namespace tw
