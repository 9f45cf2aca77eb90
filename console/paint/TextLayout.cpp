/*
 * Text layout helpers for the console painter: fitting text to a width with an ellipsis, splitting
 * lines, greedy word wrap, choosing which log lines to show, and placing text horizontally and on
 * a baseline. Every width question goes through a TextMeasure's prefix widths. The same code
 * therefore runs with real glyph metrics or with fixed advances.
 */
#include "console/paint/TextLayout.h"

#include <cmath>

namespace tw::console
{

float TextMeasure::width (const juce::String& text) const
{
    const auto widths = prefixWidths (text);
    // An empty prefix list gives width 0 instead of reading past an empty vector.
    return widths.empty() ? 0.0f : widths.back();
}

juce::String ellipsis()
{
    return juce::String::charToString ((juce::juce_wchar) 0x2026);
}

juce::String fitText (const juce::String& text, float maxWidth, const TextMeasure& measure)
{
    if (maxWidth <= 0.0f)
        return text;

    const auto widths = measure.prefixWidths (text);

    // widths.back() is the whole text's width, so this one prefix pass decides both whether the
    // text fits and, below, where to cut it.
    if (widths.empty() || widths.back() <= maxWidth)
        return text;

    const float ellipsisWidth = measure.width (ellipsis());
    // keep starts at the full character count. Example: prefix widths 0, 5, 10, 15, 20, maxWidth
    // 14 and ellipsis width 4. keep 4 gives 24 and keep 3 gives 19, but keep 2 gives 14, which
    // fits, so two characters and the ellipsis remain.
    int keep = (int) widths.size() - 1;

    while (keep > 0 && widths[(size_t) keep] + ellipsisWidth > maxWidth)
        --keep;

    // When keep reaches 0, the result is the ellipsis alone. trimEnd drops blanks that would
    // otherwise sit just before the ellipsis.
    return text.substring (0, keep).trimEnd() + ellipsis();
}

juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;

    if (text.isEmpty())
        return lines;

    auto p = text.getCharPointer();

    for (;;)
    {
        const auto start = p;

        while (! p.isEmpty() && *p != '\r' && *p != '\n')
            ++p;

        // The segment is added before the end check, so a text ending in a break gets one more
        // pass and adds an empty last line.
        lines.add (juce::String (start, p));

        if (p.isEmpty())
            break;

        if (*p == '\r')
        {
            ++p;
            // A CR followed by an LF counts as one break, so CR LF does not produce an empty line
            // between the two.
            if (*p == '\n')
                ++p;
        }
        else
        {
            ++p;
        }
    }

    return lines;
}

juce::StringArray wrapWords (const juce::String& text, float width, const TextMeasure& measure)
{
    juce::StringArray wrapped;

    for (const auto& line : splitLines (text))
    {
        juce::StringArray words;
        words.addTokens (line, " ", {});
        // Runs of blanks produce empty tokens. Dropping them means words are rejoined below with
        // exactly one blank each.
        words.removeEmptyStrings();

        if (words.isEmpty())
        {
            // A blank source line still yields one empty wrapped line, which keeps the vertical
            // spacing.
            wrapped.add ({});
            continue;
        }

        auto current = words[0];

        for (int i = 1; i < words.size(); ++i)
        {
            const auto candidate = current + " " + words[i];

            // Each candidate is measured whole. A word that does not fit starts a new line, even
            // when the word alone is wider than width.
            if (measure.width (candidate) <= width)
            {
                current = candidate;
            }
            else
            {
                wrapped.add (current);
                current = words[i];
            }
        }

        wrapped.add (current);
    }

    return wrapped;
}

int visibleLogLines (float innerHeight, float lineHeight)
{
    if (lineHeight <= 0.0f)
        return 1;

    return juce::jmax (1, (int) std::floor ((innerHeight + 0.5f) / lineHeight));
}

std::vector<int> logWindow (int lineCount, int visible, int logScroll)
{
    std::vector<int> shown;

    if (lineCount <= 0)
        return shown;

    shown.push_back (0);

    const int highest = juce::jmax (1, lineCount - visible + 1);
    // Example: lineCount 10 and visible 4 give highest 7. Scroll 0 shows 0, 7, 8, 9, and scroll 3
    // shows 0, 4, 5, 6. A large scroll clamps first to 1.
    const int first = juce::jlimit (1, highest, lineCount - visible + 1 - logScroll);

    for (int i = first; i < lineCount && (int) shown.size() < visible; ++i)
        shown.push_back (i);

    return shown;
}

float alignedLeft (const juce::String& align, float anchorX, float w)
{
    if (align == "center")
        return anchorX - w / 2.0f;

    if (align == "right")
        return anchorX - w;

    return anchorX;
}

float textBaseline (std::optional<float> boxTop, std::optional<float> boxHeight, float centreY,
                    float ascent, float height, float k)
{
    // Centring in the box: top + (boxHeight - height) / 2 + ascent. Example: top 0, box 20, height
    // 12 and ascent 9 give a baseline of 13.
    float baseline = boxTop.has_value() ? *boxTop + (boxHeight.value_or (0.0f) - height) / 2.0f + ascent
                                        : centreY - height / 2.0f + ascent;

    // This snaps to device pixels. Example: baseline 10.3 at k 2 gives 20.6, which rounds to 21,
    // so the result is 10.5.
    if (k > 0.0f)
        baseline = std::round (baseline * k) / k;

    return baseline;
}

} // namespace tw::console
