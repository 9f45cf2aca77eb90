/*
 * Reads the manifest's "text" section into named styles and runs, loads the three embedded fonts,
 * then binds every run to a skin element and reads each LCD's padding. readConsoleText does this
 * in a fixed order: styles and runs, a check that each run's style exists, fonts, bindings in run
 * order, then padding. Binding goes in run order because a run for an LCD depends on runs bound
 * earlier. Every failure goes through setFirstError, so error keeps the first reason. fontForStyle
 * and advanceWidth then turn a filled ConsoleText into fonts and measured widths.
 */
#include "console/resources/ConsoleText.h"

#include "console/resources/FirstError.h"
#include "processor/JsonObject.h"

#include <cmath>

namespace tw::console
{
namespace
{

// Converts through double, so JSON ints and doubles both work; an absent property reads as 0.
float number (const juce::var& v) { return (float) (double) v; }

// Anchors match when they differ by less than one logical pixel: 100.4 and 101.2 match (0.8), but
// 100 and 101 do not (exactly 1).
bool isNear (float a, float b) { return std::abs (a - b) < 1.0f; }

// A missing or unparsable manifest yields a void var, so every lookup on it comes back empty and
// readConsoleText fails with "manifest has no text styles or runs".
juce::var parseManifest (const ResourceLoader& load)
{
    juce::var root;

    if (juce::JSON::parse (load ("skin_manifest.json").toString(), root).failed())
        return {};

    return root;
}

// A non-array value gives an empty array, so a missing section is simply iterated zero times.
juce::Array<juce::var> arrayOf (const juce::var& v)
{
    if (const auto* array = v.getArray())
        return *array;

    return {};
}

TextStyle readStyle (const juce::String& name, const juce::var& v)
{
    TextStyle s;
    s.name = name;
    s.family = v["family"].toString();
    s.size_px = number (v["size_px"]);
    s.weight = (int) v["weight"];
    s.letter_spacing_px = number (v["letter_spacing_px"]);

    // Only a present value sets line_height_px; when absent the optional stays empty rather than
    // holding 0.
    if (const auto& lh = v["line_height_px"]; ! lh.isVoid() && ! lh.isUndefined())
        s.line_height_px = number (lh);

    s.color = parseCssColour (v["color"].toString());
    s.uppercase = (bool) v["uppercase"];
    s.shadow = parseCssShadow (v["shadow"].toString());
    return s;
}

TextRun readRun (const juce::var& v)
{
    TextRun r;
    r.text = v["text"].toString();
    r.role = v["role"].toString();
    r.align = v["align"].toString();
    r.owner = v["owner"].toString();
    r.style = v["style"].toString();
    r.anchor_x = number (v["anchor_x"]);

    // The presence of "line_top" chooses the layout, not its value, so a line_top of 0 still gives
    // a line box; otherwise center_y is used.
    if (const auto* object = v.getDynamicObject(); object != nullptr && object->hasProperty ("line_top"))
    {
        r.hasLineBox = true;
        r.line_top = number (v["line_top"]);
        r.line_h = number (v["line_h"]);
    }
    else
    {
        r.center_y = number (v["center_y"]);
    }

    r.multiline = (bool) v["multiline"];
    r.dynamic = (bool) v["dynamic"];
    return r;
}

// Position labels: found by text and by their anchor, so equal words on neighbouring
// switches ("On", "Off") go to the right one.
bool findPositionLabel (const juce::var& manifest, const char* arrayKey, const char* anchorKey,
                        const TextRun& run, RunBinding& binding)
{
    const auto elements = arrayOf (manifest[arrayKey]);

    // Elements are searched in array order and the first label matching both text and anchor wins;
    // index and position are the element's and the label's array indices.
    for (int i = 0; i < elements.size(); ++i)
    {
        const auto labels = arrayOf (elements[i]["labels"]);

        for (int p = 0; p < labels.size(); ++p)
        {
            const auto& label = labels.getReference (p);

            if (label["text"].toString() == run.text && isNear (number (label[anchorKey]), run.anchor_x))
            {
                binding.index = i;
                binding.position = p;
                binding.boxTop = number (label["top"]);
                binding.boxHeight = number (label["h"]);
                return true;
            }
        }
    }

    return false;
}

// Elements without a caption object are skipped; -1 means no caption matched both text and
// centre_x.
int findCaption (const juce::var& manifest, const char* arrayKey, const TextRun& run)
{
    const auto elements = arrayOf (manifest[arrayKey]);

    for (int i = 0; i < elements.size(); ++i)
    {
        const auto& caption = elements.getReference (i)["caption"];

        if (isJsonObject (caption) && caption["text"].toString() == run.text
            && isNear (number (caption["center_x"]), run.anchor_x))
            return i;
    }

    return -1;
}

// Returns the first element with this id, or -1.
template <typename Elements>
int indexOfId (const Elements& elements, const juce::String& id)
{
    for (int i = 0; i < elements.size(); ++i)
        if (elements.getReference (i).id == id)
            return i;

    return -1;
}

// bindings[0, count) are the runs bound so far.
bool bindRun (const juce::var& manifest, const ConsoleSkin& skin, const std::vector<RunBinding>& bindings,
              size_t count, const TextRun& run, RunBinding& b, juce::String& error)
{
    // Both helpers return false so a failing branch can end with a single return; setFirstError
    // keeps any earlier reason.
    const auto noLabel = [&]
    {
        setFirstError (error, "text run '" + run.text + "' (" + run.role + ") matches no element label");
        return false;
    };
    const auto unknownOwner = [&]
    {
        setFirstError (error, "text run '" + run.text + "' has unknown owner " + run.owner);
        return false;
    };

    // The checks run in this order: roles tgl, lb, cp2 and toggle captions first, then owner
    // prefixes, then static button captions. A run matching none stays a staticLabel with index -1
    // and still succeeds.
    if (run.role == "tgl")
    {
        if (! findPositionLabel (manifest, "toggles", "left", run, b))
            return noLabel();

        b.kind = RunKind::togglePosition;
        b.hasBox = true;
        return true;
    }

    if (run.role == "lb")
    {
        if (! findPositionLabel (manifest, "chickens", "anchor_x", run, b))
            return noLabel();

        b.kind = RunKind::chickenPosition;
        // hasBox stays false, and the box is zeroed so nothing from the label's top or h is used.
        b.boxTop = b.boxHeight = 0.0f;   // the run's own line box places it
        return true;
    }

    const bool chickenCaption = run.role == "cp2";

    if (chickenCaption || (run.role == "l" && run.owner.startsWith ("toggle:")))
    {
        b.index = findCaption (manifest, chickenCaption ? "chickens" : "toggles", run);

        if (b.index < 0)
            return noLabel();

        b.kind = chickenCaption ? RunKind::chickenCaption : RunKind::toggleCaption;
        return true;
    }

    // The id is the text after the first colon: "knob:gain" gives "gain".
    const auto id = run.owner.fromFirstOccurrenceOf (":", false, false);

    if (run.owner.startsWith ("knob:"))
    {
        // Role "v" marks the knob's value readout; any other role is its label.
        b.kind = run.role == "v" ? RunKind::knobValue : RunKind::knobLabel;
        b.index = indexOfId (skin.knobs, id);
        // unknownOwner runs only when the id is not in the skin's knobs.
        return b.index >= 0 || unknownOwner();
    }

    if (run.owner.startsWith ("button:"))
    {
        b.kind = RunKind::buttonText;
        b.index = indexOfId (skin.buttons, id);
        return b.index >= 0 || unknownOwner();
    }

    if (run.owner.startsWith ("lcd:"))
    {
        b.index = indexOfId (skin.lcds, id);

        if (b.index < 0)
            return unknownOwner();

        b.kind = RunKind::lcdText;

        // The first run for an LCD is its text and later ones continue it: runs 3 and 5 both owned
        // by the same LCD become lcdText and lcdContinuation.
        for (size_t i = 0; i < count; ++i)
            if (bindings[i].kind == RunKind::lcdText && bindings[i].index == b.index)
                b.kind = RunKind::lcdContinuation;

        return true;
    }

    // A static label sitting just above a button is that button's caption.
    if (run.owner == "static" && run.hasLineBox)
    {
        // The first button wins when the run's anchor lies within the button's width and its line
        // top is above the button by at most 25 px. With button.y 200, a line_top of 180 (gap 20)
        // matches, but 170 (gap 30) does not.
        for (int i = 0; i < skin.buttons.size(); ++i)
        {
            const auto& button = skin.buttons.getReference (i);

            if (run.anchor_x >= button.x && run.anchor_x <= button.x + button.w
                && run.line_top < button.y && button.y - run.line_top <= 25.0f)
            {
                b.kind = RunKind::buttonCaption;
                b.index = i;
                break;
            }
        }
    }

    return true;
}

// Yields zero padding unless the array holds exactly four numbers; any non-numeric entry also
// yields zero padding.
LcdPadding readPadding (const juce::var& lcd)
{
    const auto* padding = lcd["padding"].getArray();

    if (padding == nullptr || padding->size() != 4)
        return {};

    // The manifest array is in CSS order while LcdPadding is left, top, right, bottom: [4, 8, 2,
    // 6] gives left 6, top 4, right 8, bottom 2.
    for (const auto& v : *padding)
        if (! (v.isInt() || v.isInt64() || v.isDouble()))
            return {};

    // CSS order: top, right, bottom, left.
    return { number ((*padding)[3]), number ((*padding)[0]), number ((*padding)[1]), number ((*padding)[2]) };
}

} // namespace

// Reads from the embedded resources.
bool readConsoleText (ConsoleText& text, const ConsoleSkin& skin, juce::String& error)
{
    return readConsoleText (text, skin, embeddedResources(), error);
}

bool readConsoleText (ConsoleText& text, const ConsoleSkin& skin, const ResourceLoader& load, juce::String& error)
{
    const auto fail = [&error] (const juce::String& message)
    {
        setFirstError (error, message);
        return false;
    };

    // Only a pointer is kept, so skin must outlive text.
    text.skin = &skin;
    const auto manifest = parseManifest (load);
    const auto& section = manifest["text"];

    // Each style is keyed by its property name, which is also stored in the style.
    if (auto* styles = section["styles"].getDynamicObject())
        for (const auto& property : styles->getProperties())
            text.styles[property.name.toString()] = readStyle (property.name.toString(), property.value);

    for (const auto& v : arrayOf (section["runs"]))
        text.runs.push_back (readRun (v));

    if (text.styles.empty() || text.runs.empty())
        return fail ("manifest has no text styles or runs");

    // The first run naming a style that is not in the table ends the read with that style's name.
    for (const auto& run : text.runs)
        if (text.styles.count (run.style) == 0)
            return fail ("run uses unknown style " + run.style);

    // All three are tried; the text names the first missing one.
    text.oswaldMedium = loadEmbeddedFont ("Oswald-Medium.ttf", load, error);
    text.oswaldBold = loadEmbeddedFont ("Oswald-Bold.ttf", load, error);
    text.shareTechMono = loadEmbeddedFont ("ShareTechMono-Regular.ttf", load, error);

    // For a missing file, loadEmbeddedFont has already written "font missing: " and the file name.
    if (text.oswaldMedium == nullptr || text.oswaldBold == nullptr || text.shareTechMono == nullptr)
        return false;

    const auto bindingManifest = parseManifest (load);
    // One binding per run, in run order, so bindRun can read the bindings already made for earlier
    // runs.
    text.bindings.assign (text.runs.size(), RunBinding {});

    for (size_t i = 0; i < text.runs.size(); ++i)
    {
        // The first run that cannot be bound stops the read, and the bindings after it stay
        // default.
        if (! bindRun (bindingManifest, skin, text.bindings, i, text.runs[i], text.bindings[i], error))
            return false;
    }

    // Padding is keyed by the LCD's id string.
    for (const auto& lcd : arrayOf (bindingManifest["lcds"]))
        text.lcdPadding[lcd["id"].toString()] = readPadding (lcd);

    return true;
}

juce::Typeface::Ptr loadEmbeddedFont (const char* fileName, juce::String& error)
{
    return loadEmbeddedFont (fileName, embeddedResources(), error);
}

juce::Typeface::Ptr loadEmbeddedFont (const char* fileName, const ResourceLoader& load, juce::String& error)
{
    const auto bytes = load (fileName);

    // Missing or empty font data is reported by name; otherwise the bytes go to JUCE to build a
    // typeface.
    if (bytes.isEmpty())
    {
        setFirstError (error, "font missing: " + juce::String (fileName));
        return {};
    }

    return juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
}

juce::Font fontForStyle (const ConsoleText& text, const TextStyle& style)
{
    // The family must equal "Share Tech Mono" exactly to use the mono face; otherwise weight
    // decides, so 700 gives Oswald Bold and 600 gives Oswald Medium.
    auto typeface = style.family == "Share Tech Mono" ? text.shareTechMono
                  : style.weight >= 700               ? text.oswaldBold
                                                      : text.oswaldMedium;

    // Without the typeface, the default font is used at the same height.
    if (typeface == nullptr)
        return juce::Font().withPointHeight (style.size_px);

    return juce::Font (typeface).withPointHeight (style.size_px);
}

float advanceWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    if (glyphs.getNumGlyphs() == 0)
        return 0.0f;

    // The width runs from the first glyph's left edge to the last glyph's right edge; empty text,
    // or text giving no glyphs, measures 0.
    return glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getRight() - glyphs.getGlyph (0).getLeft();
}

} // namespace tw::console
