/*
 * Tests how the console's text resources are read and bound: readConsoleText parses the skin
 * manifest's text styles and runs, loads the embedded fonts and gives every run a binding to an
 * element of the shared skin, such as a toggle position, a button caption or an LCD text. Some
 * tests read the embedded resources as they are. Others first change a copy of the manifest or
 * fonts through EditedResources and read through its loader. The remaining tests cover
 * parseCssColour, parseCssShadow, loadEmbeddedFont and advanceWidth directly.
 */
#include "console/resources/ConsoleText.h"

#include "ConsoleFixtures.h"

#include <gtest/gtest.h>

using namespace tw::console;
using tw::console::testing::EditedResources;
using tw::console::testing::object;

namespace
{

// Bindings index into this same skin object, so the tests compare against it by address and look
// up its toggles and buttons.
const ConsoleSkin& skin() { return tw::console::testing::sharedSkin(); }

// Reaches a run by its place in the manifest's text.runs array, for use inside manifest edits.
juce::var run (const juce::var& root, int index) { return (*root["text"]["runs"].getArray())[index]; }

// Returns the index of the (skip + 1)-th run with both this text and this role. Because of
// short-circuiting, skip is decremented only on runs that match both. With skip 1, the first match
// sees 1 and goes on, and the second match is returned.
int indexOfRun (const ConsoleText& text, const juce::String& runText, const juce::String& role, int skip = 0)
{
    for (size_t i = 0; i < text.runs.size(); ++i)
        if (text.runs[i].text == runText && text.runs[i].role == role && skip-- == 0)
            return (int) i;

    // Returned when fewer than skip + 1 runs match.
    return -1;
}

TEST (ConsoleText, embeddedTextReadsAndBinds)
{
    ConsoleText text;
    juce::String error;
    // Asserted rather than expected, because everything below indexes into runs and bindings.
    ASSERT_TRUE (readConsoleText (text, skin(), error)) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (text.skin, &skin());
    EXPECT_EQ (text.styles.size(), 17u);
    ASSERT_EQ (text.runs.size(), 128u);
    // Bindings run parallel to runs: binding i describes run i.
    ASSERT_EQ (text.bindings.size(), 128u);
    EXPECT_NE (text.oswaldMedium, nullptr);
    EXPECT_NE (text.oswaldBold, nullptr);
    EXPECT_NE (text.shareTechMono, nullptr);

    // Tallies the runs per role, so a single comparison checks the whole mix of roles.
    std::map<juce::String, int> roles;
    for (const auto& r : text.runs)
        ++roles[r.role];
    const std::map<juce::String, int> expectedRoles { { "pl", 5 }, { "l", 34 }, { "lb", 13 }, { "cp2", 4 }, { "tgl", 22 },
                                                      { "v", 18 }, { "b", 11 }, { "lcd", 11 }, { "np", 10 } };
    EXPECT_EQ (roles, expectedRoles);

    for (const char* name : { "ts3", "ts4", "ts6", "ts11", "ts12", "ts13", "ts16" })
        EXPECT_EQ (text.styles.count (name), 1u) << name;

    // The diagnostics log's first run draws the whole text; the others continue it.
    const int log = indexOfRun (text, "43 source | 43 performed | 1086 events | 1837.97 ms", "lcd");
    // The index is used directly below, so a missing log run must stop the test here.
    ASSERT_GE (log, 0);
    EXPECT_EQ (text.bindings[(size_t) log].kind, RunKind::lcdText);
    EXPECT_EQ (text.bindings[(size_t) log].index, 7);
    // The three continuation runs are expected straight after the first log run in manifest order.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ (text.bindings[(size_t) log + (size_t) i].kind, RunKind::lcdContinuation);

    // Equal words on neighbouring toggles are told apart by their place.
    const auto fretOn = text.bindings[(size_t) indexOfRun (text, "On", "tgl", 0)];
    const auto effectOn = text.bindings[(size_t) indexOfRun (text, "On", "tgl", 1)];
    EXPECT_EQ (fretOn.kind, RunKind::togglePosition);
    // A toggle binding's index is a position in skin().toggles and its position is a slot on that
    // toggle.
    EXPECT_EQ (skin().toggles[fretOn.index].id, "fret");
    EXPECT_EQ (skin().toggles[effectOn.index].id, "effect");
    EXPECT_EQ (effectOn.position, 0);
    EXPECT_TRUE (effectOn.hasBox);

    const auto diagnostics = text.bindings[(size_t) indexOfRun (text, "Diagnostics", "l")];
    EXPECT_EQ (diagnostics.kind, RunKind::buttonCaption);
    EXPECT_EQ (skin().buttons[diagnostics.index].id, "diagnostics");
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Window size", "l")].kind, RunKind::staticLabel);
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Manual tempo", "l")].kind, RunKind::staticLabel);

    const auto moderate = text.bindings[(size_t) indexOfRun (text, "Moderate", "lb")];
    EXPECT_EQ (moderate.kind, RunKind::chickenPosition);
    EXPECT_EQ (moderate.index, 2);
    EXPECT_EQ (moderate.position, 2);
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Depth", "cp2")].kind, RunKind::chickenCaption);
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "MIDI mode", "l")].kind, RunKind::toggleCaption);
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Instrument default", "v")].kind, RunKind::knobValue);
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Gestures", "l")].kind, RunKind::knobLabel);
    EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Perform", "b")].index, 8);

    ASSERT_EQ (text.lcdPadding.size(), 8u);
    const auto bpm = text.lcdPadding.at ("bpm");
    // Packs the four padding sides into juce::Arrays so they compare in one expectation with
    // readable output.
    EXPECT_EQ (juce::Array<float> ({ bpm.left, bpm.top, bpm.right, bpm.bottom }), juce::Array<float> ({ 10, 6, 10, 6 }));
    EXPECT_EQ (text.lcdPadding.at ("alert").top, 0.0f);

    const auto& lit = text.styles.at ("ts3");
    EXPECT_EQ (lit.color, 0xffffbe5cu);
    EXPECT_TRUE (lit.shadow.present);
    EXPECT_EQ (lit.shadow.blur, 6.0f);
    EXPECT_FALSE (text.styles.at ("ts4").shadow.present);
    // line_height_px is optional: ts3 has none, ts14 has 15.
    EXPECT_FALSE (text.styles.at ("ts3").line_height_px.has_value());
    EXPECT_EQ (text.styles.at ("ts14").line_height_px.value_or (0), 15.0f);
}

TEST (ConsoleText, stylesAndRunsReadAbsentKeysAsEmpty)
{
    EditedResources files;
    files.editJson ("skin_manifest.json", [] (juce::var& r)
    {
        // Adds two styles: one whose optional keys are JSON null, and one whose shadow is the word
        // none.
        auto* styles = r["text"]["styles"].getDynamicObject();
        styles->setProperty ("bare", juce::JSON::parse (R"({ "line_height_px": null, "shadow": null })"));
        styles->setProperty ("none", juce::JSON::parse (R"({ "shadow": "none", "family": "Share Tech Mono" })"));
        object (run (r, 0)).setProperty ("line_top", 10);   // a run with a centre and now a line box
        object (run (r, 0)).setProperty ("line_h", 12);
    });

    ConsoleText text;
    juce::String error;
    ASSERT_TRUE (readConsoleText (text, skin(), files.loader(), error)) << error;
    const auto& bare = text.styles.at ("bare");
    EXPECT_FALSE (bare.line_height_px.has_value());
    EXPECT_FALSE (bare.shadow.present);
    // Missing numeric keys read as zero rather than failing.
    EXPECT_EQ (bare.size_px, 0.0f);
    EXPECT_EQ (bare.weight, 0);
    EXPECT_FALSE (text.styles.at ("none").shadow.present);

    EXPECT_TRUE (text.runs[0].hasLineBox);
    EXPECT_EQ (text.runs[0].line_top, 10.0f);
    EXPECT_EQ (text.runs[0].center_y, 0.0f) << "center_y is ignored with a line box";
    EXPECT_FALSE (text.runs[1].hasLineBox || text.runs[1].line_h != 0.0f);

    // The bare style, with no family and no weight, falls back to the Oswald Medium face. A Share
    // Tech Mono family picks the mono face.
    EXPECT_EQ (fontForStyle (text, bare).getTypefacePtr(), text.oswaldMedium);
    EXPECT_EQ (fontForStyle (text, text.styles.at ("none")).getTypefacePtr(), text.shareTechMono);
    EXPECT_EQ (fontForStyle (text, text.styles.at ("ts1")).getTypefacePtr(), text.oswaldBold);
}

// name labels the trace, edit prepares the resource copy before the read, and expected is the
// exact error text.
struct TextFailure
{
    const char* name;
    std::function<void (EditedResources&)> edit;
    const char* expected;
};

TEST (ConsoleText, failuresNameTheirCause)
{
    const auto editManifest = [] (std::function<void (juce::var&)> edit)
    {
        // The edit is captured by value, because the returned lambda runs later, after
        // editManifest has returned.
        return [edit] (EditedResources& files) { files.editJson ("skin_manifest.json", edit); };
    };
    const auto editRunAt = [] (const char* runText, std::function<void (juce::DynamicObject&)> edit)
    {
        return [runText, edit] (EditedResources& files)
        {
            files.editJson ("skin_manifest.json", [&] (juce::var& r)
            {
                // Edits only the first run whose text matches. If none matches, the manifest is
                // left unchanged.
                for (auto& v : *r["text"]["runs"].getArray())
                    if (v["text"] == runText)
                        return edit (object (v));
            });
        };
    };

    // An unparsable manifest and an empty runs array give the same message. With two fonts
    // removed, only Oswald-Bold.ttf is named. Moving a toggle label by one pixel is enough to
    // break its match.
    const TextFailure cases[] = {
        { "not JSON", [] (EditedResources& f) { f.replace ("skin_manifest.json", "nope"); }, "manifest has no text styles or runs" },
        { "no runs", editManifest ([] (juce::var& r) { r["text"]["runs"].getArray()->clear(); }),
          "manifest has no text styles or runs" },
        { "unknown style", editRunAt ("Gestures", [] (juce::DynamicObject& o) { o.setProperty ("style", "ts99"); }),
          "run uses unknown style ts99" },
        { "font missing", [] (EditedResources& f) { f.remove ("Oswald-Bold.ttf"); f.remove ("ShareTechMono-Regular.ttf"); },
          "font missing: Oswald-Bold.ttf" },
        { "toggle label exactly one pixel off",
          editRunAt ("Standard MIDI", [] (juce::DynamicObject& o) { o.setProperty ("anchor_x", (double) o.getProperty ("anchor_x") + 1.0); }),
          "text run 'Standard MIDI' (tgl) matches no element label" },
        { "chicken caption elsewhere",
          editRunAt ("Depth", [] (juce::DynamicObject& o) { o.setProperty ("anchor_x", 900); }),
          "text run 'Depth' (cp2) matches no element label" },
        { "knob owner unknown", editRunAt ("Gestures", [] (juce::DynamicObject& o) { o.setProperty ("owner", "knob:nope"); }),
          "text run 'Gestures' has unknown owner knob:nope" },
        { "LCD owner unknown", editRunAt ("No alerts", [] (juce::DynamicObject& o) { o.setProperty ("owner", "lcd:"); }),
          "text run 'No alerts' has unknown owner lcd:" },
    };

    // Each case gets a fresh EditedResources, so the edits never add up across cases.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditedResources files;
        c.edit (files);
        ConsoleText text;
        juce::String error;
        // EXPECT rather than ASSERT, so one failing case does not hide the rest.
        EXPECT_FALSE (readConsoleText (text, skin(), files.loader(), error));
        EXPECT_EQ (error, c.expected);
    }
}

// The button's top is at 110. A line top of 85 (25 above) binds as its caption, while 84 (26
// above) and 110 (level with it) stay static labels.
TEST (ConsoleText, staticLabelBecomesButtonCaptionOnlyCloseAboveIt)
{
    // The diagnostics button's top is at 110.
    for (const auto& [lineTop, kind] : { std::pair { 84.0, RunKind::staticLabel }, std::pair { 85.0, RunKind::buttonCaption },
                                         std::pair { 110.0, RunKind::staticLabel } })
    {
        EditedResources files;
        // The structured binding is copied into an init-capture, because it cannot be captured
        // directly before C++20.
        files.editJson ("skin_manifest.json", [lineTop = lineTop] (juce::var& r)
        {
            for (auto& v : *r["text"]["runs"].getArray())
                if (v["text"] == "Diagnostics" && v["role"] == "l")
                    object (v).setProperty ("line_top", lineTop);
        });
        ConsoleText text;
        juce::String error;
        ASSERT_TRUE (readConsoleText (text, skin(), files.loader(), error)) << error;
        EXPECT_EQ (text.bindings[(size_t) indexOfRun (text, "Diagnostics", "l")].kind, kind) << lineTop;
    }
}

TEST (ConsoleText, cssColours)
{
    // Worked values: alpha 0.55 × 255 = 140.25 gives 0x8c, and 1.5 and -1 clamp to ff and 00. A
    // red of 256 keeps only its low byte, 00. "#abc" reads as hex abc with ff before it, so its
    // alpha byte is 00. Malformed input yields 0, the same value as transparent black.
    const struct { const char* text; juce::uint32 argb; } cases[] = {
        { "#f3c97a", 0xfff3c97au },
        { "  #F3C97A ", 0xfff3c97au },
        { "#abc", 0x000ffabcu },            // no short form: ff + three digits
        { "#ff00ff00zz", 0xff00ff00u },     // the last eight digits count
        { "rgb(0, 0, 0)", 0xff000000u },
        { "rgba(255, 240, 190, 0.55)", 0x8cfff0beu },
        { "rgba(255, 240, 190, 1.5)", 0xfffff0beu },
        { "rgba(255, 240, 190, -1)", 0x00fff0beu },
        { "rgba(0, 0, 0, 0.5)", 0x80000000u },  // 127.5 rounds to even
        { "rgb(256, 1, 2)", 0xff000102u },
        { "rgb( 12,34 ,56)", 0xff0c2238u },
        { "rgb(1, 2)", 0u },
        { "red", 0u },
        { "", 0u },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseCssColour (c.text), c.argb) << c.text;
}

TEST (ConsoleText, cssShadows)
{
    // A shadow is an rgb or rgba colour followed by dx, dy and blur in px, with runs of blanks and
    // tabs allowed between them. A colour alone, or with only one length, gives zero offsets and
    // zero blur. A hash colour, none, null or an empty string leave the shadow absent.
    const struct { const char* text; bool present; juce::uint32 colour; float dx, dy, blur; } cases[] = {
        { "rgb(25, 198, 198) 0px 0px 6px", true, 0xff19c6c6u, 0, 0, 6 },
        { "rgba(255, 240, 190, 0.55) 0px 1px 0px", true, 0x8cfff0beu, 0, 1, 0 },
        { "rgb(0, 0, 0)   0px\t1px  2px ", true, 0xff000000u, 0, 1, 2 },
        { "rgb(0, 0, 0)", true, 0xff000000u, 0, 0, 0 },
        { "rgb(0, 0, 0) 3px", true, 0xff000000u, 0, 0, 0 },
        { "rgb(0, 0, 0) -2px 3px", true, 0xff000000u, -2, 3, 0 },
        { "#000000 0px 1px 2px", false, 0, 0, 0, 0 },
        { "none", false, 0, 0, 0, 0 },
        { "null", false, 0, 0, 0, 0 },
        { "", false, 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto s = parseCssShadow (c.text);
        EXPECT_EQ (s.present, c.present);
        EXPECT_EQ (s.colour, c.colour);
        EXPECT_EQ (s.dx, c.dx);
        EXPECT_EQ (s.dy, c.dy);
        EXPECT_EQ (s.blur, c.blur);
    }
}

TEST (ConsoleText, advanceWidthGrowsWithTheText)
{
    juce::String error;
    const auto mono = loadEmbeddedFont ("ShareTechMono-Regular.ttf", error);
    ASSERT_NE (mono, nullptr) << error;
    const auto font = juce::Font (mono).withPointHeight (13.0f);

    // An empty string advances by exactly zero. Four Ms of the monospaced face advance within 0.01
    // of four single Ms.
    EXPECT_EQ (advanceWidth (font, ""), 0.0f);
    const float one = advanceWidth (font, "M");
    EXPECT_GT (one, 0.0f);
    EXPECT_NEAR (advanceWidth (font, "MMMM"), 4 * one, 0.01f) << "a monospaced face advances evenly";

    // A font that is not embedded returns null and sets the same "font missing:" message that
    // readConsoleText reports.
    EXPECT_EQ (loadEmbeddedFont ("Nope.ttf", error), nullptr);
    EXPECT_EQ (error, "font missing: Nope.ttf");
}

} // namespace
