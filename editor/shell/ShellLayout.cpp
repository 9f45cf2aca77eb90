/*
 * Layout arithmetic for the classic editor, holding no state: it classes the window by size, picks
 * which header texts fit, and turns the width and height into header and body rectangles. The
 * editor calls header() and body() with its current size on each layout, and the measured
 * headerTextFor at paint time with the texts' real widths.
 */
#include "editor/shell/ShellLayout.h"

namespace tw::shellLayout
{

LayoutClass classFor (int width, int height)
{
    if (width >= 1200) return LayoutClass::wide;
    if (width >= 840)  return LayoutClass::plugIn;
    // Narrow needs both 600 wide and 900 tall; anything under 840 wide that misses either is
    // constrained, e.g. 700 x 800.
    if (width >= 600 && height >= 900) return LayoutClass::narrow;
    return LayoutClass::constrained;
}

juce::String label (LayoutClass layoutClass)
{
    switch (layoutClass)
    {
        case LayoutClass::wide:        return "WIDE";
        case LayoutClass::plugIn:      return "PLUG-IN";
        case LayoutClass::narrow:      return "NARROW";
        case LayoutClass::constrained: return "CONSTRAINED";
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

juce::String sizeLabel (LayoutClass layoutClass, int width, int height)
{
    return label (layoutClass) + "  " + juce::String (width) + " x " + juce::String (height);
}

HeaderText headerTextFor (int freeWidth)
{
    if (freeWidth >= 261) return HeaderText::strapAndSize;
    if (freeWidth >= 131) return HeaderText::sizeOnly;
    if (freeWidth >= 111) return HeaderText::layoutOnly;
    return HeaderText::nothing;
}

HeaderText headerTextFor (int freeWidth, const HeaderTextWidths& widths)
{
    // Each text needs a pixel beyond its measure, so that it is drawn at its own size.
    const auto F = (float) freeWidth;
    auto choice = headerTextFor (freeWidth);
    // Steps down one level per test: free 300, strap 220 and size 70 need 307, so the size alone
    // is tried next against its title-font width.
    if (choice == HeaderText::strapAndSize && widths.strap + (float) strapGap + widths.sizeSmall + 1.0f > F)
        choice = HeaderText::sizeOnly;
    if (choice == HeaderText::sizeOnly && widths.sizeTitle + 1.0f > F)
        choice = HeaderText::layoutOnly;
    if (choice == HeaderText::layoutOnly && widths.layoutTitle + 1.0f > F)
        choice = HeaderText::nothing;
    return choice;
}

juce::String strapLine()
{
    return juce::String::fromUTF8 ("EXPRESS  \xc2\xb7  PLAY  \xc2\xb7  TRANSFORM");
}

Header header (int width, int titleWidth, int tabCount)
{
    Header h;
    // The stepper ends 18 px from the right edge, the diagnostics button 8 px left of it: at width
    // 1280 they start at 1170 and 1118.
    const int stepperSlot = width - 110;
    h.sizeStepper = { stepperSlot, 2, 92, 44 };
    h.diagnosticsButton = { stepperSlot - 52, 2, 44, 44 };
    const int R = width - 162;
    const int T = titleWidth + 42;
    // The tabs start 42 px after the title, or at R when the title would push them past it.
    const int x = juce::jmin (R, T);
    // At least 44 px a tab, at most 360, never beyond R: three tabs with 500 px of room give
    // max(132, 410), capped to 360.
    const int tabWidth = juce::jmax (0, juce::jmin (R - x, juce::jmin (360, juce::jmax (44 * juce::jmax (1, tabCount), R - x - 90))));
    h.tabBar = { x, 2, tabWidth, 44 };
    return h;
}

Body body (int width, int height, LayoutClass layoutClass, bool compact, bool outputModeShown, int minimumSlots, int pageHeight)
{
    Body b;
    const int A = juce::jmax (0, width - 28);
    int V = juce::jmax (0, height - 48);
    // The height below the 48 px header, less a 14 px margin; with less than 14 left there is no
    // room at all.
    V = V < 14 ? 0 : V - 14;

    b.stacked = layoutClass == LayoutClass::narrow || layoutClass == LayoutClass::constrained;
    int barHeight;
    if (b.stacked)
    {
        b.twoRows = true;
        barHeight = compact ? 224 : 240;
    }
    else
    {
        // Side by side, the bar takes two rows when the width cannot hold the slots' minimums plus
        // 130 px (138 with the output mode shown).
        b.twoRows = width < 130 + (outputModeShown ? 8 : 0) + minimumSlots;
        barHeight = compact ? 88 : 104;
    }

    const int bar = juce::jmin (V, barHeight);
    V -= bar;
    b.workflowBar = { 14, 48 + V, A, bar };
    V -= juce::jmin (V, 14);

    if (! b.stacked)
    {
        // A 420 px column below 1000 px of content, else 42% up to 580: width 1428 gives A 1400
        // and 588, capped to 580.
        int C = (width - 28 < 1000) ? 420 : juce::jmin (580, A * 42 / 100);
        C = juce::jmin (A, C);
        const int g = juce::jmin (A - C, 14);
        b.column = { 14, 48, C, V };
        b.roll = { 14 + C + g, 48, A - C - g, V };
        return b;
    }

    // The roll gets at least 240 px in both branches, since V is raised to 668 before 428 is taken
    // off: V 900 with a 500 px page gives min(472, 392) = 392.
    int r = (V - 8 - pageHeight < 240) ? 240 : juce::jmin (juce::jmax (V, 668) - 428, V - 8 - pageHeight);
    r = juce::jmin (V, r);
    b.roll = { 14, 48 + V - r, A, r };
    // The column takes what is above the roll, less an 8 px gap that cannot make it negative.
    b.column = { 14, 48, A, (V - r) - juce::jmin (V - r, 8) };
    return b;
}

} // namespace tw::shellLayout
