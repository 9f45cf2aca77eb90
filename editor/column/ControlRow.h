#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// The caption line of one control: label, value text and, while unavailable, the reason.
// It covers the whole row; the editor widget and the reset arrow lie over it.
class ControlRow : public juce::Component
{
public:
    ControlRow() = default;

    juce::String label;
    juce::String id;
    juce::String reason;
    juce::String valueText;
    bool available = true;
    bool modified = false;
    bool keepEditorVisible = false;
    bool stacked = false;

    // Whether the reason takes the editor's place: only while unavailable, with a reason, and
    // with the editor hidden.
    bool showsReason() const { return ! available && reason.isNotEmpty() && ! keepEditorVisible; }

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRow)
};

} // namespace tw
