#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tw::console
{

/** The console's five window sizes: uniform scales of the fixed canvas. */
struct ConsoleScaleSteps
{
    static constexpr int count = 5;
    static constexpr int defaultIndex = 2;

    static int clampIndex (int index) noexcept { return juce::jlimit (0, count - 1, index); }
    static float factor (int index) noexcept;

    /** The canvas size at a step: each side times the factor in single precision, rounded. */
    static juce::Point<int> size (int canvasWidth, int canvasHeight, int index) noexcept;

    /** The largest step whose window fits a display's user area less a margin for window
        frames and task bars; the smallest step when none fits. Without a display the canvas's
        own size stands in for the area. */
    static int largestFittingIndex (std::optional<juce::Rectangle<float>> userArea,
                                    int canvasWidth, int canvasHeight) noexcept;

    /** The first step for a screen: 1.0 when it fits, else the largest step that fits. */
    static int initialIndex (std::optional<juce::Rectangle<float>> userArea,
                             int canvasWidth, int canvasHeight) noexcept;

    /** The main display's user area, if the desktop has a main display. */
    static std::optional<juce::Rectangle<float>> mainDisplayUserArea();

    /** The user area of the display that shows the component, else the main display's. */
    static std::optional<juce::Rectangle<float>> userAreaFor (const juce::Component& component);
};

} // namespace tw::console
