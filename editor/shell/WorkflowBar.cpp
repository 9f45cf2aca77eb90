/*
 * Lays out and paints the bottom bar: the source buttons (record and stop share one slot, plus
 * import), perform, the listen-to choice, an optional start-mode choice, the output button, and a
 * message strip below them. layoutFor computes every rectangle from the size and flags alone. It
 * gives either one row with flexible widths or three stacked rows. resized applies it, and paint
 * draws the captions above the controls and the message or status line below. tooltipAt returns
 * the message only when it is too wide for its box.
 */
#include "editor/shell/WorkflowBar.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

namespace
{
// Each slot has a preferred and a minimum width. Room beyond the minimums is shared in proportion
// to each slot's preferred minus minimum.
struct SlotSpec { int preferred, minimum; };
constexpr SlotSpec recordSlot { 150, 140 }, importSlot { 140, 120 }, performSlot { 190, 130 },
                   listenSlot { 200, 150 }, outputModeSlot { 170, 140 }, outputSlot { 200, 150 };
} // namespace

WorkflowBar::WorkflowBar()
{
    listenToChoice.setOptions ({ DomainEntry { "original", "Original", "original" }, DomainEntry { "performed", "Performed", "performed" } },
                              "performed");
    outputModeChoice.setOptions ({ DomainEntry { "now", "Now", "now" }, DomainEntry { "play", "On Play", "play" } }, "now");

    // The start-mode choice is added hidden; all the other controls are added visible.
    addChildComponent (outputModeChoice);
    for (auto* c : std::initializer_list<juce::Component*> { &recordButton, &stopButton, &importButton, &performButton,
                                                             &outputButton, &listenToChoice })
        addAndMakeVisible (c);
}

std::vector<WorkflowBar::LayoutSlot> WorkflowBar::layoutSlots()
{
    std::vector<LayoutSlot> slots { { &recordButton, recordSlot.preferred, recordSlot.minimum },
                                    { &importButton, importSlot.preferred, importSlot.minimum },
                                    { &performButton, performSlot.preferred, performSlot.minimum },
                                    { &listenToChoice, listenSlot.preferred, listenSlot.minimum } };
    // The order matches the one-row layout: the start-mode slot goes before output, and only when
    // it is shown.
    if (outputModeShown)
        slots.push_back ({ &outputModeChoice, outputModeSlot.preferred, outputModeSlot.minimum });
    slots.push_back ({ &outputButton, outputSlot.preferred, outputSlot.minimum });
    return slots;
}

WorkflowBar::Layout WorkflowBar::layoutFor (int width, int height, bool compact, bool twoRows, bool outputModeShown, int outputModeOptions)
{
    Layout layout;
    // W is the inner width between the 12 px margins on each side, and never negative.
    const int W = juce::jmax (0, width - 24);
    const int top = compact ? 8 : 16;

    if (! twoRows)
    {
        std::vector<std::pair<juce::Rectangle<int>*, SlotSpec>> slots { { &layout.record, recordSlot }, { &layout.import, importSlot },
                                                                        { &layout.perform, performSlot }, { &layout.listenTo, listenSlot } };
        // gaps[i] follows slot i. They add up to 78, or 86 with the extra 8 for the mode slot,
        // which are the amounts subtracted below.
        std::vector<int> gaps { 8, 28, 28, 14 };
        if (outputModeShown)
        {
            slots.push_back ({ &layout.outputMode, outputModeSlot });
            gaps.push_back (8);
        }
        slots.push_back ({ &layout.output, outputSlot });

        int minimumSum = 0, flexSum = 0;
        for (auto& slot : slots)
        {
            minimumSum += slot.second.minimum;
            flexSum += slot.second.preferred - slot.second.minimum;
        }
        // Example with the mode hidden: the minimums sum to 690 and the flex to 190. At W 900,
        // extra = 900 - 690 - 78 = 132, so perform gets 130 + 60 * 132 / 190 = 171.
        int extra = W - minimumSum - (outputModeShown ? 86 : 78);
        extra = extra < 0 ? 0 : juce::jmin (extra, flexSum);

        int x = 12, left = W;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const auto spec = slots[i].second;
            // The last slot takes all the width left, so integer rounding losses end up in the
            // output button.
            const bool last = i + 1 == slots.size();
            int w = last ? left : spec.minimum + (spec.preferred - spec.minimum) * extra / juce::jmax (1, flexSum);
            // Each width is at least the slot's minimum but never more than what is left, so on a
            // bar that is too narrow the later slots shrink, down to zero.
            w = juce::jmin (juce::jmax (w, spec.minimum), left);
            *slots[i].first = { x, top, w, 56 };
            x += w;
            left -= w;
            if (! last)
            {
                // Gaps also shrink to whatever width remains.
                const int gap = juce::jmin (gaps[i], left);
                x += gap;
                left -= gap;
            }
        }
        return layout;
    }

    // The three rows are record/import, perform (with the mode choice), and listen/output. Each
    // row is up to 56 px high and 8 px gaps separate them; both shrink to the height that is left.
    int remaining = juce::jmax (0, juce::jmax (0, height) - top);
    int y = top;

    const int r1 = juce::jmin (remaining, 56);
    // At W 400 this gives record 196, a gap of 8, and import 196.
    const int recordWidth = juce::jmin (W, W / 2 - 4);
    layout.record = { 12, y, recordWidth, r1 };
    int rest = W - recordWidth;
    const int gap1 = juce::jmin (rest, 8);
    layout.import = { 12 + recordWidth + gap1, y, rest - gap1, r1 };
    y += r1;
    remaining -= r1;

    auto rowGap = [&]
    {
        const int gap = juce::jmin (remaining, 8);
        y += gap;
        remaining -= gap;
    };

    rowGap();
    const int r2 = juce::jmin (remaining, 56);
    int performWidth = W;
    if (outputModeShown)
    {
        // The mode choice gets 44 px per option, at least 150 and at most W, so two options give
        // 150.
        const int modeWidth = juce::jmin (W, juce::jmax (150, 44 * juce::jmax (1, outputModeOptions)));
        layout.outputMode = { 12 + W - modeWidth, y, modeWidth, r2 };
        const int gap = juce::jmin (W - modeWidth, 8);
        performWidth = W - modeWidth - gap;
    }
    layout.perform = { 12, y, performWidth, r2 };
    y += r2;
    remaining -= r2;

    rowGap();
    const int r3 = juce::jmin (remaining, 56);
    // Listen takes 44% of W and output the rest minus an 8 px gap; at W 400 that is 176 and 216.
    const int listenWidth = W * 44 / 100;
    layout.listenTo = { 12, y, listenWidth, r3 };
    rest = W - listenWidth;
    const int gap3 = juce::jmin (rest, 8);
    layout.output = { 12 + listenWidth + gap3, y, rest - gap3, r3 };
    return layout;
}

juce::Rectangle<int> WorkflowBar::messageArea (int width, int height, bool compact)
{
    // The strip is 17 px high when compact and 25 px otherwise, and in both cases ends 4 px above
    // the bottom edge.
    return compact ? juce::Rectangle<int> (12, height - 21, width - 24, 17) : juce::Rectangle<int> (12, height - 29, width - 24, 25);
}

juce::Rectangle<float> WorkflowBar::messageTextArea (int width, int height, bool compact)
{
    const auto area = messageArea (width, height, compact);
    // The text sits 10 px further in on each side than the strip.
    return { 22.0f, (float) area.getY(), (float) juce::jmax (0, width - 44), (float) area.getHeight() };
}

juce::String WorkflowBar::tooltipAt (juce::Point<int> position) const
{
    const auto box = messageTextArea (getWidth(), getHeight(), compact);
    // A tooltip appears only when there is a message, the pointer is over its text box, and the
    // text is wider than the box.
    if (message.isEmpty() || ! box.contains (position.toFloat()) || buttonFont().getStringWidthFloat (message) <= box.getWidth())
        return {};
    return message;
}

void WorkflowBar::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight(), compact, twoRows, outputModeShown, outputModeChoice.options.size());
    recordButton.setBounds (layout.record);
    // Record and stop share one slot; refreshWorkflowBar shows one or the other depending on the
    // capture state.
    stopButton.setBounds (layout.record);
    importButton.setBounds (layout.import);
    performButton.setBounds (layout.perform);
    listenToChoice.setBounds (layout.listenTo);
    outputModeChoice.setBounds (layout.outputMode);
    outputButton.setBounds (layout.output);
}

void WorkflowBar::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    paintCard (g, getLocalBounds(), {});

    // Captions sit 14 px above their controls and appear only in the non-compact layout, whose top
    // margin is 16 rather than 8.
    if (! compact)
    {
        g.setColour (juce::Colour (colours::dim));
        auto captionAbove = [&g] (const juce::Component& c, const char* text, int minimumWidth)
        {
            drawLabel (g, text, smallFont(), juce::Rectangle<float> ((float) c.getX(), (float) (c.getY() - 14), (float) juce::jmax (minimumWidth, c.getWidth()), 13.0f),
                       juce::Justification::centredLeft);
        };
        // SOURCE has a fixed width of 120 px, whatever the record button's width.
        drawLabel (g, "SOURCE", smallFont(), juce::Rectangle<float> ((float) recordButton.getX(), (float) (recordButton.getY() - 14), 120.0f, 13.0f),
                   juce::Justification::centredLeft);
        captionAbove (listenToChoice, "LISTEN TO", 80);
        if (outputModeShown)
            captionAbove (outputModeChoice, "START", 80);
        captionAbove (outputButton, "OUTPUT", 100);
    }

    const auto area = messageArea (W, H, compact);
    // A message wins over the status line. It is drawn as a faint fill and an outline in its
    // colour; otherwise the dim status line is shortened to fit.
    if (message.isNotEmpty())
    {
        g.setColour (messageColour.withAlpha ((juce::uint8) 0x29));
        g.fillRoundedRectangle (area.toFloat(), 4.0f);
        g.setColour (messageColour);
        // The half-pixel offsets put the 1 px outline on pixel centres.
        g.drawRoundedRectangle (12.5f, (float) area.getY() + 0.5f, (float) juce::jmax (W - 25, 0), (float) juce::jmax (area.getHeight() - 1, 0), 4.0f, 1.0f);
        g.setFont (buttonFont());
        g.drawText (message, messageTextArea (W, H, compact), juce::Justification::centredLeft, true);
    }
    else if (statusLine.isNotEmpty())
    {
        g.setFont (smallFont());
        g.setColour (juce::Colour (colours::dim));
        const auto width = (float) juce::jmax (0, W - 28);
        g.drawText (elided (statusLine, smallFont(), width), juce::Rectangle<float> (14.0f, (float) area.getY(), width, (float) area.getHeight()),
                    juce::Justification::centredLeft, false);
    }
}

} // namespace tw
