#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::console
{

/** The console's piano roll over the roll's recess in the plaque. */
class ConsoleRollView final : public juce::Component,
                              public juce::SettableTooltipClient
{
public:
    ConsoleRollView()
    {
        setTitle ("Piano roll");
        // Linux and Windows have no pinch gesture for plug-in windows: Ctrl with the wheel zooms.
        setTooltip ("Scroll to move along the phrase. Ctrl-scroll to zoom. Drag to move. "
                    "Double-click to fit the whole phrase.");
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleRollView)
};

} // namespace tw::console
