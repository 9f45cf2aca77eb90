/*
 * Paints a group's background parts: a title line, with its badge drawn at the right, and an
 * optional note strip at the group's foot with a ring mark. The rows are separate components that
 * the column places over it.
 */
#include "editor/column/ControlGroup.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

void ControlGroup::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    int titleH = 0;
    g.setFont (smallFont());

    if (title.isNotEmpty())
    {
        // 16 and 24 match columnLayout's groupTitleHeight and groupNoteHeight, so this paint fills
        // the room layoutGroup reserves. A group shorter than those clips them.
        titleH = juce::jmin (H, 16);
        const juce::Rectangle<float> line (0.0f, 0.0f, (float) juce::jmax (W - 2, 0), (float) titleH);
        g.setColour (juce::Colour (colours::dim));
        drawLabel (g, title.toUpperCase(), smallFont(), line.withX (2.0f), juce::Justification::centredLeft);
        if (badge.isNotEmpty())
        {
            g.setColour (juce::Colour (colours::accent));
            drawLabel (g, badge, smallFont(), line, juce::Justification::centredRight);
        }
    }

    if (note.isEmpty())
        return;

    const int rest = H - titleH;
    const int noteH = juce::jmin (rest, 24);
    // The note sits at the bottom: with H 100 and a title, rest is 84, so the note is drawn from y
    // 76 to 100.
    const int noteY = titleH + rest - noteH;
    g.setColour (juce::Colour (colours::face));
    g.fillRoundedRectangle (1.0f, (float) (noteY + 1), (float) juce::jmax (W - 2, 0), (float) juce::jmax (noteH - 2, 0), 4.0f);
    g.setColour (juce::Colour (colours::focus));
    g.drawEllipse (8.0f, (float) (noteY + noteH / 2 - 6), 12.0f, 12.0f, 1.4f);
    g.setColour (juce::Colour (colours::normal));
    g.drawText (note, juce::Rectangle<float> (28.0f, (float) noteY, (float) juce::jmax (W - 28, 0), (float) noteH),
                juce::Justification::centredLeft, true);
}

} // namespace tw
