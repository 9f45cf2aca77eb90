/*
 * Turns a text run and its style into a SetText (final characters, font, left edge and baseline)
 * and draws it, either directly or through a DeviceImageCache. setTextRun upper-cases the string,
 * fits it to the width using GlyphMeasure's prefix widths, aligns it on the run's anchor and snaps
 * the baseline. drawTextRun keys the cached image by cacheKey and sizes it by inkBounds. Letter
 * spacing is counted after each character wherever widths are measured, and arrangeGlyphs applies
 * it by shifting glyphs.
 */
#include "console/paint/ConsoleTextPainter.h"

#include <cmath>

namespace tw::console
{

namespace
{

juce::GlyphArrangement arrangeGlyphs (const SetText& set)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (set.font, set.text, set.left, set.baseline);

    // Glyph i moves right by i times the spacing, so every gap grows by one spacing while glyph 0
    // stays; for example, a spacing of 1.5 puts the third glyph 3 px further right.
    if (set.letterSpacing != 0.0f)
        for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
            glyphs.moveRangeOfGlyphs (i, 1, set.letterSpacing * (float) i, 0.0f);

    return glyphs;
}

float physicalScale (juce::Graphics& g)
{
    // This physical pixel scale is the k used both to snap the baseline and to set the cache's
    // device resolution.
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

} // namespace

std::vector<float> GlyphMeasure::prefixWidths (const juce::String& text) const
{
    const int length = text.length();
    // widths[i] is the width of the first i characters; widths[0] stays 0, and an empty text
    // returns only that.
    std::vector<float> widths ((size_t) length + 1, 0.0f);

    if (length == 0)
        return widths;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    // When glyphs map one to one onto characters, prefix i runs from the first glyph's left to the
    // right of glyph i - 1, plus i spacings; for example, glyphs spanning 0-7 and 7-14 with
    // spacing 1 give 0, 8, 16.
    if (glyphs.getNumGlyphs() == length)
    {
        const float start = glyphs.getGlyph (0).getLeft();

        for (int i = 1; i <= length; ++i)
            widths[(size_t) i] = glyphs.getGlyph (i - 1).getRight() - start + spacing * (float) i;
    }
    else
    {
        // Glyphs that do not map one to one onto characters: measure each prefix on its own.
        for (int i = 1; i <= length; ++i)
            widths[(size_t) i] = advanceWidth (font, text.substring (0, i)) + spacing * (float) i;
    }

    return widths;
}

float runTextWidth (const ConsoleText& text, const TextStyle& style, const juce::String& string)
{
    const auto shown = style.uppercase ? string.toUpperCase() : string;
    // Spacing is counted once per character, the last one included, the same way setTextRun
    // measures.
    return advanceWidth (fontForStyle (text, style), shown) + style.letter_spacing_px * (float) shown.length();
}

float shrinkFloor (const TextStyle& style)
{
    // For example, size 20 gives a floor of 16; size 10 gives 8, which is raised to 9; size 8
    // gives min(8, 9) = 8, so it never shrinks.
    return juce::jmin (style.size_px, juce::jmax (9.0f, style.size_px * 0.8f));
}

TextStyle shrinkToFit (const ConsoleText& text, TextStyle style, const juce::String& string, float maxWidth)
{
    // A zero or negative maxWidth means no limit, and the style is returned unchanged.
    if (maxWidth <= 0.0f)
        return style;

    const float floor = shrinkFloor (style);

    // Each step drops the size by half a pixel onto the half-pixel grid, clamped at the floor: 14
    // becomes ceil(27) / 2 = 13.5, and 13.3 becomes ceil(25.6) / 2 = 13.
    while (style.size_px > floor && runTextWidth (text, style, string) > maxWidth)
        style.size_px = juce::jmax (floor, std::ceil (style.size_px * 2.0f - 1.0f) / 2.0f);

    return style;
}

SetText setTextRun (const ConsoleText& text, const TextRun& run, const TextStyle& style, juce::String string,
                    std::optional<float> boxTop, std::optional<float> boxHeight, float maxWidth, float k)
{
    if (style.uppercase)
        string = string.toUpperCase();

    SetText set;
    set.font = fontForStyle (text, style);
    set.letterSpacing = style.letter_spacing_px;
    set.colour = style.color;
    set.shadow = style.shadow;

    const GlyphMeasure measure (set.font, style.letter_spacing_px);
    set.text = fitText (string, maxWidth, measure);

    // The width is measured again from the fitted characters, so alignment places what is actually
    // drawn.
    const float w = advanceWidth (set.font, set.text) + style.letter_spacing_px * (float) set.text.length();
    set.left = alignedLeft (run.align, run.anchor_x, w);

    // An explicit box top or height wins; otherwise the run's line box is used when it has one,
    // and if not, both stay empty and textBaseline works from center_y.
    if (! boxTop.has_value() && run.hasLineBox)
        boxTop = run.line_top;

    if (! boxHeight.has_value() && run.hasLineBox)
        boxHeight = run.line_h;

    set.baseline = textBaseline (boxTop, boxHeight, run.center_y, set.font.getAscent(), set.font.getHeight(), k);
    return set;
}

void drawSetText (juce::Graphics& g, const SetText& set)
{
    if (set.text.isEmpty())
        return;

    const auto glyphs = arrangeGlyphs (set);

    // The shadow is drawn first, under the glyphs, from the glyph outline moved by its offset:
    // blurred through DropShadow when blur > 0, filled solid otherwise.
    if (set.shadow.present)
    {
        juce::Path outline;
        glyphs.createPath (outline);
        outline.applyTransform (juce::AffineTransform::translation (set.shadow.dx, set.shadow.dy));

        const auto shadowColour = juce::Colour (set.shadow.colour);

        if (set.shadow.blur > 0.0f)
            juce::DropShadow (shadowColour, juce::roundToInt (set.shadow.blur), {}).drawForPath (g, outline);
        else
        {
            g.setColour (shadowColour);
            g.fillPath (outline);
        }
    }

    g.setColour (juce::Colour (set.colour));
    glyphs.draw (g);
}

juce::String cacheKey (const SetText& set)
{
    juce::String key;
    // Joins every field that drawSetText uses, separated by '|', with floats written as exact
    // bits, so any change in size, place or spacing makes a new entry; shadow fields are added
    // only when a shadow is present.
    key << set.text << "|" << set.font.getTypefaceName() << "|" << set.font.getTypefaceStyle()
        << "|" << cacheKeyOf (set.font.getHeight()) << "|" << cacheKeyOf (set.left)
        << "|" << cacheKeyOf (set.baseline) << "|" << cacheKeyOf (set.letterSpacing)
        << "|" << juce::String::toHexString ((int) set.colour);

    if (set.shadow.present)
        key << "|" << juce::String::toHexString ((int) set.shadow.colour) << "|" << cacheKeyOf (set.shadow.dx)
            << "|" << cacheKeyOf (set.shadow.dy) << "|" << cacheKeyOf (set.shadow.blur);

    return key;
}

juce::Rectangle<float> inkBounds (const SetText& set)
{
    auto bounds = arrangeGlyphs (set).getBoundingBox (0, -1, true);

    if (set.shadow.present)
    {
        // The shadow's reach is the offset glyph box grown by blur + 2; for example, blur 4
        // extends 6 beyond the shifted box. Everything then gets 2 more on every side.
        const float reach = set.shadow.blur + 2.0f;
        bounds = bounds.getUnion (bounds.translated (set.shadow.dx, set.shadow.dy).expanded (reach));
    }

    return bounds.expanded (2.0f);
}

void drawTextRun (const ConsoleText& text, juce::Graphics& g, const TextRun& run, const TextStyle& style,
                  juce::String string, std::optional<float> boxTop, std::optional<float> boxHeight,
                  float maxWidth, DeviceImageCache* cache, float opacity)
{
    const float k = physicalScale (g);
    const auto set = setTextRun (text, run, style, std::move (string), boxTop, boxHeight, maxWidth, k);

    if (cache != nullptr)
    {
        // With a cache, an empty text draws nothing and is never stored, and the cache applies the
        // opacity itself.
        if (set.text.isNotEmpty())
            cache->draw (g, "text|" + cacheKey (set), inkBounds (set), k, opacity,
                         [&set] (juce::Graphics& ig) { drawSetText (ig, set); });
        return;
    }

    // Without a cache, partial opacity goes through one transparency layer, so glyphs and shadow
    // fade together instead of each on its own.
    if (opacity < 1.0f)
    {
        g.beginTransparencyLayer (opacity);
        drawSetText (g, set);
        g.endTransparencyLayer();
        return;
    }

    drawSetText (g, set);
}

} // namespace tw::console
