#include "editor/column/ControlRow.h"

namespace tw
{
namespace
{
const juce::Colour brightText { 0xffe8eaed }, normalText { 0xff9aa0a6 }, dimText { 0xff6b7075 }, disabledText { 0xff5f6368 };
const juce::Colour accent { 0xffff5722 }, idleArrow { 0xff8c3418 };

juce::Font captionFont() { return juce::Font (14.0f); }
juce::Font valueFont() { return juce::Font (14.0f, juce::Font::bold); }
juce::Font reasonFont() { return juce::Font (13.0f); }
} // namespace

void ControlRow::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto caption = modified ? label + " *" : label;
    const auto captionColour = ! available ? disabledText : (modified ? brightText : normalText);
    const auto valueColour = available ? brightText : disabledText;
    const bool showReason = ! available && reason.isNotEmpty() && ! keepEditorVisible;

    if (stacked)
    {
        const auto c = juce::jmin (h, 20);
        const juce::Rectangle<int> line { 2, 0, juce::jmax (w - 4, 0), c };
        g.setFont (captionFont());
        g.setColour (captionColour);
        g.drawText (caption, line, juce::Justification::centredLeft, false);
        if (valueText.isNotEmpty())
        {
            g.setFont (valueFont());
            g.setColour (valueColour);
            g.drawText (valueText, line, juce::Justification::centredRight, false);
        }
        if (showReason)
        {
            g.setFont (reasonFont());
            g.setColour (dimText);
            g.drawText (reason, 6, c, juce::jmax (w - 12, 0), juce::jmax (h - c, 0), juce::Justification::centredLeft, false);
        }
        return;
    }

    const auto k = juce::jmin (w, 128);
    g.setFont (captionFont());
    g.setColour (captionColour);
    g.drawText (caption, 2, 0, k - 4, h, juce::Justification::centredLeft, false);

    if (! showReason)
    {
        if (valueText.isNotEmpty())
        {
            const auto valueWidth = juce::jmin (w - k, 124);
            g.setFont (valueFont());
            g.setColour (valueColour);
            g.drawText (valueText, w - valueWidth, 0, valueWidth, h, juce::Justification::centredRight, false);
        }
        return;
    }

    g.setFont (reasonFont());
    g.setColour (dimText);
    g.drawText (reason, k + 6, 0, juce::jmax (w - k - 12, 0), h, juce::Justification::centredLeft, false);
}

void ResetButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ResetButton::mouseUp (const juce::MouseEvent& event)
{
    pressed = false;
    repaint();
    if (getLocalBounds().contains (event.getPosition()) && onClick != nullptr)
        onClick();
}

void ResetButton::paint (juce::Graphics& g)
{
    g.setColour (pressed ? accent : idleArrow);
    const auto ring = juce::Rectangle<float> (10.0f, 10.0f, (float) juce::jmax (getWidth() - 20, 0), (float) juce::jmax (getHeight() - 20, 0));
    g.drawEllipse (ring, 2.0f);

    const auto c = ring.getCentre();
    juce::Path arrow;
    arrow.startNewSubPath (c.x - 4.0f, c.y - 4.0f);
    arrow.lineTo (c.x - 4.0f, c.y + 1.0f);
    arrow.lineTo (c.x + 1.0f, c.y + 1.0f);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace tw
