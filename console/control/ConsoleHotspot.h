#pragma once

#include "console/control/ControlKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::console
{

class ConsoleController;

/** An invisible area over one painted control, or over one reset arrow, that takes its
    input and explains it in a tooltip. */
class ConsoleHotspot final : public juce::Component,
                             public juce::TooltipClient
{
public:
    ConsoleHotspot (ConsoleController& controllerToUse, ControlKey keyToUse, int resetIndexToUse);

    ControlKey getKey() const noexcept { return key; }
    int getResetIndex() const noexcept { return resetIndex; }

    /** Vertical travel for a knob's whole range, or a selector's whole list. */
    static constexpr double fullTravelPixels = 180.0;

    /** Travel before a press becomes a drag, so that a click does not nudge the value. */
    static constexpr int dragThresholdPixels = 3;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    juce::String getTooltip() override;

private:
    bool isResetArrow() const noexcept { return resetIndex >= 0; }

    ConsoleController& controller;
    ControlKey key;
    int resetIndex;
    bool dragging = false;
    bool dragStarted = false;
    bool buttonPressArmed = false;   // a plain left press on a button: only its release runs it
    int lastSelectorSteps = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleHotspot)
};

} // namespace tw::console
