/*
 * Paints each title-bar button with JUCE's stock V4 background, then draws the editor's focus ring
 * over any button that itself holds the keyboard focus.
 */
#include "app/TitleBarLook.h"

#include "editor/widgets/Theme.h"

namespace tw_app
{

void TitleBarLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The stock face is drawn first so the ring lands on top of it.
    juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    // Inside the button's edge, where its face ends.
    if (button.hasKeyboardFocus (false))
        tw::paintFocusRing (g, button.getLocalBounds().toFloat().reduced (0.75f));
}

} // namespace tw_app
