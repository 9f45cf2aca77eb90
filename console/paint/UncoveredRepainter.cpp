/*
 * Polls the desktop every 100 ms and records where other visible windows overlap the watched
 * component, in screen pixels. On the next poll, each recorded rectangle that is no longer present
 * is repainted in the target's own coordinates. The timer runs from construction to destruction.
 */
#include "console/paint/UncoveredRepainter.h"

#include <algorithm>

namespace tw::console
{

UncoveredRepainter::UncoveredRepainter (juce::Component& targetToWatch) : target (targetToWatch)
{
    startTimer (100);
}

UncoveredRepainter::~UncoveredRepainter()
{
    stopTimer();
}

std::vector<juce::Rectangle<int>> UncoveredRepainter::vanished (const std::vector<juce::Rectangle<int>>& before,
                                                                const std::vector<juce::Rectangle<int>>& now)
{
    std::vector<juce::Rectangle<int>> gone;

    // Uses exact rectangle equality, so a window that moved or resized counts as gone from its old
    // area.
    for (const auto& area : before)
        if (std::find (now.begin(), now.end(), area) == now.end())
            gone.push_back (area);

    return gone;
}

void UncoveredRepainter::check()
{
    std::vector<juce::Rectangle<int>> now;

    if (target.isShowing())
    {
        const auto* own = target.getTopLevelComponent();
        const auto screen = target.getScreenBounds();
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (const auto* window = desktop.getComponent (i); window != nullptr && window != own && window->isVisible())
                if (const auto area = window->getScreenBounds().getIntersection (screen); ! area.isEmpty())
                    now.push_back (area);

        for (const auto& area : vanished (covering, now))
            target.repaint (target.getLocalArea (nullptr, area));
    }

    // When the target is not showing, covering becomes empty. Areas covered during that time are
    // not repainted later.
    covering = std::move (now);
}

} // namespace tw::console
