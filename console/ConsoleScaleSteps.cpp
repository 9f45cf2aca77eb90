/*
 * Maps the five scale steps to their factors and pixel sizes, and finds the largest step whose
 * window fits a display's user area after fixed margins. Indexes are clamped before they reach the
 * factor table. The user area comes from the display showing a component or, failing that, the
 * primary display. It may be absent, in which case a fixed size is used.
 */
#include "console/ConsoleScaleSteps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace tw::console
{

namespace
{

constexpr float factors[ConsoleScaleSteps::count] { 0.8f, 0.9f, 1.0f, 1.1f, 1.2f };

// A factor fits when both rounded dimensions are no larger than the space available.
bool fitsAt (int availableWidth, int availableHeight, int canvasWidth, int canvasHeight, float f) noexcept
{
    return availableWidth >= juce::roundToInt ((float) canvasWidth * f)
        && availableHeight >= juce::roundToInt ((float) canvasHeight * f);
}

} // namespace

float ConsoleScaleSteps::factor (int index) noexcept
{
    return factors[clampIndex (index)];
}

juce::Point<int> ConsoleScaleSteps::size (int canvasWidth, int canvasHeight, int index) noexcept
{
    const auto f = factor (index);
    return { juce::roundToInt ((float) canvasWidth * f), juce::roundToInt ((float) canvasHeight * f) };
}

int ConsoleScaleSteps::largestFittingIndex (std::optional<juce::Rectangle<float>> userArea,
                                            int canvasWidth, int canvasHeight) noexcept
{
    // Used when no user area is given.
    int width = 1672, height = 941;

    if (userArea.has_value())
    {
        // Whole pixels that the fractional area touches.
        width = (int) std::ceil (userArea->getRight()) - (int) std::floor (userArea->getX());
        height = (int) std::ceil (userArea->getBottom()) - (int) std::floor (userArea->getY());
    }

    // 40 pixels of width and 160 of height are held back; either result may reach 0 but not go
    // below it.
    const int availableWidth = juce::jmax (0, width - 40);
    const int availableHeight = juce::jmax (0, height - 160);

    // Searches from the largest step down to index 1, and index 0 is returned even if it does not
    // fit. Example: an area of 1920 by 1080 and a canvas of 1000 by 600 leave 1880 by 920, and 1.2
    // gives 1200 by 720, so the result is index 4.
    for (int index = count - 1; index > 0; --index)
        if (fitsAt (availableWidth, availableHeight, canvasWidth, canvasHeight, factors[index]))
            return index;

    return 0;
}

int ConsoleScaleSteps::initialIndex (std::optional<juce::Rectangle<float>> userArea,
                                     int canvasWidth, int canvasHeight) noexcept
{
    // Never above defaultIndex, and lower when the display is too small for it.
    return juce::jmin (defaultIndex, largestFittingIndex (userArea, canvasWidth, canvasHeight));
}

std::optional<juce::Rectangle<float>> ConsoleScaleSteps::mainDisplayUserArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea.toFloat();

    return std::nullopt;
}

std::optional<juce::Rectangle<float>> ConsoleScaleSteps::userAreaFor (const juce::Component& component)
{
    // Falls back to the primary display when the component is not showing or no display holds its
    // bounds; the result can be empty.
    if (component.isShowing())
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (component.getScreenBounds()))
            return display->userArea.toFloat();

    return mainDisplayUserArea();
}

} // namespace tw::console
