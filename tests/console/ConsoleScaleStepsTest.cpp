/*
 * Checks ConsoleScaleSteps against the 1672 x 941 base size: the five window sizes, the first step
 * chosen for a display's user area, and the largest step offered. The expectations imply a margin
 * of 40 wide and 160 high around the window: step 2 fits 1712 x 1101 and step 1 fits 1545 x 1007.
 */
#include "console/ConsoleScaleSteps.h"

#include <gtest/gtest.h>

namespace tw::console
{
namespace
{

TEST (ConsoleScaleSteps, SizesOfTheFiveSteps)
{
    // 0.8, 0.9, 1.0, 1.1 and 1.2 times the base, rounded to the nearest pixel: 1672·0.8 = 1337.6 →
    // 1338 and 941·0.8 = 752.8 → 753.
    const juce::Point<int> expected[] { { 1338, 753 }, { 1505, 847 }, { 1672, 941 }, { 1839, 1035 }, { 2006, 1129 } };

    for (int i = 0; i < ConsoleScaleSteps::count; ++i)
        EXPECT_EQ (ConsoleScaleSteps::size (1672, 941, i), expected[i]) << "step " << i;

    // Indices out of range clamp to the first or last step.
    EXPECT_EQ (ConsoleScaleSteps::size (1672, 941, -3), expected[0]);
    EXPECT_EQ (ConsoleScaleSteps::size (1672, 941, 9), expected[4]);
}

TEST (ConsoleScaleSteps, FirstStepFollowsTheMainDisplaysUserArea)
{
    struct Case
    {
        std::optional<juce::Rectangle<float>> area;
        int expected;
    };

    // 1545 x 1007 is step 1's 1505 x 847 plus the 40 x 160 margin, so one pixel less in height
    // drops to step 0.
    const Case cases[] {
        { juce::Rectangle<float> (0, 0, 1920, 1200), 2 },
        { juce::Rectangle<float> (0, 0, 1712, 1101), 2 },
        { juce::Rectangle<float> (0, 0, 1711, 1101), 1 },     // one pixel short of 1.0
        { juce::Rectangle<float> (0, 0, 1800, 1100), 1 },     // 941 does not fit into 940, 847 does
        { juce::Rectangle<float> (0, 0, 1545, 1007), 1 },
        { juce::Rectangle<float> (0, 0, 1545, 1006), 0 },
        { juce::Rectangle<float> (0, 0, 1440, 900), 0 },
        { juce::Rectangle<float> (0, 0, 30, 100), 0 },        // nothing fits: still the smallest step
        { juce::Rectangle<float> (0.5f, 0.0f, 1711.0f, 1101.0f), 2 },   // a fractional area covers 1712 pixels
        { std::nullopt, 0 },                                  // no display: 1632 x 781 available
    };

    for (const auto& c : cases)
        EXPECT_EQ (ConsoleScaleSteps::initialIndex (c.area, 1672, 941), c.expected)
            << (c.area.has_value() ? c.area->toString() : juce::String ("no display"));
}

TEST (ConsoleScaleSteps, TheLargestStepOfferedFitsTheDisplay)
{
    struct Case
    {
        std::optional<juce::Rectangle<float>> area;
        int expected;
    };

    // 2046 x 1289 is step 4's 2006 x 1129 plus the margin. 1920 x 1080 leaves 1880 x 920, where
    // 941 no longer fits but 847 does.
    const Case cases[] {
        { juce::Rectangle<float> (0, 0, 2560, 1440), 4 },
        { juce::Rectangle<float> (0, 0, 2046, 1289), 4 },
        { juce::Rectangle<float> (0, 0, 2045, 1289), 3 },
        { juce::Rectangle<float> (0, 0, 1920, 1200), 3 },     // step 4 would be 2006 x 1129 on 1880 x 1040
        { juce::Rectangle<float> (0, 0, 1920, 1080), 1 },
        { juce::Rectangle<float> (0, 0, 1440, 900), 0 },
        { juce::Rectangle<float> (0, 0, 30, 100), 0 },        // nothing fits: the smallest step still shows
        { std::nullopt, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ConsoleScaleSteps::largestFittingIndex (c.area, 1672, 941), c.expected)
            << (c.area.has_value() ? c.area->toString() : juce::String ("no display"));
}

} // namespace
} // namespace tw::console
