/*
 * Draws a lane switch: a rounded face tinted with the lane's colour when lit, a dot filled when
 * lit and outlined otherwise, and a caption fitted into textArea. Only state 0 accepts clicks, and
 * a state 2 caption gains a trailing dash.
 */
#include "editor/widgets/LaneToggle.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

namespace
{
// The dot's box, clamped between 14 and 24: a width of 20 gives 16, and a width of 40 gives 24.
int dotBoxWidth (int width) { return juce::jlimit (14, 24, width - 4); }
} // namespace

LaneToggle::LaneToggle (const juce::String& idToUse, const juce::String& labelToUse)
    : id (idToUse), label (labelToUse)
{
}

void LaneToggle::mouseUp (const juce::MouseEvent& e)
{
    if (state != 0 || ! releasedInside (*this, e))
        return;
    on = ! on;
    repaint();
    if (auto handler = onToggle)
        handler();
}

juce::Rectangle<int> LaneToggle::textArea (int width, int height)
{
    const int boxW = dotBoxWidth (width);
    // Width 60 and height 40 give the box (23, 6, 28, 28). At width 32, boxW is 24 and the text
    // width is max(28 - 24, 4) - 4 = 0.
    return { boxW - 1, 6, juce::jmax (juce::jmax (width - 4, 14) - boxW, 4) - 4, juce::jmax (height - 12, 0) };
}

void LaneToggle::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto c = laneColour (id);
    // A lane switched on but not available is drawn unlit with a dark outline, while on keeps its
    // stored value.
    const bool lit = on && state == 0;
    const int innerW = juce::jmax (W - 4, 0), innerH = juce::jmax (H - 12, 0);

    g.setColour (lit ? c.withAlpha ((juce::uint8) 0x47) : juce::Colour (colours::face));
    g.fillRoundedRectangle (2.0f, 6.0f, (float) innerW, (float) innerH, 4.0f);
    g.setColour (state != 0 ? juce::Colour (colours::dark) : on ? c : juce::Colour (colours::idleOutline));
    g.drawRoundedRectangle (2.5f, 6.5f, (float) juce::jmax (innerW - 1, 0), (float) juce::jmax (innerH - 1, 0), 4.0f, lit ? 2.0f : 1.0f);

    const int boxW = dotBoxWidth (W);
    // The dot's x is 9 + (boxW - 22) / 2: 10 for a 24 box and 5 for a 14 box. It is centred
    // vertically in the face.
    const juce::Rectangle<float> dot ((float) (9 + (boxW - 22) / 2), (float) (6 + (innerH - 8) / 2), 8.0f, 8.0f);
    g.setColour (state == 0 ? c : juce::Colour (colours::disabled));
    if (lit) g.fillEllipse (dot);
    else     g.drawEllipse (dot, 1.5f);

    g.setColour (juce::Colour (state != 0 ? colours::disabled : lit ? colours::bright : colours::normal));
    const auto text = state == 2 ? label + juce::String::fromUTF8 (" \xe2\x80\x94") : label;
    drawLabel (g, text, smallFont(), textArea (W, H).toFloat(), juce::Justification::centredLeft);
}

} // namespace tw
