/*
 * Tests reading of the embedded default console state against the shared skin. It checks that the
 * built-in state parses with the expected counts and sample values, and that each reset arrow maps
 * to an owning control. It also checks that malformed input fails with an error naming the list,
 * index and field. EditedResources hands an edited copy of the resources to the loader-taking
 * overload of readDefaultState, so each failure case changes one JSON file. The helpers
 * overlayLampNumber, findResetOwner and requireField are also tested directly, and every read sets
 * model.skin first because list lengths are checked against the skin.
 */
#include "console/resources/ConsoleDefaultState.h"

#include "ConsoleFixtures.h"

#include <gtest/gtest.h>

using namespace tw::console;
using tw::console::testing::EditedResources;
using tw::console::testing::object;

namespace
{

// Tests that need a different skin copy this one rather than editing it, so the shared fixture
// stays unchanged between tests.
const ConsoleSkin& skin() { return tw::console::testing::sharedSkin(); }

// Has no guard, so key must name an array and index must be in range; it is used only on lists the
// embedded state is known to hold.
juce::var element (const juce::var& root, const char* key, int index) { return (*root[key].getArray())[index]; }

TEST (ConsoleDefaultState, embeddedStateReads)
{
    ConsoleModel model;
    model.skin = &skin();
    juce::String error;
    // The overload without a loader reads the embedded resource; streaming error makes a failed
    // read show its cause.
    ASSERT_TRUE (readDefaultState (model, error)) << error;

    const auto& s = model.defaultState;
    EXPECT_EQ (s.stateName, "default");
    EXPECT_EQ (s.description, "Synth Lead / Expressive / Standard MIDI, nothing imported");
    EXPECT_EQ (s.knobs.size(), 18);
    EXPECT_EQ (s.selectors.size(), 2);
    EXPECT_EQ (s.toggles.size(), 10);
    EXPECT_EQ (s.chickens.size(), 4);
    EXPECT_EQ (s.buttons.size(), 12);
    EXPECT_EQ (s.lcds.size(), 8);
    EXPECT_EQ (s.lamps.size(), 3);
    EXPECT_EQ (s.overlays.size(), 4);
    EXPECT_EQ (s.resets.size(), 27);
    EXPECT_EQ (s.logScroll, 0);

    // One or two fields per control kind are spot-checked, enough to catch entries read in the
    // wrong order or into the wrong field.
    EXPECT_FLOAT_EQ (s.knobs[4].angle, -61.3636f);
    EXPECT_FALSE (s.knobs[1].pointerVisible);
    EXPECT_EQ (s.knobs[1].value, "Instrument default");
    // Built from UTF-8 bytes so the comparison does not depend on the source file's encoding.
    EXPECT_EQ (s.knobs[9].value, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92" "2.00 st")));
    EXPECT_TRUE (s.knobs[6].dead);
    EXPECT_EQ (s.knobs[0].circle, juce::Rectangle<float> (381, 220, 48, 48));
    EXPECT_EQ (s.toggles[2].pos, 1);
    EXPECT_TRUE (s.toggles[2].dead);
    EXPECT_EQ (s.chickens[2].pos, 3);
    EXPECT_FLOAT_EQ (s.chickens[0].rect.getWidth(), 57.59f);
    EXPECT_EQ (s.buttons[9].cls, "b big dead");
    EXPECT_FALSE (s.buttons[0].pressed);
    EXPECT_FALSE (s.buttons[0].hidden);
    // Only the LCD text's first line is compared.
    EXPECT_EQ (s.lcds[7].text.upToFirstOccurrenceOf ("\n", false, false),
               "43 source | 43 performed | 1086 events | 1837.97 ms");
    EXPECT_EQ (s.lamps[2].cls, "lamp am");
    EXPECT_FLOAT_EQ (s.lamps[2].opacity, 0.3f);
    EXPECT_EQ (s.overlays[3].lamp, 4);
}

TEST (ConsoleDefaultState, everyResetArrowFindsItsOwner)
{
    ConsoleModel model;
    model.skin = &skin();
    juce::String error;
    ASSERT_TRUE (readDefaultState (model, error)) << error;

    // Owners are listed in the order of the state's resets array, 27 names for its 27 arrows.
    const char* expected[] = {
        "knob gest", "chicken slides", "knob amt", "chicken vib", "knob vrate", "chicken expr", "knob legato",
        "knob vonset", "knob vmin", "toggle fret", "toggle effect", "knob eamt", "knob edist", "knob fall",
        "knob fdist", "toggle contour", "knob p_att", "knob p_dec", "toggle timbre", "knob t_amt", "knob t_att",
        "knob t_dec", "knob t_mod", "knob vvar", "knob jit", "toggle grace", "toggle cc11",
    };
    // Checked first so the loop below cannot index past expected.
    ASSERT_EQ (model.resetOwners.size(), (int) std::size (expected));

    for (int i = 0; i < model.resetOwners.size(); ++i)
    {
        const auto owner = model.resetOwners[i];
        const auto& s = *model.skin;
        // Labels are built from the skin's own ids; any other kind becomes "other", which matches
        // no expected name.
        const auto name = owner.kind == ControlKind::knob     ? "knob " + s.knobs[owner.index].id
                        : owner.kind == ControlKind::toggle   ? "toggle " + s.toggles[owner.index].id
                        : owner.kind == ControlKind::chicken  ? "chicken " + s.chickens[owner.index].id
                                                              : juce::String ("other");
        EXPECT_EQ (name, expected[i]) << "reset " << i;
    }
}

// One malformed-state case: a name for the trace, an edit to the parsed default.json root, and the
// exact error text expected.
struct StateFailure
{
    const char* name;
    std::function<void (juce::var& root)> edit;
    const char* expected;
};

TEST (ConsoleDefaultState, failuresNameTheirCause)
{
    // Nested objects get a dotted path such as knobs[3].circle, and root fields get "root". The
    // 1.0 and 1 cases show that integers and booleans are type-checked, not coerced. The last case
    // gives x = 431, which findResetOwner resolves to chicken 1 (see below). That chicken already
    // owns arrow 1, so the error is about ownership and has no prefix.
    const StateFailure cases[] = {
        { "knob without value2", [] (juce::var& r) { object (element (r, "knobs", 0)).removeProperty ("value2"); },
          "embedded default state: knobs[0]: 'value2' missing or not a string" },
        { "toggle pos 1.0", [] (juce::var& r) { object (element (r, "toggles", 2)).setProperty ("pos", 1.0); },
          "embedded default state: toggles[2]: 'pos' missing or not an integer" },
        { "lamp glow 1", [] (juce::var& r) { object (element (r, "lamps", 0)).setProperty ("glow", 1); },
          "embedded default state: lamps[0]: 'glow' missing or not a boolean" },
        { "circle without h", [] (juce::var& r) { object (element (r, "knobs", 3)["circle"]).removeProperty ("h"); },
          "embedded default state: knobs[3].circle: 'h' missing or not a number" },
        { "button rect not an object", [] (juce::var& r) { object (element (r, "buttons", 1)).setProperty ("rect", "wide"); },
          "embedded default state: buttons[1]: 'rect' missing or not an object" },
        { "knobs missing", [] (juce::var& r) { object (r).removeProperty ("knobs"); },
          "embedded default state: 'knobs' missing or not an array" },
        { "state name missing", [] (juce::var& r) { object (r).removeProperty ("_state"); },
          "embedded default state: root: '_state' missing or not a string" },
        { "overlay src with @2x", [] (juce::var& r) { object (element (r, "overlays", 1)).setProperty ("src", "lamp3_off_2@2x.png"); },
          "embedded default state: overlays[1]: unrecognised overlay src 'lamp3_off_2@2x.png'" },
        { "four lamps", [] (juce::var& r) { r["lamps"].getArray()->add (element (r, "lamps", 0)); },
          "embedded default state: expected 3 lamps and 4 overlays, found 4 lamps and 4 overlays" },
        { "three overlays", [] (juce::var& r) { r["overlays"].getArray()->remove (3); },
          "embedded default state: expected 3 lamps and 4 overlays, found 3 lamps and 3 overlays" },
        // The painter indexes these lists by skin index: a short list must not read.
        { "one knob short", [] (juce::var& r) { r["knobs"].getArray()->remove (17); },
          "embedded default state: 17 knobs where the skin has 18" },
        { "one LCD too many", [] (juce::var& r) { r["lcds"].getArray()->add (element (r, "lcds", 0)); },
          "embedded default state: 9 lcds where the skin has 8" },
        { "arrow moved off its knob onto a chicken that has one",
          [] (juce::var& r) { object (element (r, "resets", 0)["rect"]).setProperty ("x", 431); },
          "two reset arrows share one owner" },
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the case name, since all cases share one loop.
        SCOPED_TRACE (c.name);
        // A fresh copy per case keeps edits from piling up across cases.
        EditedResources files;
        files.editJson ("default.json", c.edit);
        ConsoleModel model;
        model.skin = &skin();
        juce::String error;
        EXPECT_FALSE (readDefaultState (model, files.loader(), error));
        EXPECT_EQ (error, c.expected);
    }
}

TEST (ConsoleDefaultState, unparseableFileKeepsTheParserText)
{
    // The truncated text makes the parser fail with a reason. "[1, 2]" is valid JSON but not an
    // object, so only the fixed message remains.
    const struct { const char* text; bool parserSaysWhy; } cases[] = { { "{ \"knobs\": ", true }, { "[1, 2]", false } };

    for (const auto& c : cases)
    {
        EditedResources files;
        files.replace ("default.json", c.text);
        ConsoleModel model;
        model.skin = &skin();
        juce::String error;
        EXPECT_FALSE (readDefaultState (model, files.loader(), error));
        EXPECT_TRUE (error.startsWith ("embedded default state: state JSON does not parse: ")) << error;
        // 51 is the length of the prefix checked above, so anything longer means parser text was
        // appended.
        EXPECT_EQ (error.length() > 51, c.parserSaysWhy) << error;
    }
}

TEST (ConsoleDefaultState, absentDescriptionIsEmptyAndResetsMayBeNone)
{
    EditedResources files;
    files.editJson ("default.json", [] (juce::var& r)
    {
        object (r).removeProperty ("_description");
        // Clearing the resets must still read, because zero arrows need zero owners.
        r["resets"].getArray()->clear();
    });
    ConsoleModel model;
    model.skin = &skin();
    // A pre-seeded owner shows that reading replaces resetOwners rather than appending to it.
    model.resetOwners.add ({ ControlKind::button, 3 });
    juce::String error;
    ASSERT_TRUE (readDefaultState (model, files.loader(), error)) << error;
    EXPECT_TRUE (model.defaultState.description.isEmpty());
    EXPECT_TRUE (model.resetOwners.isEmpty());
}

TEST (ConsoleDefaultState, arrowWithoutAnyCandidateChickenHasNoOwner)
{
    // Every chicken head named "tempo": none may own an arrow, and the counts still match.
    auto tempoOnly = skin();
    for (auto& chicken : tempoOnly.chickens)
        chicken.id = "tempo";

    ConsoleModel model;
    model.skin = &tempoOnly;
    juce::String error;
    // With no chicken eligible, an arrow near one finds no owner and the read fails.
    EXPECT_FALSE (readDefaultState (model, error));
    EXPECT_EQ (error, "a reset arrow in the default state has no owner");
    // A failed owner match leaves the parsed state in place.
    EXPECT_EQ (model.defaultState.resets.size(), 27) << "the state read is kept";

    // Against the unchanged skin the same point resolves to chicken 1, so the renamed ids alone
    // caused the failure.
    const auto nearest = findResetOwner (skin(), 431, 217);
    ASSERT_TRUE (nearest.has_value());
    EXPECT_EQ (*nearest, (ControlKey { ControlKind::chicken, 1 }));
}

TEST (ConsoleDefaultState, overlayLampNumbers)
{
    // As the cases show, the number is the digits just before ".png" after any prefix. No digits,
    // a non-digit, an "@2x" suffix or a value past int range gives no number.
    const struct { const char* src; int lamp; } cases[] = {
        { "./assets/lamp3_off_1.png", 1 },
        { "./assets/lamp3_off_2.png", 2 },
        { "lamp3_off_12.png", 12 },
        { "lamp3_off_1.lamp3_off_3.png", 3 },
        { "7.png", 7 },
        { "lamp3_off_.png", -1 },
        { "lamp3_off_a.png", -1 },
        { "lamp3_off_1@2x.png", -1 },
        { "lamp3_off_99999999999.png", -1 },
        { "", -1 },
    };

    for (const auto& c : cases)
    {
        // value_or(-1) lets "no number" be compared as -1.
        const auto lamp = overlayLampNumber (c.src);
        EXPECT_EQ (lamp.value_or (-1), c.lamp) << c.src;
    }
}

TEST (ConsoleDefaultState, fieldReadersCheckTypes)
{
    // "d" is an integral value written as 2.0, and "big" is beyond int range; both must fail the
    // integer reader.
    const auto v = juce::JSON::parse (R"({ "s": "x", "n": 1.5, "i": 2, "d": 2.0, "b": true, "a": [], "big": 99999999999 })");
    juce::String error, s;
    float f = 0;
    int i = 0;
    bool b = false;
    juce::Array<juce::var> a;

    EXPECT_TRUE (requireField (v, "s", s, error, "c"));
    EXPECT_TRUE (requireField (v, "n", f, error, "c"));
    // An integer field may be read into a float, but a boolean may not, as the later check on "b"
    // shows.
    EXPECT_TRUE (requireField (v, "i", f, error, "c"));
    EXPECT_TRUE (requireField (v, "i", i, error, "c"));
    EXPECT_TRUE (requireField (v, "b", b, error, "c"));
    // The array reader takes no context argument.
    EXPECT_TRUE (requireField (v, "a", a, error));
    // Successful reads leave error untouched.
    EXPECT_TRUE (error.isEmpty());

    EXPECT_FALSE (requireField (v, "d", i, error, "c"));
    EXPECT_FALSE (requireField (v, "big", i, error, "c"));
    EXPECT_FALSE (requireField (v, "b", f, error, "c"));
    EXPECT_FALSE (requireField (v, "n", s, error, "c"));
    // The context string "c" becomes the prefix, and later failures do not overwrite the first
    // message.
    EXPECT_EQ (error, "c: 'd' missing or not an integer") << "only the first failure is kept";
}

} // namespace
