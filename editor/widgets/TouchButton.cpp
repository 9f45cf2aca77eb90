/*
 * Draws and drives the large touch button. A press lights it, and dragging out and back in turns
 * that off and on. Only a release inside acts: it calls onClick when the button and its parents
 * are enabled, else onDisabledClick. Paint draws the face according to state, an optional icon at
 * the left and the centred caption, and then runs the one-shot onNextPaint hook.
 */
#include "editor/widgets/TouchButton.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

namespace
{
juce::Path iconPath (TouchButton::Icon icon, juce::Rectangle<float> box)
{
    juce::Path p;
    switch (icon)
    {
        case TouchButton::dot:    p.addEllipse (box); break;
        case TouchButton::square: p.addRectangle (box); break;
        // Eight points 45 degrees apart, with radii alternating between 7.7 and 4.2 around the box
        // centre and the first point straight above it; the box's size is not used.
        case TouchButton::star:
        {
            const auto c = box.getCentre();
            for (int i = 0; i < 8; ++i)
            {
                const float radius = (i % 2 == 0) ? 7.7f : 4.2f;
                const float angle = juce::MathConstants<float>::pi * 0.25f * (float) i;
                const juce::Point<float> point (c.x + radius * std::sin (angle), c.y - radius * std::cos (angle));
                if (i == 0) p.startNewSubPath (point);
                else        p.lineTo (point);
            }
            p.closeSubPath();
            break;
        }
        case TouchButton::triangleUp:
            p.addTriangle (box.getX(), box.getBottom(), box.getRight(), box.getBottom(), box.getCentreX(), box.getY());
            break;
        case TouchButton::triangleDown:
            p.addTriangle (box.getX(), box.getY(), box.getRight(), box.getY(), box.getCentreX(), box.getBottom());
            break;
        case TouchButton::none: break;
    }
    return p;
}
} // namespace

TouchButton::TouchButton (const juce::String& idToUse, const juce::String& captionToUse, Icon iconToUse)
    : id (idToUse), caption (captionToUse), icon (iconToUse)
{
}

void TouchButton::mouseDown (const juce::MouseEvent&)
{
    if (! pressed)
    {
        pressed = true;
        repaint();
    }
}

void TouchButton::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging uses the same inside test as a release, so the press shows only while the pointer
    // is over the button.
    const bool inside = releasedInside (*this, e);
    if (inside != pressed)
    {
        pressed = inside;
        repaint();
    }
}

void TouchButton::mouseUp (const juce::MouseEvent& e)
{
    // The pressed look is cleared on every release, inside or not.
    if (pressed)
    {
        pressed = false;
        repaint();
    }
    if (! releasedInside (*this, e))
        return;

    if (enabledWithParents (*this))
    {
        if (onClick) onClick();
    }
    else if (onDisabledClick)
    {
        onDisabledClick();
    }
}

void TouchButton::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const bool disabled = ! enabledWithParents (*this);

    // A disabled button is dark whatever emphasised says; emphasis shows only on an enabled
    // button, with an accent outline twice as wide.
    g.setColour (juce::Colour (disabled ? colours::dark : emphasised ? colours::accentDeep : colours::face));
    g.fillRoundedRectangle (2.0f, 4.0f, juce::jmax (W - 4.0f, 0.0f), juce::jmax (H - 8.0f, 0.0f), 5.0f);
    g.setColour (juce::Colour ((! disabled && emphasised) ? colours::accent : colours::idleOutline));
    g.drawRoundedRectangle (2.5f, 4.5f, juce::jmax (W - 5.0f, 0.0f), juce::jmax (H - 9.0f, 0.0f), 5.0f,
                            (! disabled && emphasised) ? 2.0f : 1.0f);

    const int M = juce::jmax (0, getWidth() - 20);
    int x0 = 10, textWidth = M;
    if (icon != none && showIcon)
    {
        // The icon column is at most 22 px: at width 120, M = 100 and m = 22, so the 14 px box
        // starts at x = 14 and the caption gets x 32 to 110.
        const int m = juce::jmin (M, 22);
        const juce::Rectangle<float> box ((float) (10 + (m - 14) / 2), (float) ((getHeight() - 14) / 2), 14.0f, 14.0f);
        g.setColour (juce::Colour (disabled ? colours::disabled : iconLit ? colours::accent : colours::bright));
        g.fillPath (iconPath (icon, box));
        x0 = m + 10;
        textWidth = M - m;
    }

    g.setColour (juce::Colour (disabled ? colours::disabled : colours::bright));
    drawLabel (g, caption, buttonFont(), juce::Rectangle<float> ((float) x0, 0.0f, (float) textWidth, juce::jmax (H, 0.0f)),
               juce::Justification::centred);

    if (onNextPaint)
    {
        // The hook is moved out and cleared before it runs, so it runs only once and may set a new
        // hook for the next paint.
        auto hook = std::move (onNextPaint);
        onNextPaint = nullptr;
        hook();
    }
}

} // namespace tw
