/*
 * Paints one control's caption row in one of two shapes. Stacked, the caption and value share a
 * 20-pixel top line and any reason goes below. Side by side, the caption takes the first 128
 * pixels and either the value or the reason fills the rest. The caption's colour marks unavailable
 * or modified states, and a modified caption gains an asterisk.
 */
#include "editor/column/ControlRow.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

void ControlRow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto captionColour = ! available ? colours::disabled : modified ? colours::bright : colours::normal;
    const auto caption = modified ? label + " *" : label;
    const auto valueColour = available ? colours::bright : colours::disabled;

    if (stacked)
    {
        const int c = juce::jmin (h, 20);
        const juce::Rectangle<float> line (2.0f, 0.0f, (float) juce::jmax (w - 4, 0), (float) c);
        // The value keeps its room at the right; the caption takes what is left beside it.
        const float valueWidth = valueText.isEmpty() ? 0.0f : juce::jmin (line.getWidth() * 0.5f, 124.0f);
        g.setColour (juce::Colour (captionColour));
        drawLabel (g, caption, bodyFont(), line.withTrimmedRight (valueWidth), juce::Justification::centredLeft);
        if (valueText.isNotEmpty())
        {
            g.setColour (juce::Colour (valueColour));
            drawLabel (g, valueText, buttonFont(), line.withLeft (line.getRight() - valueWidth), juce::Justification::centredRight);
        }
        if (showsReason())
        {
            g.setFont (smallFont());
            g.setColour (juce::Colour (colours::dim));
            g.drawText (reason, juce::Rectangle<float> (6.0f, (float) c, (float) juce::jmax (w - 12, 0), (float) juce::jmax (h - c, 0)),
                        juce::Justification::centredLeft, true);
        }
        return;
    }

    // 128 matches columnLayout::captionWidth; a row narrower than that gives the caption its whole
    // width.
    const int k = juce::jmin (w, 128);
    g.setColour (juce::Colour (captionColour));
    drawLabel (g, caption, bodyFont(), juce::Rectangle<float> (2.0f, 0.0f, (float) juce::jmax (k - 4, 0), (float) h), juce::Justification::centredLeft);

    if (! showsReason())
    {
        if (valueText.isNotEmpty())
        {
            // The value ends where the reset arrow's 44 pixels begin, so the arrow never covers it.
            const int valueRight = juce::jmax (k, w - 44);
            // At width 300 the value ends at 256 and spans 124 pixels from 132. At width 150,
            // valueRight is 128, so the value gets no room.
            const int valueWidth = juce::jmin (valueRight - k, 124);
            g.setColour (juce::Colour (valueColour));
            drawLabel (g, valueText, buttonFont(), juce::Rectangle<float> ((float) (valueRight - valueWidth), 0.0f, (float) valueWidth, (float) h),
                       juce::Justification::centredRight);
        }
        return;
    }

    // A reason replaces the value in a side-by-side row, starting 6 pixels past the caption
    // column.
    g.setFont (smallFont());
    g.setColour (juce::Colour (colours::dim));
    g.drawText (reason, juce::Rectangle<float> ((float) (k + 6), 0.0f, (float) juce::jmax (w - k - 12, 0), (float) h),
                juce::Justification::centredLeft, true);
}

} // namespace tw
