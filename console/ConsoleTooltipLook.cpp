/*
 * Lays out, places and paints the console's tooltips. layoutTooltipText builds the one wrapped
 * text layout that both measuring and drawing use, so the plate that getTooltipBounds sizes always
 * matches the text that drawTooltip paints. getTooltipBounds measures that layout and hands the
 * size to placeTooltip, which puts the plate beside the mouse and keeps it inside the parent area.
 * drawTooltip paints three nested rounded plates, then the text four times in the glow colour and
 * once on top in the text colour.
 */
#include "console/ConsoleTooltipLook.h"

#include <cmath>

namespace tw::console
{

ConsoleTooltipLook::~ConsoleTooltipLook() = default;

// Word wrap at 320 keeps a tip at most that wide before padding; the font size and line spacing
// here count for both getTooltipBounds and drawTooltip, so a change affects both alike.
juce::TextLayout ConsoleTooltipLook::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString attributed;
    attributed.setLineSpacing (2.0f);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    const auto font = typeface != nullptr ? juce::Font (typeface).withPointHeight (13.0f)
                                          : juce::Font().withPointHeight (13.0f);
    attributed.append (text, font, colour);

    juce::TextLayout layout;
    layout.createLayout (attributed, 320.0f);
    return layout;
}

juce::Rectangle<int> ConsoleTooltipLook::placeTooltip (int textWidth, int textHeight, juce::Point<int> mouse,
                                                       juce::Rectangle<int> parentArea)
{
    // The 20 and 14 of padding are the 10 and 7 on each side at which drawTooltip starts the text
    // box; capping at the parent's size keeps an oversized tip inside it.
    const int width = juce::jmin (textWidth + 20, parentArea.getWidth());
    const int height = juce::jmin (textHeight + 14, parentArea.getHeight());

    // The tip goes on the side facing the middle of the area: with an area from 0 to 1000 and a
    // 200-wide text, a mouse at 700 gives x = 700 - 200 - 32 = 468, one at 300 gives 324.
    int x = parentArea.getX() + parentArea.getWidth() / 2 < mouse.x ? mouse.x - textWidth - 32 : mouse.x + 24;
    int y = parentArea.getY() + parentArea.getHeight() / 2 < mouse.y ? mouse.y - textHeight - 20 : mouse.y + 6;

    // Clamping after the side is chosen pulls a tip that would cross an edge back inside the
    // parent area.
    x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (0, parentArea.getWidth() - width), x);
    y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (0, parentArea.getHeight() - height), y);
    return { x, y, width, height };
}

juce::Rectangle<int> ConsoleTooltipLook::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, textColour);
    // Rounding up keeps a fractional text width from being cut off by the integer bounds.
    return placeTooltip ((int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()), screenPos, parentArea);
}

void ConsoleTooltipLook::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const float w = (float) width, h = (float) height;
    auto atLeastZero = [] (float v) { return juce::jmax (0.0f, v); };

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (borderColour);
    // Each layer is inset from the last: the background shows as the outer edge, the border as a
    // ring from 1 to 2.5, and the gradient face fills the rest; atLeastZero keeps sizes from going
    // negative on a tiny plate.
    g.fillRoundedRectangle (1.0f, 1.0f, atLeastZero (w - 2.0f), atLeastZero (h - 2.0f), 4.5f);
    g.setGradientFill (juce::ColourGradient (faceTopColour, 0.0f, 3.0f, faceBottomColour, 0.0f, h - 3.0f, false));
    g.fillRoundedRectangle (2.5f, 2.5f, atLeastZero (w - 5.0f), atLeastZero (h - 5.0f), 3.5f);

    const float boxW = atLeastZero (w - 20.0f), boxH = atLeastZero (h - 14.0f);
    const auto glow = layoutTooltipText (text, glowColour);

    // The four copies sit 0.6 either side of the text origin (10, 7) so the translucent glow forms
    // a halo round the sharp text drawn last.
    for (const auto offset : { juce::Point<float> (9.4f, 7.0f), juce::Point<float> (10.6f, 7.0f),
                               juce::Point<float> (10.0f, 6.4f), juce::Point<float> (10.0f, 7.6f) })
        glow.draw (g, { offset.x, offset.y, boxW, boxH });

    layoutTooltipText (text, textColour).draw (g, { 10.0f, 7.0f, boxW, boxH });
}

} // namespace tw::console
