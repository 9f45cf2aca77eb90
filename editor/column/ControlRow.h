#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// The caption line of one control: its label, the value text, or the reason it is unavailable. The editor widget
// and the reset arrow are siblings laid over it by the column.
class ControlRow : public juce::Component
{
public:
    juce::String label, id;
    juce::String reason, valueText;
    bool available = true;
    bool modified = false;
    bool keepEditorVisible = false;
    bool stacked = false;

    ControlRow() = default;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRow)
};

// The per-row arrow that drops the control's override.
class ResetButton : public juce::Component
{
public:
    std::function<void()> onClick;
    juce::String id;
    bool pressed = false;

    ResetButton() = default;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResetButton)
};

} // namespace tw
