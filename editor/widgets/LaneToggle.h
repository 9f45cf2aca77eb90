#pragma once

#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// Shows or hides one expression lane under the roll. State 0 available, 1 not applicable,
// 2 available but without data; only an available lane can be switched.
class LaneToggle : public juce::Component,
                   public TouchTarget
{
public:
    LaneToggle (const juce::String& idToUse, const juce::String& labelToUse);

    std::function<void()> onToggle;
    juce::String id;
    juce::String label;
    juce::String reason;
    int state = 0;
    bool on = false;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "lane:" + id; }

    // The caption's box: empty (no text) on a toggle 32 px wide or narrower.
    static juce::Rectangle<int> textArea (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneToggle)
};

} // namespace tw
