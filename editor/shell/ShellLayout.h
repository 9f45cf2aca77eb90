#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

// The classic editor's layout arithmetic, from its size to rectangles.
namespace shellLayout
{
    enum class LayoutClass { wide = 0, plugIn = 1, narrow = 2, constrained = 3 };

    LayoutClass classFor (int width, int height);
    juce::String label (LayoutClass layoutClass);
    // The layout label, two blanks and the size: "WIDE  1280 x 800".
    juce::String sizeLabel (LayoutClass layoutClass, int width, int height);

    // What the header shows between the tabs and the diagnostics button, by its free width.
    enum class HeaderText { strapAndSize, sizeOnly, layoutOnly, nothing };
    HeaderText headerTextFor (int freeWidth);

    // The measured widths of the header's texts: the strap line and the size label in the small font, and
    // the size label and the layout label in the title font.
    struct HeaderTextWidths
    {
        float strap = 0, sizeSmall = 0, sizeTitle = 0, layoutTitle = 0;
    };
    // The smallest gap between the strap line and the size label.
    constexpr int strapGap = 16;
    // What the free width offers, stepped down until the texts fit: the strap line goes first, then the
    // size, so nothing overlaps and nothing is cut.
    HeaderText headerTextFor (int freeWidth, const HeaderTextWidths& widths);
    juce::String strapLine();

    struct Header
    {
        juce::Rectangle<int> sizeStepper, diagnosticsButton, tabBar;
    };
    Header header (int width, int titleWidth, int tabCount);

    struct Body
    {
        juce::Rectangle<int> workflowBar, column, roll;
        bool twoRows = false;
        bool stacked = false;
    };
    // minimumSlots is the sum of the workflow bar's minimum slot widths; pageHeight the control
    // column's content height at the stacked width (only read when stacked).
    Body body (int width, int height, LayoutClass layoutClass, bool compact, bool outputModeShown, int minimumSlots, int pageHeight);
}

} // namespace tw
