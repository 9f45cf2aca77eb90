#include "editor/column/ControlRow.h"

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
        g.setFont (bodyFont());
        g.setColour (juce::Colour (captionColour));
        g.drawText (caption, line, juce::Justification::centredLeft, false);
        if (valueText.isNotEmpty())
        {
            g.setFont (buttonFont());
            g.setColour (juce::Colour (valueColour));
            g.drawText (valueText, line, juce::Justification::centredRight, false);
        }
        if (showsReason())
        {
            g.setFont (smallFont());
            g.setColour (juce::Colour (colours::dim));
            g.drawText (reason, juce::Rectangle<float> (6.0f, (float) c, (float) juce::jmax (w - 12, 0), (float) juce::jmax (h - c, 0)),
                        juce::Justification::centredLeft, false);
        }
        return;
    }

    const int k = juce::jmin (w, 128);
    g.setFont (bodyFont());
    g.setColour (juce::Colour (captionColour));
    g.drawText (caption, juce::Rectangle<float> (2.0f, 0.0f, (float) (k - 4), (float) h), juce::Justification::centredLeft, false);

    if (! showsReason())
    {
        if (valueText.isNotEmpty())
        {
            // The value ends where the reset arrow's 44 pixels begin, so the arrow never covers it.
            const int valueRight = juce::jmax (k, w - 44);
            const int valueWidth = juce::jmin (valueRight - k, 124);
            g.setFont (buttonFont());
            g.setColour (juce::Colour (valueColour));
            g.drawText (valueText, juce::Rectangle<float> ((float) (valueRight - valueWidth), 0.0f, (float) valueWidth, (float) h),
                        juce::Justification::centredRight, false);
        }
        return;
    }

    g.setFont (smallFont());
    g.setColour (juce::Colour (colours::dim));
    g.drawText (reason, juce::Rectangle<float> ((float) (k + 6), 0.0f, (float) juce::jmax (w - k - 12, 0), (float) h),
                juce::Justification::centredLeft, false);
}

} // namespace tw
