#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tw::console
{

/** Paints again the part of a component that another desktop window (an alert box, a menu, a
    tip) covered, once that window has closed or moved: without it the window's picture can stay
    on the canvas until the pointer moves over it. */
class UncoveredRepainter final : private juce::Timer
{
public:
    explicit UncoveredRepainter (juce::Component& targetToWatch);
    ~UncoveredRepainter() override;

    /** One look at the desktop: repaints the target where a window that covered it has gone. */
    void check();

    /** The areas in before that no window of now covers in the same place any more. */
    static std::vector<juce::Rectangle<int>> vanished (const std::vector<juce::Rectangle<int>>& before,
                                                       const std::vector<juce::Rectangle<int>>& now);

private:
    void timerCallback() override { check(); }

    juce::Component& target;
    std::vector<juce::Rectangle<int>> covering;   // other windows over the target, in screen pixels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UncoveredRepainter)
};

} // namespace tw::console
