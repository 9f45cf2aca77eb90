#pragma once

#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The large touch button of the workflow bar and the drawer. Tracks the press, acts on a release
// inside; a disabled button explains itself through onDisabledClick instead.
class TouchButton : public juce::Component,
                    public TouchTarget
{
public:
    enum Icon { none = 0, dot = 1, square = 2, star = 3, triangleUp = 4, triangleDown = 5 };

    TouchButton (const juce::String& idToUse, const juce::String& captionToUse, Icon iconToUse);

    std::function<void()> onClick;
    std::function<void()> onDisabledClick;
    std::function<void()> onNextPaint; // one-shot, run right after the next paint
    bool pressed = false;
    juce::String id;
    juce::String caption;
    Icon icon = none;
    bool emphasised = false;
    bool iconLit = false;
    bool showIcon = true;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    int kind() const override { return 2; }
    juce::String touchId() const override { return "button:" + id; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TouchButton)
};

} // namespace tw
