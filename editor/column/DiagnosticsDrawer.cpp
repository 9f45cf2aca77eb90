/*
 * A foldable panel whose header shows or hides the Copy Diagnostics button and re-lays out on each
 * toggle. copyReport pulls the text from the reportText hook and stamps lastCopyMs for the
 * "Copied" flash. lines() works out every text box of the open drawer from the current size; paint
 * draws those boxes and tooltipAt tests the same ones, so a tooltip always matches what is drawn.
 * shownMessages and lines() repeat the same height sums and must be changed together.
 */
#include "editor/column/DiagnosticsDrawer.h"

#include "editor/widgets/Theme.h"

namespace tw
{

DiagnosticsDrawer::DiagnosticsDrawer()
{
    addAndMakeVisible (header);
    addChildComponent (copyButton);
    header.onToggle = [this]
    {
        // The button exists only in the open drawer; resized() then places or skips it.
        copyButton.setVisible (header.expanded);
        resized();
        // The hook runs from a copy, so the running handler stays alive even if it reassigns
        // onToggled.
        if (auto handler = onToggled)
            handler();
    };
    copyButton.onClick = [this] { copyReport(); };
}

void DiagnosticsDrawer::copyReport()
{
    if (reportText)
        juce::SystemClipboard::copyTextToClipboard (reportText());
    // The flash shows even when there was nothing to copy: the press was seen.
    lastCopyMs = juce::Time::getMillisecondCounter();
    repaint();
}

juce::Range<int> DiagnosticsDrawer::shownMessages (int messageCount, int height)
{
    // Example: height 200 gives avail 76, two 18 px lines and (76 - 36) / 16 = 2 message rows;
    // with 10 messages first is 4, so messages 4 and 5 show, the oldest two of the newest six.
    const int avail = juce::jmax (height - 124, 0);
    const int h1 = juce::jmin (avail, 18);
    const int h2 = juce::jmin (avail - h1, 18);
    const int rows = juce::jmax (0, (avail - h1 - h2) / 16);
    const int first = juce::jmax (0, messageCount - maxShownMessages);
    return { first, first + juce::jmin (rows, messageCount - first) };
}

void DiagnosticsDrawer::resized()
{
    const int W = getWidth(), H = getHeight();
    // The header takes up to 44 px; a shorter drawer gives it all the height and the button none.
    const int headerH = juce::jmin (H, 44);
    header.setBounds (0, 0, W, headerH);
    if (! header.expanded)
        return;
    const int rest = H - headerH;
    const int gap = juce::jmin (rest, 8);
    // rest - gap is never negative, since headerH and gap are both capped by what is left; the
    // button is at most 220 by 56.
    copyButton.setBounds (0, headerH + gap, juce::jmin (W, 220), juce::jmin (rest - gap, 56));
}

std::vector<DiagnosticsDrawer::Line> DiagnosticsDrawer::lines() const
{
    std::vector<Line> result;
    if (! header.expanded)
        return result;

    const int W = getWidth(), H = getHeight();
    const float textW = (float) juce::jmax (W - 20, 0);
    const int avail = juce::jmax (H - 124, 0);
    const int h1 = juce::jmin (avail, 18);
    // These three sums must match shownMessages, or the message boxes would not line up under the
    // states line.
    const int h2 = juce::jmin (avail - h1, 18);
    result.push_back ({ summaryText, { 10.0f, 118.0f, textW, (float) h1 } });
    result.push_back ({ "States:  " + statesText, { 10.0f, (float) (118 + h1), textW, (float) h2 } });

    int y = 118 + h1 + h2;
    const auto shown = shownMessages (messages.size(), H);
    for (int i = shown.getStart(); i < shown.getEnd(); ++i, y += 16)
        result.push_back ({ messages[i], { 10.0f, (float) y, textW, 16.0f } });
    return result;
}

juce::String DiagnosticsDrawer::tooltipAt (juce::Point<int> position) const
{
    const auto font = smallFont();
    // The same font as paint, so the width test agrees with where drawText cuts the line with an
    // ellipsis.
    for (auto& line : lines())
        if (line.box.contains (position.toFloat()) && font.getStringWidthFloat (line.text) > line.box.getWidth())
            return line.text;
    return {};
}

void DiagnosticsDrawer::paint (juce::Graphics& g)
{
    if (! header.expanded)
        return;

    const int W = getWidth(), H = getHeight();
    g.setColour (juce::Colour (colours::face));
    // The card starts at 112, below the button; the outline sits on half pixels so the 1 px line
    // stays sharp.
    g.fillRoundedRectangle (0.0f, 112.0f, (float) W, (float) juce::jmax (H - 112, 0), 4.0f);
    g.setColour (juce::Colour (colours::dark));
    g.drawRoundedRectangle (0.5f, 112.5f, (float) juce::jmax (W - 1, 0), (float) juce::jmax (H - 113, 0), 4.0f, 1.0f);

    g.setFont (smallFont());
    const auto shownLines = lines();
    for (size_t i = 0; i < shownLines.size(); ++i)
    {
        // The summary line is the only one in the normal colour.
        g.setColour (juce::Colour (i == 0 ? colours::normal : colours::dim));
        g.drawText (shownLines[i].text, shownLines[i].box, juce::Justification::centredLeft, true);
    }

    if (copiedShowing (juce::Time::getMillisecondCounter()))
    {
        g.setFont (buttonFont());
        g.setColour (juce::Colour (colours::confirm));
        // Drawn 230 px right of the button's left edge, just past its widest 220 px.
        g.drawText ("Copied", copyButton.getBounds().translated (230, 0).toFloat(), juce::Justification::centredLeft, false);
    }
}

} // namespace tw
