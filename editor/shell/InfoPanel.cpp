/*
 * Paints a rounded card with the summary as an upper-case heading, the description under it, and a
 * dismiss hint at the bottom; a release inside calls onClose. The contents sit 14 px in from the
 * sides and 12 px from the top.
 */
#include "editor/shell/InfoPanel.h"

#include "editor/widgets/Theme.h"

namespace tw
{

void InfoPanel::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (*this, e))
        return;
    if (auto handler = onClose)
        handler();
}

void InfoPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (colours::background));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 6.0f);
    g.setColour (juce::Colour (colours::accentDeep));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 6.0f, 1.4f);

    // The content box drops 28 px of width and 24 px of height, clamped at zero.
    const int W = juce::jmax (w - 28, 0), H = juce::jmax (h - 24, 0);
    // The heading and gap shrink on short panels: h = 40 gives H = 16, t = 16 and gap = 0.
    const int t = juce::jmin (H, 20), gap = juce::jmin (H - t, 4);

    g.setFont (headingFont());
    g.setColour (juce::Colour (colours::normal));
    g.drawText (summary.toUpperCase(), juce::Rectangle<float> (14.0f, 12.0f, (float) W, (float) t), juce::Justification::centredLeft, false);

    g.setFont (smallFont());
    g.setColour (juce::Colour (colours::bright));
    // The description gets what remains after keeping 20 px for the hint, up to six lines.
    g.drawFittedText (description, 14, 12 + t + gap, W, juce::jmax (H - t - gap - 20, 0), juce::Justification::topLeft, 6);

    const int lineH = juce::jmin (H, 16);
    g.setColour (juce::Colour (colours::dim));
    // The hint ends 12 px above the bottom: h = 200 gives H = 176 and y = 172, so it ends at 188.
    g.drawText ("Tap to dismiss", juce::Rectangle<float> (14.0f, (float) (H - lineH + 12), (float) W, (float) lineH),
                juce::Justification::centredRight, false);
}

} // namespace tw
