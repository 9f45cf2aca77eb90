/*
 * Checks the editor shell's sizing functions against tables of display areas and sizes. The
 * functions cover the size a new editor opens at, a saved size fitted to the display, one step of
 * resizing, and whether the smaller and larger buttons are enabled. Each case fixes a display (or
 * none) and a minimum width and expects an exact point. Together the tables pin the plug-in and
 * standalone minimum widths, the 384 px minimum height and the 2400 x 1800 upper limit.
 */
#include "editor/shell/EditorSizing.h"

#include <gtest/gtest.h>

namespace sizing = tw::editorSizing;

namespace
{
// A display area placed at the origin; cases pass std::nullopt instead where no display is known.
sizing::Display area (int w, int h) { return juce::Rectangle<int> (0, 0, w, h); }
constexpr int plugIn = sizing::pluginMinimumWidth;
constexpr int standalone = sizing::standaloneMinimumWidth;
} // namespace

TEST (EditorSizing, StartSizeFromTheDisplay)
{
    // With no display a standalone opens at 1240 x 700; on a 1920 x 500 display the width still
    // reaches 1280 but the height stays at 384.
    struct Case { sizing::Display display; int minWidth; juce::Point<int> expected; };
    const Case cases[] = {
        { std::nullopt, standalone, { 1240, 700 } },
        { area (1000, 700), plugIn, { 968, 540 } },     // 960 is below the plug-in minimum
        { area (1920, 1200), plugIn, { 1280, 860 } },
        { area (1920, 500), standalone, { 1280, 384 } },
        { area (1300, 544), standalone, { 1260, 384 } },
    };
    for (auto& c : cases)
        EXPECT_EQ (sizing::startSize (c.display, c.minWidth), c.expected);
}

TEST (EditorSizing, SavedSizeIsFittedToTheDisplay)
{
    struct Case { juce::Point<int> saved; sizing::Display display; juce::Point<int> expected; };
    const Case cases[] = {
        { { 3000, 2000 }, area (1920, 1080), { 1880, 920 } },
        { { 1000, 500 }, area (1920, 1080), { 1000, 500 } },
        { { 500, 300 }, area (1920, 1080), { 968, 384 } },
        { { 1000, 900 }, area (1920, 500), { 1000, 384 } },
        { { 3000, 2000 }, area (4000, 3000), { 2400, 1800 } }, // never past the resize limits
    };
    // A 1920 x 1080 display caps a large saved size at 1880 x 920, and a small saved size is
    // raised to the plug-in minimum of 968 x 384.
    for (auto& c : cases)
        EXPECT_EQ (sizing::restoredSize (c.saved, c.display, plugIn), c.expected) << c.saved.toString();
}

TEST (EditorSizing, SavedSizeWithoutDisplayDoesNotShrinkOnEachReopen)
{
    // Without a display the saved size is only held to the bounds: three reopens in a row keep
    // 1300 x 900, while 100 x 100 rises to the standalone minimum and 9000 x 9000 falls to the
    // upper limit.
    juce::Point<int> size { 1300, 900 };
    for (int reopen = 0; reopen < 3; ++reopen)
        size = sizing::restoredSize (size, std::nullopt, standalone);
    EXPECT_EQ (size, juce::Point<int> (1300, 900));
    EXPECT_EQ (sizing::restoredSize ({ 100, 100 }, std::nullopt, standalone), juce::Point<int> (840, 384));
    EXPECT_EQ (sizing::restoredSize ({ 9000, 9000 }, std::nullopt, standalone), juce::Point<int> (2400, 1800));
}

TEST (EditorSizing, StepsStayWithinTheLimits)
{
    struct Case { juce::Point<int> current; int step; sizing::Display display; juce::Point<int> expected; };
    const Case cases[] = {
        { { 1280, 800 }, 1, area (1920, 1080), { 1400, 880 } },
        { { 1850, 900 }, 1, area (1920, 1080), { 1880, 920 } },
        { { 968, 384 }, -1, area (1920, 1080), { 968, 384 } },
        { { 2300, 1700 }, 1, area (3840, 2160), { 2400, 1780 } },
        { { 1000, 384 }, 1, area (1920, 500), { 1120, 384 } },   // height fixed under 544
        { { 1000, 600 }, 1, std::nullopt, { 1120, 680 } },
    };
    // One step up from 1280 x 800 gives 1400 x 880; a step that would pass a limit stops at it,
    // and a step down at the minimum stays where it is.
    for (auto& c : cases)
        EXPECT_EQ (sizing::steppedSize (c.current, c.step, c.display, plugIn), c.expected) << c.current.toString();
}

TEST (EditorSizing, SizeButtonsFollowTheLimits)
{
    struct Case { juce::Point<int> current; sizing::Display display; bool smaller, larger; };
    const Case cases[] = {
        { { 968, 384 }, area (1920, 1080), false, true },
        { { 1880, 920 }, area (1920, 1080), true, false },
        { { 1880, 384 }, area (1920, 500), true, false },   // height fixed: the width alone decides
        { { 1000, 384 }, area (1920, 500), true, true },
    };
    for (auto& c : cases)
    {
        // A button is off when its step would change nothing, as in the first two rows at 968 x
        // 384 and 1880 x 920.
        const auto states = sizing::sizeButtons (c.current, c.display, plugIn);
        EXPECT_EQ (states.smaller, c.smaller) << c.current.toString();
        EXPECT_EQ (states.larger, c.larger) << c.current.toString();
    }
}
