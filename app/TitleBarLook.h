#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw_app
{

/** JUCE's own look for the buttons of the program's title bar (Options, Tempo, Export), with the classic editor's
    focus ring round the one that holds the keyboard focus. The window lets only the keyboard give them the focus,
    so a click shows no ring, as with the editor's widgets. */
class TitleBarLook final : public juce::LookAndFeel_V4
{
public:
    TitleBarLook() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBarLook)
};

} // namespace tw_app
