#pragma once

#include "editor/widgets/TabButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The header's tabs. The arrow keys wrap around and select the tab they reach.
class TabBar : public juce::Component
{
public:
    TabBar() = default;

    std::function<void (juce::String)> onTabSelected;
    juce::OwnedArray<TabButton> buttons;

    void setTabs (const juce::StringArray& ids, const juce::StringArray& labels);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void select (const juce::String& id);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabBar)
};

} // namespace tw
