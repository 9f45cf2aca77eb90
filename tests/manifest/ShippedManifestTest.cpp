/*
 * Checks the shipped UI manifest, as the processor loads it, against what instrument selection and
 * the console depend on. That covers defaults and touch sizes, instruments offering only known
 * players and modes, an instrument order without gaps or repeats, and the piano's styles. It also
 * covers the five expression lanes, unique control ids and fields, and the console's bound
 * controls with their fields, kinds and option orders. Requirements are checked against
 * heldCapabilities, so one no offered instrument meets fails. All tests read one cached manifest.
 */
#include "ShippedManifest.h"

#include <gtest/gtest.h>

#include <set>

using tw::test::optionIds;
using tw::test::shippedManifest;

namespace
{
    const tw::Manifest& manifest() { return shippedManifest().manifest; }

    // Capability names that at least one offered instrument holds.
    std::set<juce::String> heldCapabilities()
    {
        // A capability counts only when an offered instrument sets its flag true; instruments
        // without a capabilities map add nothing.
        std::set<juce::String> held;
        for (auto& instrument : manifest().instruments)
            if (instrument.offered && instrument.capabilities != nullptr)
                for (auto& [name, flag] : *instrument.capabilities)
                    if (flag)
                        held.insert (name);
        return held;
    }
}

TEST (ShippedManifest, LoadsThroughTheProcessorLoader)
{
    // An empty loadError means the loader succeeded; otherwise its text is printed.
    EXPECT_EQ (shippedManifest().loadError, juce::String()) << shippedManifest().loadError;
    EXPECT_FALSE (manifest().controls.isEmpty());
    EXPECT_FALSE (manifest().instruments.isEmpty());
}

TEST (ShippedManifest, HoldsTheSelectionDefaultsAndTouchMinimums)
{
    auto* synth = manifest().findInstrument ("synth_lead");
    ASSERT_NE (synth, nullptr);
    EXPECT_TRUE (synth->offered);
    EXPECT_EQ (synth->defaultPlayer, "fusion_lead");
    EXPECT_TRUE (optionIds (synth->players).contains ("fusion_lead"));
    EXPECT_TRUE (optionIds (synth->midiModes).contains ("standard"));
    EXPECT_TRUE (optionIds (manifest().styles).contains ("fusion_lead"));
    EXPECT_TRUE (optionIds (manifest().midiModes).contains ("standard"));
    // The default player of synth_lead must resolve to the style of the same id.
    EXPECT_EQ (manifest().resolveStyle ("synth_lead", "fusion_lead"), "fusion_lead");

    // Touch minimums are pinned to exact point sizes, so a change in the manifest must be made
    // here too.
    EXPECT_EQ (manifest().minPrimaryPt, 44);
    EXPECT_EQ (manifest().minTransportPt, 56);
    EXPECT_EQ (manifest().minSpacingPt, 8);
    EXPECT_EQ (manifest().minLabelPt, 13);

    EXPECT_TRUE (manifest().instrumentDefaultLabel.isNotEmpty());
    EXPECT_TRUE (manifest().legacySelectionText.isNotEmpty());
    EXPECT_TRUE (manifest().betaLabelSuffix.isNotEmpty());
}

// A player or mode missing from the global lists would make a restore of that very
// selection report it as unknown and replace it.
TEST (ShippedManifest, InstrumentsOnlyOfferWhatTheGlobalListsKnow)
{
    // The global style and mode ids that every instrument's players and modes are checked against.
    auto styles = optionIds (manifest().styles);
    auto modes = optionIds (manifest().midiModes);

    for (auto& instrument : manifest().instruments)
    {
        SCOPED_TRACE (instrument.id);
        auto players = optionIds (instrument.players);
        EXPECT_TRUE (instrument.label.isNotEmpty());
        EXPECT_TRUE (instrument.consequence.isNotEmpty());
        EXPECT_FALSE (players.isEmpty());
        // The default must be one of the instrument's own players, not merely a known style.
        EXPECT_TRUE (players.contains (instrument.defaultPlayer)) << instrument.defaultPlayer;
        EXPECT_FALSE (instrument.midiModes.isEmpty());

        for (auto& player : instrument.players)
        {
            EXPECT_TRUE (styles.contains (player.id)) << player.id;
            EXPECT_TRUE (player.label.isNotEmpty()) << player.id;
        }
        for (auto& mode : instrument.midiModes)
            EXPECT_TRUE (modes.contains (mode.id)) << mode.id;
        // The beta marks are read from each player's "value"; one without it marks nothing.
        for (auto& beta : instrument.betaPlayers)
            EXPECT_TRUE (players.contains (beta)) << "beta player '" << beta << "'";
    }
}

TEST (ShippedManifest, InstrumentOrderListsEveryOfferedInstrumentOnce)
{
    auto& order = manifest().instrumentOrder;
    for (int i = 0; i < order.size(); ++i)
    {
        auto* instrument = manifest().findInstrument (order[i]);
        ASSERT_NE (instrument, nullptr) << order[i];
        EXPECT_TRUE (instrument->offered) << order[i];
        // indexOf returns the first position, so any other index means the id also appears
        // earlier.
        EXPECT_EQ (order.indexOf (order[i]), i) << order[i] << " is listed twice";
    }
    // The reverse check: every offered instrument must be listed, while instruments not offered
    // may be left out.
    for (auto& instrument : manifest().instruments)
    {
        if (instrument.offered)
        {
            EXPECT_TRUE (order.contains (instrument.id)) << instrument.id;
        }
    }
}

TEST (ShippedManifest, PianoOffersNeutralAndTheEightExactPassStyles)
{
    auto* piano = manifest().findInstrument ("piano");
    ASSERT_NE (piano, nullptr);
    EXPECT_TRUE (piano->offered);
    // The exact pass only applies in standard MIDI.
    EXPECT_TRUE (optionIds (piano->midiModes).contains ("standard"));

    auto players = optionIds (piano->players);
    // Only presence is checked, so the piano may offer further players.
    for (auto* id : { "neutral", "piano_light_legato", "piano_light_natural", "piano_light_staccato",
                      "piano_legato", "piano_staccato", "piano_heavy_legato", "piano_heavy_natural",
                      "piano_heavy_staccato" })
        EXPECT_TRUE (players.contains (id)) << id;
}

TEST (ShippedManifest, HasTheFiveExpressionLanes)
{
    const juce::StringArray expected { "velocity", "cc11", "pressure", "pitch", "timbre" };
    auto held = heldCapabilities();

    // ASSERT stops the test on a count mismatch, so getReference below never reads past the end;
    // ids must then match in order.
    ASSERT_EQ (manifest().lanes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        auto& lane = manifest().lanes.getReference (i);
        EXPECT_EQ (lane.id, expected[i]);
        EXPECT_TRUE (lane.label.isNotEmpty()) << lane.id;
        // A lane with no requirement skips the capability check; otherwise some offered instrument
        // must hold it.
        if (lane.requires.isNotEmpty())
        {
            EXPECT_EQ (held.count (lane.requires), 1u) << lane.id << " requires " << lane.requires;
        }
    }
}

TEST (ShippedManifest, HoldsEveryControlTheConsoleBinds)
{
    // Presence by id only; fields and kinds of the switches are checked further down.
    for (auto* id : { "pitch_gestures", "bend_depth", "slides", "vibrato", "vibrato_rate", "expression",
                      "legato", "pressure_contour", "pressure_attack", "pressure_decay", "mpe_timbre",
                      "mpe_timbre_amount", "mpe_timbre_attack", "mpe_timbre_decay", "vibrato_onset",
                      "vibrato_min_ms", "fret_slides", "effect_slides", "effect_slide_amount",
                      "effect_slide_semitones", "fall_off", "fall_off_semitones", "velocity_variance",
                      "timing_jitter", "allow_grace_notes", "use_cc11" })
        EXPECT_NE (manifest().findControlById (id), nullptr) << id;
}

// Lookups take the first match, so a repeated id or field would hide a control.
TEST (ShippedManifest, ControlIdsAndFieldsAreUniqueAndRequirementsAttainable)
{
    // Ids and fields seen so far; each is tested before it is added, so the second occurrence of a
    // repeat fails.
    juce::StringArray ids, fields;
    auto held = heldCapabilities();

    for (auto& control : manifest().controls)
    {
        SCOPED_TRACE (control.id);
        EXPECT_TRUE (control.id.isNotEmpty());
        EXPECT_TRUE (control.field.isNotEmpty());
        EXPECT_TRUE (control.label.isNotEmpty());
        EXPECT_FALSE (ids.contains (control.id));
        EXPECT_FALSE (fields.contains (control.field));
        ids.add (control.id);
        fields.add (control.field);

        for (auto& capability : control.requires)
            EXPECT_EQ (held.count (capability), 1u) << "no offered instrument has " << capability;
        if (control.hasRange)
        {
            // Strictly less, so a range of a single value fails.
            EXPECT_LT (control.lo, control.hi);
        }
        // Each landmark must lie within lo to hi inclusive.
        for (auto& landmark : control.landmarks)
        {
            EXPECT_GE (landmark.value, control.lo) << landmark.label;
            EXPECT_LE (landmark.value, control.hi) << landmark.label;
        }
    }
}

// The console reads and writes these settings by fixed names and positions.
TEST (ShippedManifest, ConsoleSwitchesFindTheSettingsTheyUse)
{
    struct Case { const char* id; const char* field; const char* kind; };
    // A null kind leaves the control's kind unchecked.
    const Case cases[] {
        { "bend_depth", "bend_depth", "ratio_modes" },
        { "fret_slides", "fret_slides", "toggle" },
        { "effect_slides", "effect_slides", "toggle" },
        { "pressure_contour", "pressure_envelope", nullptr },
        { "mpe_timbre", "mpe_timbre", "toggle" },
        { "allow_grace_notes", "allow_grace_notes", "toggle" },
        { "use_cc11", "use_cc11", "toggle" },
    };
    for (auto& c : cases)
    {
        auto* control = manifest().findControlById (c.id);
        ASSERT_NE (control, nullptr) << c.id;
        EXPECT_EQ (control->field, c.field) << c.id;
        if (c.kind != nullptr)
        {
            EXPECT_EQ (control->kind, c.kind) << c.id;
        }
    }

    // Contour toggle: position 0 Modelled, 1 Custom; Attack and Decay need "custom".
    auto* contour = manifest().findControlById ("pressure_contour");
    // The domain order is the toggle position: index 0 must hold "modelled", index 1 "custom".
    ASSERT_EQ (contour->domain.size(), 2);
    EXPECT_EQ (contour->domain[0].value.toString(), "modelled");
    EXPECT_EQ (contour->domain[1].value.toString(), "custom");

    // Bend toggle: Instrument is the void mode, Shipped the text "shipped".
    auto* bend = manifest().findControlById ("bend_depth");
    ASSERT_EQ (bend->modes.size(), 2);
    EXPECT_TRUE (bend->modes[0].value.isVoid());
    EXPECT_EQ (bend->modes[1].value.toString(), "shipped");

    // Chicken heads step through these options in order: Bend/Even/Slide,
    // None/Subtle/Moderate/Strong, Low/Medium/High.
    const std::pair<const char*, int> chickens[] { { "slides", 3 }, { "vibrato", 4 }, { "expression", 3 } };
    for (auto& [id, positions] : chickens)
    {
        auto* control = manifest().findControlById (id);
        // Each knob needs exactly as many options as it has positions, with numeric values that
        // rise strictly from one position to the next.
        ASSERT_EQ (control->domain.size(), positions) << id;
        for (int i = 0; i < positions; ++i)
        {
            // Numeric options let the nearest position follow any value in between.
            EXPECT_TRUE (control->domain[i].value.isDouble()) << id << " option " << i;
            if (i > 0)
            {
                EXPECT_GT ((double) control->domain[i].value, (double) control->domain[i - 1].value) << id;
            }
        }
    }

    // These timbre controls must be flagged as MPE only.
    for (auto* id : { "mpe_timbre", "mpe_timbre_amount", "mpe_timbre_attack", "mpe_timbre_decay" })
        EXPECT_TRUE (manifest().findControlById (id)->mpeOnly) << id;
    // These vibrato controls must be flagged as owned by the style.
    for (auto* id : { "vibrato_onset", "vibrato_min_ms" })
        EXPECT_TRUE (manifest().findControlById (id)->styleOwned) << id;
}
