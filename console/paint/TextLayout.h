#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tw::console
{

/** Widths of a text's prefixes in one style: element i is the width of the first i
    characters, letter spacing included, so the last element is the whole text's width.
    The painter measures with real glyphs; tests hand in fixed advances. */
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    virtual std::vector<float> prefixWidths (const juce::String& text) const = 0;

    float width (const juce::String& text) const;
};

/** The console's ellipsis, U+2026. */
juce::String ellipsis();

/** The text when it fits maxWidth (0 means no limit), else its longest prefix that fits
    with the ellipsis after it, trailing blanks removed; the ellipsis alone when nothing fits.
    One measure of the text and one of the ellipsis: the prefixes come from the same pass. */
juce::String fitText (const juce::String& text, float maxWidth, const TextMeasure& measure);

/** The lines of a text broken at CR, LF or CR LF; an empty text has none and a trailing
    break leaves an empty last line. */
juce::StringArray splitLines (const juce::String& text);

/** Greedy word wrap at blanks: each text line gives at least one wrapped line. A word wider
    than the width gets a line of its own (the painter shortens it with the ellipsis). */
juce::StringArray wrapWords (const juce::String& text, float width, const TextMeasure& measure);

/** How many log lines fit the box: the whole lines in (innerHeight + 0.5) / lineHeight, at least 1. */
int visibleLogLines (float innerHeight, float lineHeight);

/** The indices of the log lines shown: the first line (the counts) always, then the newest
    lines, or older ones logScroll lines back. */
std::vector<int> logWindow (int lineCount, int visible, int logScroll);

/** Left edge of a text of width w at an anchor: "center", "right", anything else left. */
float alignedLeft (const juce::String& align, float anchorX, float w);

/** The baseline of a text of the given ascent and height (ascent + descent): centred in the
    box from top of boxHeight when there is a box, else centred on centreY; then snapped to
    the device pixel grid when the physical scale k is above 0. */
float textBaseline (std::optional<float> boxTop, std::optional<float> boxHeight, float centreY,
                    float ascent, float height, float k);

/** x rounded to the nearest integer, halves away from zero. */
inline float roundHalfAway (float x) { return std::round (x); }

} // namespace tw::console
