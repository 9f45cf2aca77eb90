/*
 * Pins the pixel arithmetic of the editor shell. This covers the layout class by window size, how
 * much header text fits, and where the header controls go. It also covers the body split between
 * column, roll and workflow bar, and the inner layouts of the workflow bar, selector panel and
 * lane toggle. The calls take plain sizes and flags and return enums or rectangles, so each case
 * states exact values.
 */
#include "editor/column/SelectorPanel.h"
#include "editor/shell/ShellLayout.h"
#include "editor/shell/WorkflowBar.h"
#include "editor/widgets/LaneToggle.h"

#include <gtest/gtest.h>

using tw::shellLayout::LayoutClass;
using tw::shellLayout::HeaderText;

TEST (ShellLayout, LayoutClassesByWidthAndHeight)
{
    struct Case { int w, h; LayoutClass expected; const char* label; };
    // Width decides first. 1200 and up is wide, and 840 to 1199 is plug-in at every tested height.
    // Below 840, height splits narrow (900 and up) from constrained, and 599 wide is constrained
    // even at 3000 tall.
    const Case cases[] = {
        { 1200, 400, LayoutClass::wide, "WIDE" },
        { 1199, 2000, LayoutClass::plugIn, "PLUG-IN" },
        { 840, 384, LayoutClass::plugIn, "PLUG-IN" },
        { 839, 900, LayoutClass::narrow, "NARROW" },
        { 839, 899, LayoutClass::constrained, "CONSTRAINED" },
        { 599, 3000, LayoutClass::constrained, "CONSTRAINED" },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (tw::shellLayout::classFor (c.w, c.h), c.expected) << c.w << "x" << c.h;
        EXPECT_EQ (tw::shellLayout::label (c.expected), c.label);
    }
    // The size label is the class label, two spaces, then width x height.
    EXPECT_EQ (tw::shellLayout::sizeLabel (LayoutClass::wide, 1280, 800), "WIDE  1280 x 800");
}

TEST (ShellLayout, HeaderTextByFreeWidth)
{
    struct Case { int free; HeaderText expected; };
    // Without measured widths, fixed thresholds apply. Above 260 shows both texts, 131 to 260 the
    // size only, and 111 to 130 the layout label only. At 110 or less, negative values included,
    // nothing is shown.
    const Case cases[] = { { 261, HeaderText::strapAndSize }, { 260, HeaderText::sizeOnly }, { 131, HeaderText::sizeOnly },
                           { 130, HeaderText::layoutOnly }, { 111, HeaderText::layoutOnly }, { 110, HeaderText::nothing },
                           { -40, HeaderText::nothing } };
    for (auto& c : cases)
        EXPECT_EQ (tw::shellLayout::headerTextFor (c.free), c.expected) << c.free;
    EXPECT_EQ (tw::shellLayout::strapLine(), juce::String::fromUTF8 ("EXPRESS  \xc2\xb7  PLAY  \xc2\xb7  TRANSFORM"));
}

TEST (ShellLayout, HeaderTextStepsDownUntilItFits)
{
    // Strap 230 and size 120 in the small font; size 250 and layout 100 in the title font.
    const tw::shellLayout::HeaderTextWidths widths { 230.0f, 120.0f, 250.0f, 100.0f };
    struct Case { int free; HeaderText expected; };
    // With measured widths each step needs more room than its text. The strap, a 16 px gap and the
    // size make 366, so 367 fits. The size alone needs more than 250, and the 100 px layout label
    // fits at 111 but not at 110.
    const Case cases[] = {
        { 400, HeaderText::strapAndSize },
        { 367, HeaderText::strapAndSize }, // 230 + 16 + 120 and a pixel of slack
        { 366, HeaderText::sizeOnly },     // the strap would touch the size: it goes first
        { 261, HeaderText::sizeOnly },
        { 251, HeaderText::sizeOnly },
        { 250, HeaderText::layoutOnly },   // the size would be cut: the layout label alone
        { 131, HeaderText::layoutOnly },
        { 111, HeaderText::layoutOnly },
        { 110, HeaderText::nothing },
    };
    for (auto& c : cases)
        EXPECT_EQ (tw::shellLayout::headerTextFor (c.free, widths), c.expected) << c.free;
    // A layout label wider than the free space gives nothing, even when the other widths are zero.
    EXPECT_EQ (tw::shellLayout::headerTextFor (120, { 0.0f, 0.0f, 0.0f, 121.0f }), HeaderText::nothing);
}

TEST (ShellLayout, HeaderPlacesTheStepperTheDiagnosticsButtonAndTheTabs)
{
    // 1280 - 18 - 92 puts the stepper at x 1170, and 1170 - 8 - 44 puts the diagnostics button at
    // 1118. All three controls are 44 px tall at y 2.
    const auto h = tw::shellLayout::header (1280, 110, 3);
    EXPECT_EQ (h.sizeStepper, juce::Rectangle<int> (1170, 2, 92, 44));      // 18 px remain on the right
    EXPECT_EQ (h.diagnosticsButton, juce::Rectangle<int> (1118, 2, 44, 44)); // 8 px left of the stepper
    EXPECT_EQ (h.tabBar, juce::Rectangle<int> (152, 2, 360, 44));           // never wider than 360

    // With little room the tab bar keeps 132 px (44 per tab) while R - x allows, then shrinks to it.
    const int R = 500 - 162;
    // R is the diagnostics button's left edge, 162 = 18 + 92 + 8 + 44 from the right. At 500 px
    // that leaves 186 past x 152, so the bar takes 132. At 700 it takes 296, and at 200 nothing is
    // left, so it is 0.
    const auto tight = tw::shellLayout::header (500, 110, 3);
    EXPECT_EQ (tight.tabBar.getX(), 152);
    EXPECT_EQ (tight.tabBar.getWidth(), juce::jmin (R - 152, 132));
    const auto roomy = tw::shellLayout::header (700, 110, 3);
    EXPECT_EQ (roomy.tabBar.getWidth(), 700 - 162 - 152 - 90); // leaves 90 px before the diagnostics slot
    EXPECT_EQ (tw::shellLayout::header (200, 110, 3).tabBar.getWidth(), 0);
}

TEST (ShellLayout, SideBySideBodySplitsColumnAndRoll)
{
    // At 1280 by 800 the body is 1252 wide inside 14 px margins. It is 738 tall, below the 48 px
    // header and above a 14 px bottom margin. The 104 px bar sits at the bottom. The column takes
    // min(580, 42% of 1252) = 525 and the roll the rest after a 14 px gap, and both are 620 tall.
    const auto wide = tw::shellLayout::body (1280, 800, LayoutClass::wide, false, false, 770, 0);
    EXPECT_FALSE (wide.stacked);
    EXPECT_FALSE (wide.twoRows);
    EXPECT_EQ (wide.workflowBar, juce::Rectangle<int> (14, 48 + 738 - 104, 1252, 104));
    const int C = juce::jmin (580, 1252 * 42 / 100);
    EXPECT_EQ (wide.column, juce::Rectangle<int> (14, 48, C, 738 - 104 - 14));
    EXPECT_EQ (wide.roll, juce::Rectangle<int> (14 + C + 14, 48, 1252 - C - 14, 738 - 104 - 14));

    // With both flags set, the column is 420 wide and the bar is 88 tall.
    const auto plugIn = tw::shellLayout::body (968, 540, LayoutClass::plugIn, true, true, 910, 0);
    EXPECT_EQ (plugIn.column.getWidth(), 420);
    EXPECT_EQ (plugIn.workflowBar.getHeight(), 88);
    EXPECT_TRUE (plugIn.twoRows); // 968 < 130 + 8 + 910
}

TEST (ShellLayout, StackedRollTakesWhatTheColumnLeaves)
{
    struct Case { int h, pageHeight, roll; };
    // V = h - 48 - 14 - 240 - 14 for a non-compact stacked editor.
    const Case cases[] = {
        { 1400, 300, 1084 - 428 },       // plenty of room: V - 428
        { 1400, 500, 1084 - 8 - 500 },   // the column's need wins below that
        { 1400, 1000, 240 },             // never under 240
        { 900, 100, 240 },
    };
    for (auto& c : cases)
    {
        // Stacked bodies place the column, an 8 px gap, the roll, a 14 px gap, then the bar. At
        // 1400 tall V is 1084. A 300 px page leaves the roll 656, a 500 px page gives 1084 - 8 -
        // 500 = 576, and a 1000 px page hits the 240 floor.
        const auto b = tw::shellLayout::body (700, c.h, LayoutClass::narrow, false, false, 770, c.pageHeight);
        EXPECT_TRUE (b.stacked);
        EXPECT_TRUE (b.twoRows);
        EXPECT_EQ (b.roll.getHeight(), c.roll) << c.h << " " << c.pageHeight;
        EXPECT_EQ (b.roll.getBottom() + 14, b.workflowBar.getY());
        EXPECT_EQ (b.column.getBottom() + 8, b.roll.getY());
    }
    // At 300 tall this layout gives a 224 px bar and collapses the roll to 0, while the column
    // height stays non-negative.
    const auto tiny = tw::shellLayout::body (500, 300, LayoutClass::constrained, true, false, 770, 500);
    EXPECT_EQ (tiny.workflowBar.getHeight(), 224);
    EXPECT_EQ (tiny.roll.getHeight(), 0);
    EXPECT_GE (tiny.column.getHeight(), 0);
}

TEST (WorkflowBarLayout, SingleRowGivesPreferredWidthsThenMinimums)
{
    const auto roomy = tw::WorkflowBar::layoutFor (1000, 104, false, false, false, 2);
    // With room, each button gets its preferred width: 150, 140, 190 and 200. The gaps are 8, 28,
    // 28 and 14 after a 12 px inset, and output takes what remains up to 988. At 104 px tall the
    // row sits at y 16.
    EXPECT_EQ (roomy.record, juce::Rectangle<int> (12, 16, 150, 56));
    EXPECT_EQ (roomy.import, juce::Rectangle<int> (170, 16, 140, 56));
    EXPECT_EQ (roomy.perform, juce::Rectangle<int> (338, 16, 190, 56));
    EXPECT_EQ (roomy.listenTo, juce::Rectangle<int> (556, 16, 200, 56));
    EXPECT_EQ (roomy.output, juce::Rectangle<int> (770, 16, 218, 56));

    const auto tight = tw::WorkflowBar::layoutFor (724, 88, true, false, false, 2);
    // At 724 wide the buttons drop to minimums of 140, 120, 130 and 150. The inset, buttons and
    // gaps sum to 630, leaving 724 - 630 - 12 = 82 for output. The 88 px bar puts the row at y 8.
    EXPECT_EQ (tight.record.getWidth(), 140);
    EXPECT_EQ (tight.import.getWidth(), 120);
    EXPECT_EQ (tight.perform.getWidth(), 130);
    EXPECT_EQ (tight.listenTo.getWidth(), 150);
    EXPECT_EQ (tight.output.getWidth(), 82); // what is left, below its minimum
    EXPECT_EQ (tight.record.getY(), 8);

    const auto withMode = tw::WorkflowBar::layoutFor (1200, 104, false, false, true, 2);
    // The output mode control sits 14 px after listen-to, and output follows 8 px later, still
    // ending 12 px from the right edge.
    EXPECT_EQ (withMode.outputMode.getX(), withMode.listenTo.getRight() + 14);
    EXPECT_EQ (withMode.output.getX(), withMode.outputMode.getRight() + 8);
    EXPECT_EQ (withMode.output.getRight(), 1200 - 12);
}

TEST (WorkflowBarLayout, ThreeRowsStackAndCutToTheHeight)
{
    const auto rows = tw::WorkflowBar::layoutFor (600, 240, false, true, true, 2);
    // Three rows of 56 px at y 16, 80 and 144 share the 576 px inner width with 8 px gaps. The
    // rows split as 284 + 284, then perform at 418 beside the 150 px mode control, then 253 + 315.
    EXPECT_EQ (rows.record, juce::Rectangle<int> (12, 16, 284, 56));
    EXPECT_EQ (rows.import, juce::Rectangle<int> (304, 16, 284, 56));
    EXPECT_EQ (rows.outputMode, juce::Rectangle<int> (438, 80, 150, 56));
    EXPECT_EQ (rows.perform, juce::Rectangle<int> (12, 80, 418, 56));
    EXPECT_EQ (rows.listenTo, juce::Rectangle<int> (12, 144, 253, 56));
    EXPECT_EQ (rows.output, juce::Rectangle<int> (273, 144, 315, 56));
    // The message strip spans the inner width and ends 4 px above the 240 px bottom.
    EXPECT_EQ (tw::WorkflowBar::messageArea (600, 240, false), juce::Rectangle<int> (12, 211, 576, 25));

    const auto low = tw::WorkflowBar::layoutFor (600, 88, false, true, false, 2);
    EXPECT_EQ (low.record.getHeight(), 56);
    // At 88 px the second row is cut to the 8 px left, and the third row to 0. Perform takes the
    // full row because there is no mode control.
    EXPECT_EQ (low.perform, juce::Rectangle<int> (12, 80, 576, 8));
    EXPECT_EQ (low.listenTo.getHeight(), 0);
    EXPECT_EQ (low.output.getHeight(), 0);
}

TEST (SelectorPanelLayout, RowsAndTheInfoSquare)
{
    const auto full = tw::SelectorPanel::layoutFor (400, 160);
    // Selectors run from x 108 to 388, 12 px in from the right, in 44 px rows at y 2, 48 and 94.
    // The style row gives its last 44 px to a square info button.
    EXPECT_EQ (full.instrument, juce::Rectangle<int> (108, 2, 280, 44));
    EXPECT_EQ (full.style, juce::Rectangle<int> (108, 48, 236, 44));
    EXPECT_EQ (full.info, juce::Rectangle<int> (344, 48, 44, 44));
    EXPECT_EQ (full.midiMode, juce::Rectangle<int> (108, 94, 280, 44));

    const auto narrow = tw::SelectorPanel::layoutFor (20, 160);
    // At 20 px wide the widths stop at 0 instead of going negative.
    EXPECT_EQ (narrow.instrument.getWidth(), 0);
    EXPECT_EQ (narrow.style.getWidth(), 0);
    EXPECT_EQ (narrow.midiMode.getWidth(), 0);
}

TEST (LaneToggleLayout, TextStartsAfterTheDotAndVanishesWhenNarrow)
{
    // Text starts at x 23 and ends 9 px before the right edge, so 32 px leaves exactly 0 and 33 px
    // leaves 1.
    EXPECT_EQ (tw::LaneToggle::textArea (32, 44).getWidth(), 0);
    const auto wide = tw::LaneToggle::textArea (120, 44);
    EXPECT_EQ (wide.getX(), 23);
    EXPECT_EQ (wide.getRight(), 120 - 9);
    EXPECT_EQ (tw::LaneToggle::textArea (33, 44).getRight(), 33 - 9);
}
