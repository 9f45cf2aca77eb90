/*
 * Turns mouse and keyboard input on one invisible hotspot into calls on the console controller.
 * mouseDown sorts each press by control kind: knobs reset or start a drag, toggles and chickens
 * act at once, and buttons only arm. mouseDrag turns vertical travel into knob motion or selector
 * steps once it passes a small threshold. mouseUp runs an armed button only when released inside
 * the hotspot. Reset-arrow hotspots only forward a plain left click as a reset and never take
 * keyboard focus.
 */
#include "console/control/ConsoleHotspot.h"

#include "console/control/ConsoleController.h"

namespace tw::console
{

namespace
{

// A plain click is the left button alone: holding Ctrl or the right button too makes it a popup
// click instead.
bool isPlainLeftClick (const juce::MouseEvent& e)
{
    const auto& mods = e.mods;
    return mods.isLeftButtonDown() && ! mods.isRightButtonDown() && ! mods.isCtrlDown();
}

// A right click, or a Ctrl-click (the one-button Mac form of a context click), asks for the popup
// action, which here means reset.
bool isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

} // namespace

ConsoleHotspot::ConsoleHotspot (ConsoleController& controllerToUse, ControlKey keyToUse, int resetIndexToUse)
    : controller (controllerToUse), key (keyToUse), resetIndex (resetIndexToUse)
{
    // A negative reset index marks a real control; only those take keyboard focus, so tabbing
    // skips the reset arrows.
    const bool control = resetIndex < 0;
    setWantsKeyboardFocus (control);
    setMouseClickGrabsKeyboardFocus (control);
}

void ConsoleHotspot::mouseEnter (const juce::MouseEvent&)
{
    controller.setHover (key, true);
}

void ConsoleHotspot::mouseExit (const juce::MouseEvent&)
{
    // An empty key together with false clears the hover, and with it the lock reason the
    // controller shows.
    controller.setHover ({}, false);
}

void ConsoleHotspot::mouseDown (const juce::MouseEvent& e)
{
    // Clear every per-press flag so that nothing from an earlier press, such as a drag released
    // elsewhere, carries into this one.
    dragStarted = false;
    dragging = false;
    buttonPressArmed = false;
    lastSelectorSteps = 0;

    if (isResetArrow())
    {
        // A reset arrow acts on the control it belongs to; any other click on it is ignored.
        if (isPlainLeftClick (e))
            controller.resetControl (key);
        return;
    }

    switch (key.kind)
    {
        case ControlKind::knob:
            if (isPopupClick (e))
            {
                controller.resetControl (key);
            }
            else if (isPlainLeftClick (e))
            {
                dragging = true;
                // The controller records the knob's starting value here; later drags are measured
                // from it, not added step by step.
                controller.beginKnobDrag (key.index);
            }
            break;

        case ControlKind::selector:
            // A selector does nothing on press; mouseDrag turns its travel into steps.
            dragging = isPlainLeftClick (e);
            break;

        case ControlKind::toggle:
            if (isPlainLeftClick (e))
                controller.flipToggle (key.index);
            break;

        case ControlKind::chicken:
            if (isPlainLeftClick (e))
                controller.stepChicken (key.index);
            break;

        case ControlKind::button:
            if (! isPlainLeftClick (e))
                break;

            // Armed even while the button is locked, so that the release still goes through
            // pressButton and can report the lock.
            buttonPressArmed = true;

            if (controller.lockReason (key).isEmpty())
            {
                // Only an unlocked button is painted pressed; the refresh publishes that look
                // right away.
                controller.pressedButton = key.index;
                controller.refresh();
            }
            break;
    }
}

void ConsoleHotspot::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Screen y grows downward, so the sign is flipped to make upward travel positive.
    const int up = -juce::roundToInt (e.position.y - e.mouseDownPosition.y);

    if (! dragStarted)
    {
        // Up to 2 pixels of wobble leave the value alone; once 3 are reached, travel is still
        // measured from the press point.
        if (std::abs (up) < dragThresholdPixels)
            return;

        dragStarted = true;
    }

    if (key.kind == ControlKind::knob)
    {
        controller.dragKnob (key.index, up, e.mods.isShiftDown());
        return;
    }

    if (key.kind == ControlKind::selector)
    {
        const int count = controller.selectorOptions (key.index).size();

        if (count < 2)
            return;

        // For example, 5 options over 180 pixels give 45 pixels a step, so 70 pixels up rounds to
        // 2 steps from the start.
        const auto pixelsPerStep = (float) fullTravelPixels / (float) (count - 1);
        const int steps = juce::roundToInt ((float) up / pixelsPerStep);

        if (steps == lastSelectorSteps)
            return;

        // Only the change since the last step count is sent, so each option is passed once,
        // whichever way the drag moves.
        controller.stepSelector (key.index, steps - lastSelectorSteps);
        lastSelectorSteps = steps;
    }
}

void ConsoleHotspot::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;

    if (isResetArrow() || key.kind != ControlKind::button)
        return;

    // Reading and clearing together ensures a button runs at most once per press.
    const bool armed = std::exchange (buttonPressArmed, false);
    const auto at = e.getPosition();
    const bool inside = at.x >= 0 && at.y >= 0 && at.x < getWidth() && at.y < getHeight();

    if (armed && inside)
    {
        controller.pressButton (key.index);
        return;
    }

    // Released outside, or never armed: drop the pressed look without running the button.
    controller.pressedButton = -1;
    controller.refresh();
}

void ConsoleHotspot::paint (juce::Graphics& g)
{
    // Nothing is drawn unless the hotspot has focus; the painted canvas beneath shows the control
    // itself.
    if (! hasKeyboardFocus (false))
        return;

    g.setColour (juce::Colour (0xccffffffu));
    g.drawRect (getLocalBounds(), 1);
}

bool ConsoleHotspot::keyPressed (const juce::KeyPress& press)
{
    const auto code = press.getKeyCode();
    const bool activate = code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey;
    const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const bool down = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;

    switch (key.kind)
    {
        case ControlKind::knob:
            // Page Up and Page Down move a knob ten times as far as an arrow key.
            if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) controller.resetControl (key);
            else if (up)                                   controller.stepKnob (key.index, 1);
            else if (down)                                 controller.stepKnob (key.index, -1);
            else if (code == juce::KeyPress::pageUpKey)    controller.stepKnob (key.index, 10);
            else if (code == juce::KeyPress::pageDownKey)  controller.stepKnob (key.index, -10);
            else return false;
            return true;

        case ControlKind::selector:
            if (up)        controller.stepSelector (key.index, 1);
            else if (down) controller.stepSelector (key.index, -1);
            else return false;
            return true;

        case ControlKind::toggle:
            if (! activate) return false;
            controller.flipToggle (key.index);
            return true;

        case ControlKind::chicken:
            if (! activate) return false;
            controller.stepChicken (key.index);
            return true;

        case ControlKind::button:
            if (! activate) return false;
            controller.pressButton (key.index);
            return true;
    }

    return false;
}

juce::String ConsoleHotspot::getTooltip()
{
    if (isResetArrow())
        return "Reset to the style's value.";

    return controller.tooltipFor (key);
}

} // namespace tw::console
