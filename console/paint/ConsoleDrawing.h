#pragma once

#include "console/control/ConsoleUiState.h"
#include "console/resources/ConsoleSkin.h"

namespace tw::console
{

// The sprite passes draw in image pixels: the caller has scaled the context by
// 1 / spriteScale, and every logical position is turned into whole image pixels.

/** The named sprite, unscaled, with its top-left at logical (x, y). */
void drawSprite (const ConsoleSkin& skin, juce::Graphics& g, const juce::String& name, float x, float y);

/** A sprite stretched horizontally by its three slices over the logical width w. */
void drawThreeSlice (const ConsoleSkin& skin, juce::Graphics& g, const juce::String& name, float x, float y, float w);

/** The nine-slice frame of one LCD. */
void drawLcdFrame (const ConsoleSkin& skin, juce::Graphics& g, const SkinLcd& lcd);

/** One button with its icon and the lamps that sit on it. */
void drawButton (const ConsoleSkin& skin, juce::Graphics& g, const SkinButton& button,
                 const ButtonState& buttonState, const ConsoleUiState& state);

/** Ticks, body and, when shown, the pointer turned by angle degrees clockwise from 12 o'clock. */
void drawKnob (const ConsoleSkin& skin, juce::Graphics& g, const SkinKnob& knob, bool pointerShown, float angle);

} // namespace tw::console
