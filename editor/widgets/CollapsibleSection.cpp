/*
 * Draws a foldable section header and flips its expanded flag when a click is released inside it.
 * The header itself only repaints and reports the change through onToggle, so folding the content
 * below is left to whoever handles that hook.
 */
#include "editor/widgets/CollapsibleSection.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

CollapsibleSection::CollapsibleSection (const juce::String& idToUse, const juce::String& titleToUse)
    : id (idToUse), title (titleToUse)
{
}

void CollapsibleSection::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (*this, e))
        return;
    // The flag flips before the handler runs, so the handler reads the new state.
    expanded = ! expanded;
    repaint();
    // The hook is called through a local copy, so it stays valid even if the handler reassigns
    // onToggle.
    if (auto handler = onToggle)
        handler();
}

void CollapsibleSection::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.setColour (juce::Colour (colours::face));
    g.fillRoundedRectangle (0.0f, 3.0f, (float) juce::jmax (W, 0), (float) juce::jmax (H - 6, 0), 4.0f);

    // On a 100 px wide header, inner is 76, chevronW is 18 and c is 9. The expanded chevron then
    // spans x 16 to 26, and the title box starts at 36 with a width of max(76 - 18, 6) - 6 = 52.
    const int inner = juce::jmax (W - 24, 0);
    const int chevronW = juce::jmin (inner, 18);
    const float c = (float) (chevronW / 2);
    const float m = (float) (juce::jmax (H, 0) / 2);
    juce::Path chevron;
    // Expanded draws a downward chevron 10 px wide; collapsed draws a rightward one 10 px high.
    // Both are centred on the row's middle, m.
    if (expanded)
    {
        chevron.startNewSubPath (c + 7.0f, m - 2.5f);
        chevron.lineTo (c + 12.0f, m + 3.0f);
        chevron.lineTo (c + 17.0f, m - 2.5f);
    }
    else
    {
        chevron.startNewSubPath (c + 9.5f, m - 5.0f);
        chevron.lineTo (c + 15.0f, m);
        chevron.lineTo (c + 9.5f, m + 5.0f);
    }
    g.setColour (juce::Colour (colours::accent));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (colours::bright));
    drawLabel (g, title.toUpperCase(), headingFont(),
               juce::Rectangle<float> ((float) (chevronW + 18), 0.0f, (float) (juce::jmax (inner - chevronW, 6) - 6), (float) juce::jmax (H, 0)),
               juce::Justification::centredLeft);

    // The subtitle is right-aligned in a box starting at chevronW + 12, so it shares the row with
    // the title and is drawn plainly, not through drawLabel's fitting.
    if (subtitle.isNotEmpty())
    {
        g.setFont (smallFont());
        g.setColour (juce::Colour (colours::dim));
        g.drawText (subtitle, juce::Rectangle<float> ((float) (chevronW + 12), 0.0f, (float) (inner - chevronW), (float) juce::jmax (H, 0)),
                    juce::Justification::centredRight, false);
    }
}

} // namespace tw
