#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::console
{

/** The console's expression lanes under the roll; they follow the roll's time axis. */
class ConsoleLaneView final : public juce::Component
{
public:
    ConsoleLaneView()
    {
        setTitle ("Expression lanes");
        setInterceptsMouseClicks (false, false);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleLaneView)
};

} // namespace tw::console
