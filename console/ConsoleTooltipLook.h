#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::console
{

/** The console's tooltips: a dark LCD plate with a brass ring and glowing teal text, placed
    beside the mouse on the side facing the middle of the screen. */
class ConsoleTooltipLook final : public juce::LookAndFeel_V4
{
public:
    ConsoleTooltipLook() = default;
    ~ConsoleTooltipLook() override;

    /** The face for tips; without one they use the default font at the same size. */
    void setTypeface (juce::Typeface::Ptr face) { typeface = std::move (face); }

    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** Where a tip of the given text size goes for a mouse position: the pure part of
        getTooltipBounds. */
    static juce::Rectangle<int> placeTooltip (int textWidth, int textHeight, juce::Point<int> mouse,
                                              juce::Rectangle<int> parentArea);

    juce::Typeface::Ptr typeface;
    const juce::Colour backgroundColour { 0xff2a1c0bu };
    const juce::Colour borderColour { 0xff8a6428u };
    const juce::Colour faceTopColour { 0xff010e11u };
    const juce::Colour faceBottomColour { 0xff031a20u };
    const juce::Colour textColour { 0xff5ff2f2u };
    const juce::Colour glowColour { 0x7319c6c6u };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleTooltipLook)
};

} // namespace tw::console
