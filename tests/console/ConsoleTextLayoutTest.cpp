#include "console/paint/TextLayout.h"

#include <gtest/gtest.h>

namespace tw::console
{
namespace
{

// Every character 10 wide, a blank 5 and the ellipsis 6, plus the letter spacing after each.
class FakeMeasure final : public TextMeasure
{
public:
    explicit FakeMeasure (float spacingToUse = 0.0f) : spacing (spacingToUse) {}

    std::vector<float> prefixWidths (const juce::String& text) const override
    {
        ++calls;
        std::vector<float> widths { 0.0f };
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            widths.push_back (widths.back() + advance (*p) + spacing);
        return widths;
    }

    static float advance (juce::juce_wchar c) { return c == ' ' ? 5.0f : c == 0x2026 ? 6.0f : 10.0f; }

    float spacing;
    mutable int calls = 0;
};

const juce::String dots = juce::String::charToString ((juce::juce_wchar) 0x2026);

TEST (ConsoleTextFit, KeepsWhatFitsAndShortensTheRestWithAnEllipsis)
{
    struct Case
    {
        const char* text;
        float maxWidth;
        juce::String expected;
    };

    const Case cases[] {
        { "Perform", 0.0f, "Perform" },              // no limit
        { "Perform", 70.0f, "Perform" },             // exactly fits
        { "Perform", 69.0f, "Perfor" + dots },       // one too long: 60 + 6 fits
        { "No source", 32.0f, "No" + dots },         // the blank before the ellipsis goes
        { "Perform", 16.0f, "P" + dots },
        { "Perform", 5.0f, dots },                   // nothing fits: the ellipsis alone
        { "", 10.0f, "" },
    };

    const FakeMeasure measure;

    for (const auto& c : cases)
        EXPECT_EQ (fitText (c.text, c.maxWidth, measure), c.expected) << c.text << " in " << c.maxWidth;
}

TEST (ConsoleTextFit, CountsLetterSpacingAfterEveryCharacterAndMeasuresOnce)
{
    const FakeMeasure measure (2.0f);
    // "ABCD" is 4 x 12 = 48; "ABC" + ellipsis is 36 + 8 = 44.
    EXPECT_EQ (fitText ("ABCD", 48.0f, measure), "ABCD");
    EXPECT_EQ (fitText ("ABCDE", 47.0f, measure), "ABC" + dots);

    // A long line is fitted from one pass over its prefixes, not by measuring it again per character.
    const FakeMeasure counting;
    fitText (juce::String::repeatedString ("word ", 200), 100.0f, counting);
    EXPECT_LE (counting.calls, 2);
}

TEST (ConsoleTextLines, SplitAtEveryKindOfLineBreak)
{
    EXPECT_EQ (splitLines (""), juce::StringArray());
    EXPECT_EQ (splitLines ("one"), juce::StringArray ("one"));
    EXPECT_EQ (splitLines ("a\nb\r\nc\rd"), juce::StringArray ("a", "b", "c", "d"));
    EXPECT_EQ (splitLines ("a\n"), juce::StringArray ("a", ""));
    EXPECT_EQ (splitLines ("a\n\nb"), juce::StringArray ("a", "", "b"));
}

TEST (ConsoleTextWrap, FillsEachLineGreedilyAtBlanks)
{
    const FakeMeasure measure;
    // "Bends" 50, "Bends CC11" 95, "Bends CC11 Pressure" 180.
    EXPECT_EQ (wrapWords ("Bends CC11 Pressure", 95.0f, measure), juce::StringArray ("Bends CC11", "Pressure"));
    EXPECT_EQ (wrapWords ("Bends CC11 Pressure", 94.0f, measure), juce::StringArray ("Bends", "CC11", "Pressure"));
    // A word wider than the box keeps a line of its own; an empty text line stays an empty line.
    EXPECT_EQ (wrapWords ("a Vibratovibrato b", 40.0f, measure), juce::StringArray ("a", "Vibratovibrato", "b"));
    EXPECT_EQ (wrapWords ("one\n\ntwo", 200.0f, measure), juce::StringArray ("one", "", "two"));
    EXPECT_EQ (wrapWords ("  spaced   out  ", 200.0f, measure), juce::StringArray ("spaced out"));
}

TEST (ConsoleLogWindow, PinsTheCountsLineAndScrollsTheRest)
{
    struct Case
    {
        int lines, visible, scroll;
        std::vector<int> shown;
    };

    const Case cases[] {
        { 10, 4, 0, { 0, 7, 8, 9 } },
        { 10, 4, 2, { 0, 5, 6, 7 } },
        { 10, 4, 6, { 0, 1, 2, 3 } },
        { 10, 4, 60, { 0, 1, 2, 3 } },
        { 10, 4, -3, { 0, 7, 8, 9 } },
        { 3, 4, 0, { 0, 1, 2 } },
        { 3, 4, 5, { 0, 1, 2 } },
        { 1, 4, 0, { 0 } },
        { 0, 4, 0, {} },
        { 5, 1, 0, { 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (logWindow (c.lines, c.visible, c.scroll), c.shown)
            << c.lines << " lines, " << c.visible << " visible, scroll " << c.scroll;

    // The embedded log box: 72 high less 6 + 6 padding at 15 per line holds 4 lines.
    EXPECT_EQ (visibleLogLines (60.0f, 15.0f), 4);
    EXPECT_EQ (visibleLogLines (59.4f, 15.0f), 3);
    EXPECT_EQ (visibleLogLines (3.0f, 15.0f), 1);
}

TEST (ConsoleTextPlacement, AlignsAtTheAnchorAndSnapsTheBaselineToDevicePixels)
{
    EXPECT_FLOAT_EQ (alignedLeft ("center", 100.0f, 40.0f), 80.0f);
    EXPECT_FLOAT_EQ (alignedLeft ("right", 100.0f, 40.0f), 60.0f);
    EXPECT_FLOAT_EQ (alignedLeft ("left", 100.0f, 40.0f), 100.0f);
    EXPECT_FLOAT_EQ (alignedLeft ("", 100.0f, 40.0f), 100.0f);

    // A line box of 16 from 100 holding a text of height 12 and ascent 9: 100 + 2 + 9.
    EXPECT_FLOAT_EQ (textBaseline (100.0f, 16.0f, 0.0f, 9.0f, 12.0f, 0.0f), 111.0f);
    // Centred on 50 without a box.
    EXPECT_FLOAT_EQ (textBaseline ({}, {}, 50.0f, 9.3f, 12.0f, 0.0f), 53.3f);
    // Snapped to whole device pixels: at two device pixels per logical pixel, to halves.
    EXPECT_FLOAT_EQ (textBaseline ({}, {}, 50.0f, 9.3f, 12.0f, 1.0f), 53.0f);
    EXPECT_FLOAT_EQ (textBaseline ({}, {}, 50.0f, 9.3f, 12.0f, 2.0f), 53.5f);
    EXPECT_FLOAT_EQ (textBaseline ({}, {}, 50.0f, 9.1f, 12.0f, 2.0f), 53.0f);
}

} // namespace
} // namespace tw::console
