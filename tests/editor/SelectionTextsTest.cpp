/*
 * Tests the helpers that turn a parsed manifest and a selection into selector texts. These cover
 * which instruments are offered and in what order, option labels with the beta suffix, and the
 * summary and description lines. They also cover MIDI mode fallback, effective defaults keyed by
 * style and instrument, option and mode lookups by value, and the lane list. The fixture parses
 * one inline JSON manifest in SetUp, and some tests trim that manifest before calling the helper
 * again.
 */
#include "editor/column/SelectionTexts.h"

#include <gtest/gtest.h>

namespace
{
// The manifest is built to hit edge cases. The order list holds an unknown id, an unoffered
// instrument and a repeated one. Bass has no players and is all-beta, hidden is unoffered with an
// empty player label, and the walking|bass effective entry is a number rather than an object.
const char* manifestJson = R"json({
  "betaLabelSuffix": " (beta)",
  "legacySelectionText": "Pick a style.",
  "instrumentOrder": ["bass", "lead", "ghost", "hidden", "bass"],
  "styles": [ {"id": "fusion", "label": "Fusion"}, {"id": "walking", "label": "Walking"} ],
  "midiModes": [ {"id": "standard", "label": "Standard MIDI"}, {"id": "mpe", "label": "MPE"} ],
  "instruments": {
    "lead": { "label": "Lead", "capabilities": {"bend": true},
              "players": [ {"id": "fusion", "value": "fusion", "label": "Fusion Lead"},
                           {"id": "glide", "value": "glide", "label": "Glide Lead", "availability": "beta"} ],
              "midiModes": [ {"id": "standard", "label": "Standard MIDI"}, {"id": "mpe", "label": "MPE"} ] },
    "bass": { "label": "Bass", "allBeta": true, "midiModes": [ {"id": "standard", "label": "Standard MIDI"} ] },
    "hidden": { "label": "Hidden", "offered": false, "allBeta": true,
                "players": [ {"id": "fusion", "value": "fusion", "label": "", "availability": "beta"} ] }
  },
  "controls": [ {"id": "bend_depth", "field": "bend_depth", "label": "Bend Depth", "kind": "ratio", "lo": 0, "hi": 1} ],
  "lanes": [],
  "effective": { "fusion|lead": { "bend_depth": 0.25, "slides": "auto" }, "walking|bass": 3 },
  "pairingDescription": { "fusion|lead": "Fast runs with wide bends." }
})json";

struct SelectionTexts : ::testing::Test
{
    tw::Manifest manifest;

    void SetUp() override
    {
        juce::String error;
        // A parse failure stops each test here and shows the reader's error text.
        ASSERT_TRUE (tw::readManifest (manifest, juce::JSON::parse (manifestJson), error)) << error;
    }

    tw::Selection selection (const char* instrument, const char* style)
    {
        tw::Selection s;
        s.instrument = instrument;
        s.style = style;
        return s;
    }
};
} // namespace

TEST_F (SelectionTexts, OfferedInstrumentsFollowTheOrderList)
{
    juce::StringArray ids;
    for (auto* instrument : tw::offeredInstruments (manifest))
        ids.add (instrument->id);
    // The repeated bass shows up twice, so the order list is followed as written and duplicates
    // are not removed.
    EXPECT_EQ (ids, juce::StringArray ({ "bass", "lead", "bass" })); // unknown and unoffered ids give nothing

    manifest.instrumentOrder.clear();
    ids.clear();
    for (auto* instrument : tw::offeredInstruments (manifest))
        ids.add (instrument->id);
    // With no order list, each offered instrument is returned once, and the unoffered one is still
    // left out.
    EXPECT_EQ (ids.size(), 2);
    EXPECT_FALSE (ids.contains ("hidden"));
}

TEST_F (SelectionTexts, LabelsCarryTheBetaSuffixOnlyForOfferedInstruments)
{
    EXPECT_EQ (tw::instrumentOptionLabel (manifest, "lead"), "Lead");
    // All-beta bass gets the suffix. Hidden is all-beta too but unoffered, so it gets none. An
    // unknown id is returned as its own label.
    EXPECT_EQ (tw::instrumentOptionLabel (manifest, "bass"), "Bass (beta)");
    EXPECT_EQ (tw::instrumentOptionLabel (manifest, "hidden"), "Hidden");
    EXPECT_EQ (tw::instrumentOptionLabel (manifest, "kazoo"), "kazoo");

    // A player's label is used, and it carries the suffix when its availability is beta.
    EXPECT_EQ (tw::styleOptionLabel (manifest, "lead", "glide"), "Glide Lead (beta)");
    EXPECT_EQ (tw::styleOptionLabel (manifest, "lead", "fusion"), "Fusion Lead");
    EXPECT_EQ (tw::styleOptionLabel (manifest, "bass", "walking"), "Walking"); // all-beta marks the instrument, not its styles
    // The empty player label falls back to the style's label. No suffix appears because the
    // instrument is not offered.
    EXPECT_EQ (tw::styleOptionLabel (manifest, "hidden", "fusion"), "Fusion");
}

TEST_F (SelectionTexts, SummaryAndDescription)
{
    const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    // The summary is the style label, a separator, then the instrument label. For the beta glide
    // player the suffix moves onto the instrument side, and an unknown instrument shows its id.
    EXPECT_EQ (tw::selectionSummaryText (manifest, selection ("lead", "fusion")), "Fusion Lead" + dot + "Lead");
    EXPECT_EQ (tw::selectionSummaryText (manifest, selection ("lead", "glide")), "Glide Lead" + dot + "Lead (beta)");
    EXPECT_EQ (tw::selectionSummaryText (manifest, selection ("bass", "walking")), "Walking" + dot + "Bass (beta)");
    EXPECT_EQ (tw::selectionSummaryText (manifest, selection ("kazoo", "fusion")), "Fusion" + dot + "kazoo");
    EXPECT_EQ (tw::selectionSummaryText (manifest, selection ("hidden", "fusion")), "Fusion" + dot + "Hidden");

    // The description is looked up by the style|instrument key. It falls back to the legacy text
    // when the pair has none, and it is empty when both are missing.
    EXPECT_EQ (tw::styleDescriptionText (manifest, selection ("lead", "fusion")), "Fast runs with wide bends.");
    EXPECT_EQ (tw::styleDescriptionText (manifest, selection ("bass", "walking")), "Pick a style.");
    manifest.legacySelectionText = {};
    manifest.pairingDescription = juce::var();
    EXPECT_EQ (tw::styleDescriptionText (manifest, selection ("lead", "fusion")), "");
}

TEST_F (SelectionTexts, MidiModeIsKeptWhenOfferedElseTheFirst)
{
    EXPECT_EQ (tw::resolveMidiMode (manifest, "lead", "mpe"), "mpe");
    // An instrument's own list wins: bass offers only standard, so mpe falls to its first entry.
    // An unknown instrument uses the global list, and an empty global list leaves the request
    // unchanged.
    EXPECT_EQ (tw::resolveMidiMode (manifest, "bass", "mpe"), "standard");
    EXPECT_EQ (tw::resolveMidiMode (manifest, "kazoo", "mpe"), "mpe");       // the global list
    EXPECT_EQ (tw::resolveMidiMode (manifest, "kazoo", "poly"), "standard");
    manifest.midiModes.clear();
    EXPECT_EQ (tw::resolveMidiMode (manifest, "kazoo", "poly"), "poly");    // no list: unchanged
}

TEST_F (SelectionTexts, EffectiveDefaultsAreVoidAtAnyMissingStep)
{
    EXPECT_EQ ((double) tw::effectiveDefault (manifest, "fusion", "lead", "bend_depth"), 0.25);
    EXPECT_EQ (tw::effectiveDefault (manifest, "fusion", "lead", "slides").toString(), "auto");
    // The lookup goes by style|instrument key, then by field. A missing field, a non-object entry
    // or a missing pair each yields void.
    EXPECT_TRUE (tw::effectiveDefault (manifest, "fusion", "lead", "vibrato").isVoid());
    EXPECT_TRUE (tw::effectiveDefault (manifest, "walking", "bass", "bend_depth").isVoid()); // a number, not an object
    EXPECT_TRUE (tw::effectiveDefault (manifest, "glide", "lead", "bend_depth").isVoid());
}

TEST (OptionLookups, ValuesSelectOptionsByNumberOrText)
{
    const juce::Array<tw::DomainEntry> numbers { tw::DomainEntry { "quarter", "1/4", 0.25 }, tw::DomainEntry { "half", "1/2", 0.5 } };
    const juce::Array<tw::DomainEntry> texts { tw::DomainEntry { "a", "Auto", "auto" }, tw::DomainEntry { "o", "Off", "off" }, tw::DomainEntry { "b", "On", true } };
    struct Case { const juce::Array<tw::DomainEntry>* options; juce::var value; const char* expected; };
    // Number options match within a tolerance, so 0.5000000001 finds half, while integer 0 finds
    // no option. A text against a number option compares as text, and text matching is
    // case-sensitive. Booleans match booleans, and void matches nothing.
    const Case cases[] = {
        { &numbers, 0, "" },
        { &numbers, 0.5000000001, "half" },
        { &numbers, 0.25, "quarter" },
        { &numbers, juce::var ((juce::int64) 0), "" },
        { &numbers, "0.5", "half" }, // a text against a double option compares texts
        { &texts, "auto", "a" },
        { &texts, "Auto", "" },
        { &texts, true, "b" },
        { &texts, juce::var(), "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (tw::optionIdForValue (*c.options, c.value), c.expected) << c.value.toString();
    // The pointer-and-count overload returns an empty id for a null list with zero count.
    EXPECT_EQ (tw::optionIdForValue (nullptr, 0, 0.5), "");
}

TEST (OptionLookups, RatioModesMatchVoidOnlyToVoid)
{
    const juce::Array<tw::DomainEntry> modes { tw::DomainEntry { "free", "Free", {} }, tw::DomainEntry { "double", "2x", "2" }, tw::DomainEntry { "third", "3x", 3 } };
    // Void matches only the entry whose value is void. Numbers and texts match across types, so 2
    // finds "2" and "3" finds 3. An empty text does not count as void.
    EXPECT_EQ (tw::modeIdForValue (modes, {}), "free");
    EXPECT_EQ (tw::modeIdForValue (modes, 2), "double");
    EXPECT_EQ (tw::modeIdForValue (modes, "3"), "third");
    EXPECT_EQ (tw::modeIdForValue (modes, 1.5), "");
    EXPECT_EQ (tw::modeIdForValue (modes, ""), "");
}

TEST (LanesWithPoints, FollowsLaneOrderNotArrival)
{
    tw::ExpressionLanes lanes;
    EXPECT_TRUE (tw::lanesWithPoints (lanes).isEmpty());
    lanes.pitch.push_back ({ 0.0, 0.1, 0 });
    lanes.velocity.push_back ({ 0.0, 0.5, 0 });
    // The result lists only lanes that hold points. It follows a fixed lane order, not the order
    // in which points were added, so velocity comes before pitch here.
    EXPECT_EQ (tw::lanesWithPoints (lanes), juce::StringArray ({ "velocity", "pitch" }));
    lanes.cc11.push_back ({});
    lanes.pressure.push_back ({});
    lanes.timbre.push_back ({});
    EXPECT_EQ (tw::lanesWithPoints (lanes), juce::StringArray ({ "velocity", "cc11", "pressure", "pitch", "timbre" }));
}
