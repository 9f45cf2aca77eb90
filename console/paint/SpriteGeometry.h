#pragma once

#include "console/control/ConsoleUiState.h"
#include "console/resources/ConsoleSkin.h"

#include <array>

namespace tw::console
{

/** One piece of a sliced sprite: where it comes from in the image and where it goes, both
    in image pixels. */
struct SlicePiece
{
    juce::Rectangle<int> source, destination;
};

/** A logical coordinate in image pixels: times the sprite scale, rounded half away from zero. */
int toImagePixels (float logical, int spriteScale);

/** A sprite stretched horizontally over width w (logical) from (x, y), caps kept. */
std::array<SlicePiece, 3> threeSlice (const SkinSpriteInfo& info, int imageWidth, int imageHeight,
                                      float x, float y, float w, int spriteScale);

/** A sprite stretched both ways over the box, edges and corners kept. */
std::array<SlicePiece, 9> nineSlice (const SkinSpriteInfo& info, int imageWidth, int imageHeight,
                                     juce::Rectangle<float> box, int spriteScale);

/** A lamp is drawn with the button whose box, grown by 8 on every side, holds its centre. */
bool lampSitsOnButton (const LampState& lamp, const SkinButton& button);

/** A lamp is drawn with the alert LCD when its top-left lies within the LCD's box. */
bool lampSitsInLcd (const LampState& lamp, const SkinLcd& lcd);

/** The sprite a lamp shows, from its class words and opacity. */
juce::String lampSpriteName (const LampState& lamp);

} // namespace tw::console
