/*
 * Gives a tab button its behaviour. A release inside takes the focus and fires onClick, Space or
 * Return fire onClick, and unmodified left and right arrows ask onMove for a neighbour. Paint
 * draws a selected tab lit, with a card and an accent underline.
 */
#include "editor/widgets/TabButton.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

TabButton::TabButton (const juce::String& idToUse, const juce::String& labelToUse)
    : id (idToUse), label (labelToUse)
{
    setWantsKeyboardFocus (true);
}

void TabButton::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (*this, e))
        return;
    takeFocus (*this);
    if (auto handler = onClick)
        handler();
}

bool TabButton::keyPressed (const juce::KeyPress& key)
{
    if (isPlainActivationKey (key))
    {
        if (auto handler = onClick)
            handler();
        return true;
    }

    // Modified arrows are left unconsumed so they can travel on to the parent components.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        if (auto handler = onMove)
            handler (code == juce::KeyPress::leftKey ? -1 : 1);
        // The arrow is consumed even when no onMove is set.
        return true;
    }
    return false;
}

void TabButton::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (selected)
    {
        g.setColour (juce::Colour (colours::card));
        g.fillRoundedRectangle (2.0f, 4.0f, (float) juce::jmax (W - 4, 0), (float) juce::jmax (H - 8, 0), 4.0f);
    }

    g.setColour (juce::Colour (selected ? colours::bright : colours::normal));
    drawLabel (g, label.toUpperCase(), selected ? buttonFont() : smallFont(), juce::Rectangle<float> (0.0f, 0.0f, (float) W, (float) H),
               juce::Justification::centred);

    if (selected)
    {
        g.setColour (juce::Colour (colours::accent));
        // The underline is at most 3 px tall and is inset 10 px on each side.
        const int h = juce::jmin (H, 3);
        g.fillRect (10, H - h, juce::jmax (W - 20, 0), h);
    }

    if (focusRing.shown (*this))
        paintFocusRing (g, { 2.5f, 4.5f, (float) juce::jmax (W - 5, 0), (float) juce::jmax (H - 9, 0) });
}

} // namespace tw
