#pragma once

#include <juce_core/juce_core.h>

namespace tw::console
{

/** A text shadow: an offset copy of the glyphs, blurred when blur is above 0. */
struct ShadowSpec
{
    bool present = false;
    juce::uint32 colour = 0;   // ARGB
    float dx = 0.0f, dy = 0.0f, blur = 0.0f;
};

/** "#rrggbb" (read as ff + the digits, so only that form is opaque), "rgb(r, g, b)" or
    "rgba(r, g, b, a)" to ARGB; anything else is transparent black. */
juce::uint32 parseCssColour (const juce::String& text);

/** "<colour>) dx dy blur" in the skin's CSS shadow form; empty, "null" and "none" mean none. */
ShadowSpec parseCssShadow (const juce::String& text);

} // namespace tw::console
