/*
 * Draws one line of text at an x anchor with its ink box centred on a y, rather than on a
 * baseline.
 */
#include "console/native/ConsoleNativeText.h"

#include <cmath>

namespace tw::console
{

void drawNativeText (juce::Graphics& g, const ConsoleText& text, const juce::String& s, juce::Colour colour,
                     NativeAlign align, bool outlined, const juce::String& family, float size, float x, float y,
                     float letterSpacing)
{
    // The embedded face is used only when it is asked for and loaded; otherwise the default font
    // at that size.
    const auto font = family == "Share Tech Mono" && text.shareTechMono != nullptr
                          ? juce::Font (text.shareTechMono).withHeight (size)
                          : juce::Font (size);
    // Spacing is counted once per character so right and centre alignment include it.
    const auto width = font.getStringWidthFloat (s) + letterSpacing * (float) s.length();
    const auto left = align == NativeAlign::left ? x : align == NativeAlign::right ? x - width : x - width * 0.5f;
    // Ascent 9 and descent 2 put the baseline 3.5 below y.
    auto baseline = y + (font.getAscent() - font.getDescent()) * 0.5f;

    if (const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor(); scale > 0.0f)
        baseline = std::round (baseline * scale) / scale;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, s, left, baseline);

    if (letterSpacing != 0.0f)
        for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
            glyphs.moveRangeOfGlyphs (i, 1, letterSpacing * (float) i, 0.0f);

    g.setColour (colour);

    if (! outlined)
    {
        glyphs.draw (g);
        return;
    }

    juce::Path path;
    glyphs.createPath (path);
    g.fillPath (path);
    // The stroke thickens the filled glyphs by size/24, about 0.46 pixels at size 11.
    g.strokePath (path, juce::PathStrokeType (size / 24.0f));
}

} // namespace tw::console
