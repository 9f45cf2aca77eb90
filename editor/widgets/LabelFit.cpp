/*
 * Fits fixed labels and running text to a width. fitLabel tries shrinking the font, then dropping
 * words, then abbreviating, while elided bisects on how many characters to keep. A file-level
 * pointer chains LabelRecorder objects, so drawLabel reports each drawn label to the newest one.
 */
#include "editor/widgets/LabelFit.h"

namespace tw
{

namespace
{
// The newest live recorder; each saves the one before it, so nested recorders restore in reverse
// order of construction.
LabelRecorder* activeRecorder = nullptr;

bool fits (const juce::Font& font, const juce::String& text, float width)
{
    // A hair of slack: the glyph run that draws the text must not lose its last letter to rounding.
    return font.getStringWidthFloat (text) <= width - 0.25f;
}
} // namespace

FittedLabel fitLabel (const juce::String& text, const juce::Font& font, float width)
{
    if (fits (font, text, width))
        return { text, font };

    auto smaller = font;
    // Half-point steps: a 14-high font tries 13.5, 13 and so on down to 10, which is 8 tries.
    for (float height = font.getHeight() - 0.5f; height >= labelFloorHeight; height -= 0.5f)
    {
        smaller.setHeight (height);
        if (fits (smaller, text, width))
            return { text, smaller };
    }
    // Uses the floor height, or the font's own height when that is already below the floor.
    smaller.setHeight (juce::jmin (font.getHeight(), labelFloorHeight));

    auto words = juce::StringArray::fromTokens (text.trim(), " ", {});
    words.removeEmptyStrings();
    // Drops words from the end: "Note Length Ratio" tries "Note Length", then "Note", and the loop
    // stops once one word is left.
    while (words.size() > 1)
    {
        words.remove (words.size() - 1);
        const auto shorter = words.joinIntoString (" ");
        if (fits (smaller, shorter, width))
            return { shorter, smaller };
    }

    const auto word = words.isEmpty() ? juce::String() : words[0];
    // Shortens the word to prefixes with a full stop: "Velocity" tries "Velocit." down to "Vel.".
    // A word under four letters skips the loop and yields the empty text.
    for (int length = word.length() - 1; length >= 3; --length)
    {
        const auto abbreviated = word.substring (0, length) + ".";
        if (fits (smaller, abbreviated, width))
            return { abbreviated, smaller };
    }
    return { {}, smaller };
}

juce::String elided (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;

    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    // trimEnd keeps a space from sitting before the ellipsis.
    auto cutAt = [&] (int length) { return text.substring (0, length).trimEnd() + ellipsis; };
    // The widest cut that fits: cuts only grow with their length.
    int fits = -1, tooWide = text.length();
    // Invariant: a cut of length fits fits the width (or fits is -1), and a cut of length tooWide
    // does not. The loop ends when the two are adjacent.
    while (tooWide - fits > 1)
    {
        const int middle = (fits + tooWide) / 2;
        if (font.getStringWidthFloat (cutAt (juce::jmax (middle, 0))) <= width)
            fits = middle;
        else
            tooWide = middle;
    }
    // fits stays -1 only when the cut of length 0, the ellipsis alone, is too wide.
    return fits < 0 ? juce::String() : cutAt (fits);
}

void drawLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box,
                juce::Justification justification)
{
    const auto fitted = fitLabel (text, font, box.getWidth());
    // Records both the requested text and the shown text, with the shown size measured in the
    // fitted font.
    LabelRecorder::record ({ text, fitted.text, fitted.font.getStringWidthFloat (fitted.text), fitted.font.getHeight(), box });
    g.setFont (fitted.font);
    g.drawText (fitted.text, box, justification, false);
}

LabelRecorder::LabelRecorder() : previous (activeRecorder)
{
    activeRecorder = this;
}

LabelRecorder::~LabelRecorder()
{
    activeRecorder = previous;
}

// Empty labels are never recorded, even while a recorder exists.
void LabelRecorder::record (Drawn label)
{
    if (activeRecorder != nullptr && label.label.isNotEmpty())
        activeRecorder->drawn.push_back (std::move (label));
}

} // namespace tw
