#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// Whether a focusable widget draws its focus ring: only while it holds a focus that the keyboard gave it
// (the Tab key, or the arrow keys between tabs). A click takes the focus too, but shows no ring.
class FocusRing
{
public:
    void gained (juce::Component& owner, juce::Component::FocusChangeType cause)
    {
        fromKeyboard = cause == juce::Component::focusChangedByTabKey;
        owner.repaint();
    }

    void lost (juce::Component& owner)
    {
        fromKeyboard = false;
        owner.repaint();
    }

    void reachedByKeyboard (juce::Component& owner)
    {
        fromKeyboard = true;
        owner.repaint();
    }

    bool shown (const juce::Component& owner) const { return fromKeyboard && owner.hasKeyboardFocus (false); }

private:
    bool fromKeyboard = false;
};

} // namespace tw
