#pragma once

#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The per-row arrow that returns a control to its style default.
class ResetButton : public juce::Component,
                    public TouchTarget
{
public:
    ResetButton() = default;

    std::function<void()> onClick;
    juce::String id;
    bool pressed = false;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "reset:" + id; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResetButton)
};

} // namespace tw
