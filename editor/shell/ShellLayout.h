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
