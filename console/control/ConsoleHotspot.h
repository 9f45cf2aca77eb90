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

    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    juce::String getTooltip() override;

private:
    ConsoleController& controller;
    ControlKey key;
    int resetIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleHotspot)
};

} // namespace tw::console
