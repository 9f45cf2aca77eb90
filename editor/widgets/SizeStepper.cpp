/*
 * A pair of focusable square buttons that step a size down or up. Each button runs onClick on a
 * release inside it or on an activation key other than Return. The stepper turns those clicks into
 * onStep with -1 or +1 and lays the buttons out with sizeStepperSlots, leaving any change of size
 * to onStep's handler.
 */
#include "editor/widgets/SizeStepper.h"

#include "editor/widgets/Theme.h"
#include "editor/widgets/WidgetLayout.h"

namespace tw
{

SizeStepper::StepButton::StepButton (const juce::String& idToUse, const juce::String& captionToUse)
    : id (idToUse), caption (captionToUse)
{
    setWantsKeyboardFocus (true);
}

void SizeStepper::StepButton::mouseUp (const juce::MouseEvent& e)
{
    // Clicks are ignored while this button or any parent is disabled.
    if (! enabledWithParents (*this) || ! releasedInside (*this, e))
        return;
    takeFocus (*this);
    if (auto handler = onClick)
        handler();
}

bool SizeStepper::StepButton::keyPressed (const juce::KeyPress& key)
{
    // Return is not a step: it reaches a focused size button too easily, for example from a dialog just closed.
    if (! enabledWithParents (*this) || ! isPlainActivationKey (key) || key.getKeyCode() == juce::KeyPress::returnKey)
        return false;
    if (auto handler = onClick)
        handler();
    return true;
}

void SizeStepper::StepButton::paint (juce::Graphics& g)
{
    const bool enabled = enabledWithParents (*this);
    const int W = getWidth(), H = getHeight();
    // A 26 px box centred in the button; the outline is offset by 0.5 and is 25 wide, so its 1 px
    // stroke lies inside the box.
    const juce::Rectangle<float> box ((float) ((W - 26) / 2), (float) ((H - 26) / 2), 26.0f, 26.0f);

    g.setColour (juce::Colour (enabled ? colours::idleOutline : colours::dark));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (enabled ? colours::normal : colours::disabled));
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, 25.0f, 25.0f, 4.0f, 1.0f);
    g.setFont (buttonFont());
    g.setColour (juce::Colour (enabled ? colours::bright : colours::disabled));
    g.drawText (caption, box, juce::Justification::centred, false);

    if (focusRing.shown (*this))
        paintFocusRing (g, { 2.5f, 2.5f, (float) juce::jmax (W - 5, 0), (float) juce::jmax (H - 5, 0) });
}

SizeStepper::SizeStepper()
{
    addAndMakeVisible (smallerButton);
    addAndMakeVisible (largerButton);
    // The smaller button steps by -1 and the larger by +1.
    smallerButton.onClick = [this] { step (-1); };
    largerButton.onClick = [this] { step (1); };
}

void SizeStepper::step (int direction)
{
    // onStep is called through a copy, so a handler that reassigns it still runs to its end.
    if (auto handler = onStep)
        handler (direction);
}

void SizeStepper::resized()
{
    // The first slot goes to the smaller button and the second to the larger one.
    const auto slots = sizeStepperSlots (getWidth(), getHeight());
    smallerButton.setBounds (slots.first);
    largerButton.setBounds (slots.second);
}

} // namespace tw
