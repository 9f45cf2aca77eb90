#pragma once

#include "console/resources/ConsoleCss.h"
#include "console/resources/ConsoleResources.h"
#include "console/resources/ConsoleSkin.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <vector>

namespace tw::console
{

struct TextStyle
{
    juce::String name;
    juce::String family;   // "Share Tech Mono" selects the mono face, anything else Oswald
    float size_px = 0.0f;
    int weight = 0;        // Oswald: 700 and above bold, else medium
    float letter_spacing_px = 0.0f;
    std::optional<float> line_height_px;
    juce::uint32 color = 0;   // ARGB
    bool uppercase = false;
    ShadowSpec shadow;
};

struct TextRun
{
    juce::String text, role, align, owner, style;
    float anchor_x = 0.0f;
    bool hasLineBox = false;
    float line_top = 0.0f, line_h = 0.0f;   // with a line box
    float center_y = 0.0f;                  // without one
    bool multiline = false;
    bool dynamic = false;
};

enum class RunKind
{
    staticLabel = 0,
    buttonCaption = 1,
    togglePosition = 2,
    toggleCaption = 3,
    chickenPosition = 4,
    chickenCaption = 5,
    knobLabel = 6,
    knobValue = 7,
    buttonText = 8,
    lcdText = 9,
    lcdContinuation = 10
};

/** The skin element a run belongs to. */
struct RunBinding
{
    RunKind kind = RunKind::staticLabel;
    int index = -1;      // position in the element's skin list
    int position = -1;   // for position labels, the position named
    bool hasBox = false; // toggle position labels: the label's own line box
    float boxTop = 0.0f, boxHeight = 0.0f;
};

struct LcdPadding
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

/** The console's text styles and runs, the embedded typefaces and each run's binding to a
    skin element. Filled once by readConsoleText, immutable afterwards. */
struct ConsoleText
{
    const ConsoleSkin* skin = nullptr;
    std::map<juce::String, TextStyle> styles;
    std::vector<TextRun> runs;
    juce::Typeface::Ptr oswaldMedium, oswaldBold, shareTechMono;
    std::vector<RunBinding> bindings;
    std::map<juce::String, LcdPadding> lcdPadding;
};

/** Reads the embedded manifest's "text" section and binds its runs to skin. False with
    the reason in error (written only on failure, and only while it is empty). */
bool readConsoleText (ConsoleText& text, const ConsoleSkin& skin, juce::String& error);
bool readConsoleText (ConsoleText& text, const ConsoleSkin& skin, const ResourceLoader& load, juce::String& error);

/** A typeface from an embedded font file; null, with "font missing: " + the name, when the
    file is absent. A file that gives no typeface returns null and leaves error alone. */
juce::Typeface::Ptr loadEmbeddedFont (const char* fileName, juce::String& error);
juce::Typeface::Ptr loadEmbeddedFont (const char* fileName, const ResourceLoader& load, juce::String& error);

/** The style's typeface at an em size of size_px. */
juce::Font fontForStyle (const ConsoleText& text, const TextStyle& style);

/** Advance width of the text set on one line, without letter spacing. */
float advanceWidth (const juce::Font& font, const juce::String& text);

} // namespace tw::console
