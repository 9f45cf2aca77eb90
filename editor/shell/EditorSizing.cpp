/*
 * Works out the window's start, restored and stepped sizes, and whether each size button is
 * enabled, from the optional display user area. Each function keeps 40 px of horizontal margin and
 * 160 px of vertical margin. Displays under 544 px tall fall back to minimumHeight.
 */
#include "editor/shell/EditorSizing.h"

namespace tw::editorSizing
{

juce::Point<int> startSize (const Display& display, int minWidth)
{
    // With no display it assumes 1240 px of usable width and 860 px of height.
    const int available = display ? display->getWidth() - 40 : 1240;
    const int displayHeight = display ? display->getHeight() : 860;

    const int capped = juce::jmin (available, 1280);
    // Too narrow gives the minimum: 800 available with minWidth 968 gives 968.
    const int width = (available < minWidth || capped < minWidth) ? minWidth : capped;
    // A 1080-px display gives 1020 - 160 = 860, a 600-px display gives 440, and a 500-px display
    // gives 384.
    const int height = displayHeight < 544 ? minimumHeight : juce::jmin (displayHeight, 1020) - 160;
    return { width, height };
}

juce::Point<int> restoredSize (juce::Point<int> saved, const Display& display, int minWidth)
{
    if (! display)
        return { juce::jlimit (minWidth, limitWidth, saved.x), juce::jlimit (minimumHeight, limitHeight, saved.y) };

    const int W = display->getWidth(), H = display->getHeight();
    const int cappedWidth = juce::jmin (saved.x, W - 40);
    const int width = (W - 40 < minWidth || cappedWidth < minWidth) ? minWidth : cappedWidth;
    const int cappedHeight = juce::jmin (saved.y, H - 160);
    // A capped height under 385 falls back to 384: H = 544 caps at 384.
    const int height = (H < 544 || cappedHeight < 385) ? minimumHeight : cappedHeight;
    return { juce::jmin (width, limitWidth), juce::jmin (height, limitHeight) };
}

juce::Point<int> stepLimit (const Display& display, int minWidth)
{
    const int D = display ? display->getWidth() - 40 : 2360;
    const int E = display ? display->getHeight() : 1800;
    // With no display, the height limit is min(1800, 1960) - 160 = 1640.
    return { juce::jmax (minWidth, juce::jmin (D, limitWidth)), E < 544 ? minimumHeight : juce::jmin (E, 1960) - 160 };
}

juce::Point<int> steppedSize (juce::Point<int> current, int step, const Display& display, int minWidth)
{
    const auto limit = stepLimit (display, minWidth);
    return { juce::jlimit (minWidth, limit.x, current.x + 120 * step),
             juce::jlimit (minimumHeight, juce::jmax (minimumHeight, limit.y), current.y + 80 * step) };
}

ButtonStates sizeButtons (juce::Point<int> current, const Display& display, int minWidth)
{
    const auto limit = stepLimit (display, minWidth);
    // Smaller is enabled while either side is above its minimum, and larger while either side is
    // below its limit.
    return { current.x > minWidth || current.y > minimumHeight, current.x < limit.x || current.y < limit.y };
}

} // namespace tw::editorSizing
