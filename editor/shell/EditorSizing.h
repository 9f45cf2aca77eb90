#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tw
{

// The classic editor window's size arithmetic, from the primary display's user area (none when
// there is no display) and the kind of wrapper.
namespace editorSizing
{
    constexpr int standaloneMinimumWidth = 840;
    constexpr int pluginMinimumWidth = 968;
    constexpr int minimumHeight = 384;
    constexpr int limitWidth = 2400;
    constexpr int limitHeight = 1800;

    using Display = std::optional<juce::Rectangle<int>>; // the user area

    inline int minimumWidth (bool standalone) { return standalone ? standaloneMinimumWidth : pluginMinimumWidth; }

    // The first size of a new editor: as wide as the display allows up to 1280, as tall up to 860.
    juce::Point<int> startSize (const Display& display, int minWidth);

    // A saved size brought back within what the display shows. Without a display it is only kept
    // within the window's resize limits, so that each reopen gives back the size it saved.
    juce::Point<int> restoredSize (juce::Point<int> saved, const Display& display, int minWidth);

    // The largest size that the size buttons step to.
    juce::Point<int> stepLimit (const Display& display, int minWidth);

    // One step of the size buttons: 120 px wider and 80 px taller per step, within the limits.
    juce::Point<int> steppedSize (juce::Point<int> current, int step, const Display& display, int minWidth);

    struct ButtonStates { bool smaller = false, larger = false; };
    ButtonStates sizeButtons (juce::Point<int> current, const Display& display, int minWidth);
}

} // namespace tw
