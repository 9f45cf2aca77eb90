#pragma once

#include "console/paint/DeviceImageCache.h"
#include "console/paint/TextLayout.h"
#include "console/resources/ConsoleText.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tw::console
{

/** Prefix widths of a text in one style's font and letter spacing, from one glyph layout. */
class GlyphMeasure final : public TextMeasure
{
public:
    GlyphMeasure (juce::Font fontToUse, float letterSpacing) : font (std::move (fontToUse)), spacing (letterSpacing) {}

    std::vector<float> prefixWidths (const juce::String& text) const override;

private:
    juce::Font font;
    float spacing;
};

/** One text ready to draw: its final characters, font, place and look. */
struct SetText
{
    juce::String text;
    juce::Font font;
    float left = 0.0f, baseline = 0.0f, letterSpacing = 0.0f;
    juce::uint32 colour = 0;
    ShadowSpec shadow;
};

/** The width that alignment and fitting use: upper-cased when the style says so, letter
    spacing after every character included. */
float runTextWidth (const ConsoleText& text, const TextStyle& style, const juce::String& string);

/** The smallest size a style's text may shrink to before it is shortened: four fifths of
    its size, and never below 9 pixels unless the style is smaller already. */
float shrinkFloor (const TextStyle& style);

/** The style at the largest size, in half-pixel steps down to its floor, at which the text
    fits maxWidth; at the floor when none does (drawing then ends the text in an ellipsis). */
TextStyle shrinkToFit (const ConsoleText& text, TextStyle style, const juce::String& string, float maxWidth);

/** Fits, aligns and places one text at a run's anchor; maxWidth 0 means no limit. k is the
    device's pixels per logical pixel, to which the baseline is snapped. */
SetText setTextRun (const ConsoleText& text, const TextRun& run, const TextStyle& style, juce::String string,
                    std::optional<float> boxTop, std::optional<float> boxHeight, float maxWidth, float k);

/** Everything that changes a set text's pixels, as a cache key. */
juce::String cacheKey (const SetText& set);

/** Where a set text can leave ink, shadow included, in logical coordinates. */
juce::Rectangle<float> inkBounds (const SetText& set);

/** Draws glyphs and shadow straight into the context, in logical coordinates. */
void drawSetText (juce::Graphics& g, const SetText& set);

/** Sets and draws one text at the run's anchor, through the cache when one is given. */
void drawTextRun (const ConsoleText& text, juce::Graphics& g, const TextRun& run, const TextStyle& style,
                  juce::String string, std::optional<float> boxTop, std::optional<float> boxHeight,
                  float maxWidth, DeviceImageCache* cache = nullptr, float opacity = 1.0f);

} // namespace tw::console
