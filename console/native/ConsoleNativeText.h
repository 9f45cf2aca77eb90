#pragma once

#include "console/resources/ConsoleText.h"

#include <juce_graphics/juce_graphics.h>

namespace tw::console
{

enum class NativeAlign
{
    left = 1,
    right = 2,
    centre = 4
};

/** Text of the roll and lanes: the embedded mono face for "Share Tech Mono", the default sans
    otherwise; its ink box centred on y, the baseline on whole device pixels. */
void drawNativeText (juce::Graphics& g, const ConsoleText& text, const juce::String& s, juce::Colour colour,
                     NativeAlign align, bool outlined, const juce::String& family, float size, float x, float y,
                     float letterSpacing);

} // namespace tw::console
