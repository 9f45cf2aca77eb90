#include "console/control/ConsoleHotspot.h"

#include "console/control/ConsoleController.h"

namespace tw::console
{

ConsoleHotspot::ConsoleHotspot (ConsoleController& controllerToUse, ControlKey keyToUse, int resetIndexToUse)
    : controller (controllerToUse), key (keyToUse), resetIndex (resetIndexToUse)
{
    const bool control = resetIndex < 0;
    setWantsKeyboardFocus (control);
    setMouseClickGrabsKeyboardFocus (control);
}

void ConsoleHotspot::paint (juce::Graphics& g)
{
    if (! hasKeyboardFocus (false))
        return;

    g.setColour (juce::Colour (0xccffffffu));
    g.drawRect (getLocalBounds(), 1);
}

juce::String ConsoleHotspot::getTooltip()
{
    if (resetIndex >= 0)
        return "Reset to the style's value.";

    return controller.tooltipFor (key);
}

} // namespace tw::console
