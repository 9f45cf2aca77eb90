#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// A titled group of control rows with an optional badge and an explanatory note at its foot.
// It draws only its title and note; the column places the rows over it.
class ControlGroup : public juce::Component
{
public:
    explicit ControlGroup (const juce::String& titleToUse) : title (titleToUse) {}

    juce::String title;
    juce::String note;
    juce::String badge;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlGroup)
};

} // namespace tw
