#pragma once

#include "editor/widgets/TouchButton.h"
#include "editor/widgets/TouchSegmented.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tw
{

// The commands of the workflow along the bottom of the editor, with the status message or the
// status line under them. The editor wires and refreshes it; the bar decides nothing.
class WorkflowBar : public juce::Component,
                    public juce::TooltipClient
{
public:
    WorkflowBar();

    TouchButton recordButton { "record", "Record MIDI", TouchButton::dot };
    TouchButton stopButton { "stop_recording", "Stop Recording", TouchButton::square };
    TouchButton importButton { "import", "Import MIDI", TouchButton::triangleDown };
    TouchButton performButton { "perform", "PERFORM", TouchButton::star };
    TouchButton outputButton { "output", "Send Now", TouchButton::triangleUp };
    TouchSegmented listenToChoice;
    TouchSegmented outputModeChoice;
    juce::String message;
    juce::String statusLine;
    juce::Colour messageColour { 0xFFFFB300 };
    bool twoRows = false;
    bool outputModeShown = false;
    bool compact = false;

    struct LayoutSlot
    {
        juce::Component* component = nullptr;
        int preferred = 0;
        int minimum = 0;
    };
    std::vector<LayoutSlot> layoutSlots();

    // Where the six controls go; stopButton shares recordButton's place.
    struct Layout
    {
        juce::Rectangle<int> record, import, perform, listenTo, outputMode, output;
    };
    static Layout layoutFor (int width, int height, bool compact, bool twoRows, bool outputModeShown, int outputModeOptions);
    // The message pill's area: 25 high ending 4 above the bottom (17 when compact).
    static juce::Rectangle<int> messageArea (int width, int height, bool compact);
    // The message's text inside its pill.
    static juce::Rectangle<float> messageTextArea (int width, int height, bool compact);
    // A message too long for its pill ends in an ellipsis; the pointer over it shows it whole.
    juce::String tooltipAt (juce::Point<int> position) const;
    juce::String getTooltip() override { return tooltipAt (getMouseXYRelative()); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkflowBar)
};

} // namespace tw
