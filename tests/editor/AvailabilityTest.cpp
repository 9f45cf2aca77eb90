/*
 * Checks the availability rules against a small test manifest: whether a control can be used for a
 * selection and what reason text shows when it cannot, when a pitch or MPE control keeps its
 * editor visible, which state and reason each expression lane gets, which group notes appear, and
 * how instrument capabilities are looked up. Most tests read one shared manifest that is parsed
 * once. Only the three-instrument test works on its own copy, because it changes which instruments
 * are offered and must not alter the shared one.
 */
#include "editor/column/Availability.h"

#include "EditorFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Parsed on the first call and kept for the rest of the run, so every test that reads it sees the
// same unmodified manifest.
const tw::Manifest& small()
{
    static const auto manifest = tw::test::manifestFrom (tw::test::smallManifestJson());
    return manifest;
}

const tw::ControlSpec& control (const juce::String& id)
{
    // The lookup result is dereferenced without a check, so every id passed here must exist in the
    // small manifest.
    return *small().findControlById (id);
}
} // namespace

TEST (Availability, ControlReasonsFollowModeAndCapabilities)
{
    using tw::test::selectionOf;
    struct Case
    {
        const char* control;
        tw::Selection selection;
        bool available;
        const char* reason;
    };
    // Reasons are compared exactly, including the empty reason of an available control. Most
    // instruments appear by label, such as Plain or Both, but ghost appears as its bare id.
    const Case cases[] = {
        { "expression", selectionOf ("plain"), true, "" },
        { "bend_depth", selectionOf ("both"), true, "" },
        // Two offered instruments bend, named in the manifest's order; the one not offered does not count.
        { "bend_depth", selectionOf ("plain"), false, "Available for Bender and Both" }, // manifest order: ids sorted
        { "vibrato", selectionOf ("bender"), false, "Available for Both" },
        // Nobody offered has timbre.
        { "shine", selectionOf ("both"), false, "Not used by Both" },
        { "shine", selectionOf ("ghost"), false, "Not used by ghost" },
        { "mpe_timbre_amount", selectionOf ("both"), false, "Available in MPE mode" },
        { "mpe_timbre_amount", selectionOf ("both", "warm", "mpe"), true, "" },
    };

    for (auto& c : cases)
    {
        // The control spec always comes from the shared manifest. The selection carries the
        // instrument, and in the last case also a style and the mpe MIDI mode.
        auto result = tw::controlAvailability (small(), c.selection, control (c.control));
        // Streaming the control and the instrument into the message identifies which row of the
        // table failed.
        EXPECT_EQ (result.available, c.available) << c.control << " / " << c.selection.instrument;
        EXPECT_EQ (result.reason, juce::String (c.reason)) << c.control << " / " << c.selection.instrument;
    }
}

TEST (Availability, ThreeOfferingInstrumentsNameTheSelectedOne)
{
    // This is a separate copy rather than the shared static manifest, because the loop below marks
    // the hidden instrument as offered.
    auto manifest = tw::test::manifestFrom (tw::test::smallManifestJson());
    for (auto& instrument : manifest.instruments)
        if (instrument.id == "hidden")
            instrument.offered = true;

    // When two offered instruments bend, the reason lists them, as in the first test. Once three
    // do, the reason names only the selected instrument instead.
    auto result = tw::controlAvailability (manifest, tw::test::selectionOf ("plain"), control ("bend_depth"));
    EXPECT_EQ (result.reason, "Not used by Plain");
}

TEST (Availability, KeepVisibleRule)
{
    const auto& pitchControl = control ("bend_depth");
    const auto& mpeControl = control ("mpe_timbre_amount");
    const auto& other = control ("expression");

    // A pitch control stays visible only when the third argument is true, in either mode. The MPE
    // control stays visible only in standard mode, and expression never stays visible.
    EXPECT_TRUE (tw::keepsEditorVisible (pitchControl, "standard", true));
    EXPECT_TRUE (tw::keepsEditorVisible (pitchControl, "mpe", true));
    EXPECT_FALSE (tw::keepsEditorVisible (pitchControl, "standard", false));
    EXPECT_TRUE (tw::keepsEditorVisible (mpeControl, "standard", false));
    EXPECT_FALSE (tw::keepsEditorVisible (mpeControl, "mpe", false));
    EXPECT_FALSE (tw::keepsEditorVisible (other, "standard", true));
}

TEST (Availability, LaneStates)
{
    using tw::test::selectionOf;
    // Only velocity and pitch have points. Pressure and unknown, which are absent here, come out
    // as state 2 with "No events generated". Timbre is also absent, yet it still gets state 1 with
    // a mode or instrument reason.
    const juce::StringArray withPoints { "velocity", "pitch" };
    struct Case
    {
        const char* lane;
        tw::Selection selection;
        int state;
        const char* reason;
    };
    // State 0 means available, and it carries an empty reason.
    const Case cases[] = {
        { "velocity", selectionOf ("plain"), 0, "" },
        { "pitch", selectionOf ("both"), 0, "" },
        { "pitch", selectionOf ("plain"), 1, "Not generated for Plain" },
        { "pitch", selectionOf ("ghost"), 1, "Not generated for ghost" },
        { "pressure", selectionOf ("both"), 2, "No events generated" },
        { "timbre", selectionOf ("both"), 1, "Available in MPE mode" },
        { "timbre", selectionOf ("both", "warm", "mpe"), 1, "Not generated for Both" },
        { "unknown", selectionOf ("both"), 2, "No events generated" },
    };
    for (auto& c : cases)
    {
        auto result = tw::laneAvailability (small(), c.selection, c.lane, withPoints);
        EXPECT_EQ (result.state, c.state) << c.lane << " / " << c.selection.instrument;
        EXPECT_EQ (result.reason, juce::String (c.reason)) << c.lane << " / " << c.selection.instrument;
    }
}

TEST (Availability, GroupNotes)
{
    using tw::test::selectionOf;
    const auto& controls = small().controls;

    // Bender bends, so it gets no note. Plain and ghost each get a sentence naming them, and ghost
    // is again named by its id.
    EXPECT_EQ (tw::noBendOrVibratoNote (small(), selectionOf ("bender")), "");
    EXPECT_EQ (tw::noBendOrVibratoNote (small(), selectionOf ("plain")), "Plain does not generate pitch bends or vibrato.");
    EXPECT_EQ (tw::noBendOrVibratoNote (small(), selectionOf ("ghost")), "ghost does not generate pitch bends or vibrato.");

    // This note depends only on the selection's MIDI mode. It is empty in mpe mode and otherwise
    // says where to switch.
    EXPECT_EQ (tw::mpeShapeNote (selectionOf ("both", "warm", "mpe")), "");
    EXPECT_EQ (tw::mpeShapeNote (selectionOf ("both")), "Available in MPE mode. Switch MIDI Mode on Perform.");

    // Plain gets a note about vibrato alone from the pitch group, unlike the bend-and-vibrato note
    // above.
    EXPECT_EQ (tw::pitchGroupNote (small(), selectionOf ("plain"), controls), "Plain does not generate vibrato.");
    auto both = selectionOf ("both");
    EXPECT_EQ (tw::pitchGroupNote (small(), both, controls), "");
    // An override on vibrato_onset turns the empty note into one that names that control's label
    // and a player.
    both.overrides.set ("vibrato_onset", 120.0);
    EXPECT_EQ (tw::pitchGroupNote (small(), both, controls),
               "Vibrato Onset is set by the Warm Player player. Reset returns it to the Style default.");
}

TEST (Availability, CapabilityNeedsAKnownInstrumentAndATrueFlag)
{
    const auto& instruments = small().instruments;
    // The result is true only for a flag that is set on a listed instrument. A false flag or an
    // absent capability gives false, and an empty instrument list gives false for any id.
    EXPECT_TRUE (tw::instrumentCapability (instruments, "both", "vibrato"));
    EXPECT_FALSE (tw::instrumentCapability (instruments, "bender", "vibrato"));
    EXPECT_FALSE (tw::instrumentCapability (instruments, "bender", "pressure"));
    EXPECT_FALSE (tw::instrumentCapability (instruments, "ghost", "bend"));
    EXPECT_FALSE (tw::instrumentCapability ({}, "both", "bend"));
}
