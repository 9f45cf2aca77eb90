#include "ShippedManifest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // The console's knobs: bound control, display scale (displayed value = manifest value x scale)
    // and the knob's range. The skin keeps its numbers in single precision.
    struct Knob
    {
        const char* knob;
        const char* control;
        double displayScale;
        float min, max;
    };

    const Knob consoleKnobs[] {
        { "gest",   "pitch_gestures",         100.0, 0.0f,   100.0f },
        { "amt",    "bend_depth",               1.0, 0.05f,  1.0f },
        { "vrate",  "vibrato_rate",             1.0, 0.5f,   2.0f },
        { "legato", "legato",                 100.0, 0.0f,   100.0f },
        { "vonset", "vibrato_onset",            1.0, 0.25f,  3.0f },
        { "vmin",   "vibrato_min_ms",           1.0, 0.0f,   4000.0f },
        { "eamt",   "effect_slide_amount",    100.0, 0.0f,   100.0f },
        { "edist",  "effect_slide_semitones",   1.0, 0.0f,   12.0f },
        { "fall",   "fall_off",               100.0, 0.0f,   100.0f },
        { "fdist",  "fall_off_semitones",       1.0, -12.0f, 12.0f },
        { "p_att",  "pressure_attack",          1.0, 50.0f,  4000.0f },
        { "p_dec",  "pressure_decay",           1.0, 50.0f,  4000.0f },
        { "t_amt",  "mpe_timbre_amount",        1.0, -1.0f,  1.0f },
        { "t_att",  "mpe_timbre_attack",        1.0, 50.0f,  4000.0f },
        { "t_dec",  "mpe_timbre_decay",         1.0, 50.0f,  4000.0f },
        { "vvar",   "velocity_variance",        1.0, 0.0f,   64.0f },
        { "jit",    "timing_jitter",            1.0, 0.0f,   200.0f },
    };

    // Shows the host's Timbre Modulation parameter, not a manifest control.
    const juce::String unboundKnob { "t_mod" };

    const Knob* findKnob (const juce::String& id)
    {
        for (auto& knob : consoleKnobs)
            if (id == knob.knob)
                return &knob;
        return nullptr;
    }

    bool within (double a, double b) { return std::abs (a - b) <= 1e-6; }
}

// The console falls back to the classic editor when any bound range disagrees by more than 1e-6.
// The bend amount is exempt there as a ratio-modes control; it is held to its knob here all the same.
TEST (ConsoleKnobRange, ManifestRangeTimesDisplayScaleEqualsEveryKnob)
{
    auto& manifest = tw::test::shippedManifest().manifest;

    for (auto& k : consoleKnobs)
    {
        SCOPED_TRACE (k.knob);
        auto* control = manifest.findControlById (k.control);
        ASSERT_NE (control, nullptr) << k.control;
        ASSERT_TRUE (control->hasRange) << k.control;
        EXPECT_TRUE (within (control->lo * k.displayScale, (double) k.min)) << control->lo;
        EXPECT_TRUE (within (control->hi * k.displayScale, (double) k.max)) << control->hi;
    }
}

// Ties the table above to the skin the console embeds, so that a knob added or re-ranged
// there shows up here instead of as a silent fallback to the classic editor.
TEST (ConsoleKnobRange, EmbeddedSkinKnobsAreTheOnesChecked)
{
    auto file = juce::File (TW_SOURCE_DIR).getChildFile ("assets/skin_manifest.json");
    if (! file.existsAsFile())
        GTEST_SKIP() << "no embedded skin in this tree";

    auto skin = juce::JSON::parse (file.loadFileAsString());
    auto* knobs = skin["knobs"].getArray();
    ASSERT_NE (knobs, nullptr);
    ASSERT_EQ (knobs->size(), (int) std::size (consoleKnobs) + 1);

    for (auto& entry : *knobs)
    {
        auto id = entry["id"].toString();
        if (id == unboundKnob)
            continue;

        auto* knob = findKnob (id);
        ASSERT_NE (knob, nullptr) << "skin knob '" << id << "' is not checked against the manifest";
        EXPECT_TRUE (within ((float) (double) entry["range"]["min"], knob->min)) << id;
        EXPECT_TRUE (within ((float) (double) entry["range"]["max"], knob->max)) << id;
    }
}
