/*
 * Turns the skin's CSS-style colour and text-shadow strings into ARGB values and a ShadowSpec. A
 * colour comes either from hex digits or from the comma-separated arguments inside parentheses:
 * each channel is read with strtol and cut to 8 bits, and alpha is scaled from 0..1. A shadow is
 * its colour text up to the first ')', followed by blank-separated offsets and blur.
 */
#include "console/resources/ConsoleCss.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace tw::console
{
namespace
{

juce::StringArray splitAt (const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray parts;
    int start = 0;

    for (;;)
    {
        // Text after the last separator is always the final part, even when empty, so "a,,b" gives
        // three parts.
        const int end = text.indexOfChar (start, separator);

        if (end < 0)
        {
            parts.add (text.substring (start));
            return parts;
        }

        parts.add (text.substring (start, end));
        start = end + 1;
    }
}

// C's atoi, kept to the low 8 bits; strtol keeps overflow defined.
juce::uint32 channel (const juce::String& part)
{
    // Example: "300" becomes 300 & 0xff = 44. Text that does not start with a number gives 0.
    return (juce::uint32) std::strtol (part.toRawUTF8(), nullptr, 10) & 0xffu;
}

juce::uint32 alphaOf (const juce::String& part)
{
    const double a = part.trim().getDoubleValue();

    if (a <= 0.0)
        return 0;

    if (a >= 1.0)
        return 255;

    // Halves go to the even neighbour, the default rounding mode.
    return (juce::uint32) std::nearbyint (a * 255.0);
}

} // namespace

juce::uint32 parseCssColour (const juce::String& text)
{
    const auto t = text.trim();

    if (t.startsWithChar ('#'))
        return (juce::uint32) ("ff" + t.substring (1)).getHexValue32();

    const int open = t.indexOfChar ('(');

    if (open < 0)
        return 0;

    const int close = t.indexOfChar (open + 1, ')');
    // Without a ')', the rest of the string is read as the arguments. The name before '(' is never
    // examined.
    const auto parts = splitAt (close < 0 ? t.substring (open + 1) : t.substring (open + 1, close), ',');

    if (parts.size() < 3)
        return 0;

    const auto alpha = parts.size() >= 4 ? alphaOf (parts[3]) : 255u;
    return (alpha << 24) | (channel (parts[0]) << 16) | (channel (parts[1]) << 8) | channel (parts[2]);
}

ShadowSpec parseCssShadow (const juce::String& text)
{
    const auto t = text.trim();

    if (t.isEmpty() || t == "null" || t == "none")
        return {};

    // The first ')' ends the colour, so a shadow whose colour is "#..." form has no ')' and is
    // treated as absent.
    const int close = t.indexOfChar (')');

    if (close < 0)
        return {};

    ShadowSpec shadow;
    shadow.present = true;
    shadow.colour = parseCssColour (t.substring (0, close + 1));

    juce::StringArray parts;
    parts.addTokens (t.substring (close + 1).trim(), " \t\r\n", "");
    parts.removeEmptyStrings (true);

    // A single number is ignored and both offsets stay 0.
    if (parts.size() >= 2)
    {
        shadow.dx = parts[0].getFloatValue();
        shadow.dy = parts[1].getFloatValue();
    }

    if (parts.size() >= 3)
        shadow.blur = parts[2].getFloatValue();

    return shadow;
}

} // namespace tw::console
