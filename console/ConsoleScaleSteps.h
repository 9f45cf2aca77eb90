#pragma once

#include <juce_graphics/juce_graphics.h>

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

    /** The first step for a screen: 1.0 when the canvas fits the main display's user area
        less a margin for window frames and task bars, else 0.9, else 0.8 even when that does
        not fit either. Without a display the canvas's own size stands in for the area. */
    static int initialIndex (std::optional<juce::Rectangle<float>> userArea,
                             int canvasWidth, int canvasHeight) noexcept;

    /** The main display's user area, if the desktop has a main display. */
    static std::optional<juce::Rectangle<float>> mainDisplayUserArea();
};

} // namespace tw::console
