/*
 * Checks that the console skin's controls bind to the shipped UI manifest, and that breaking
 * either side fails with one exact message. Each case loads a fresh manifest from the source
 * tree's processor/ui_manifest.json or copies the shared skin, changes one thing through a lambda,
 * and compares the error text from bindConsoleControls with the expected text. bindFailure also
 * checks that the boolean result and an empty error always agree. The last test reads the native
 * view boxes from the embedded resources and from edited copies, where an unusable or missing box
 * must fail with a fixed message.
 */
#include "ConsoleFixtures.h"

#include "console/ConsoleBinding.h"

namespace tw::console
{
namespace
{

using testing::EditedResources;
using testing::object;
using testing::sharedSkin;

// Loads a new manifest on each call, so one case's edits never reach the next. A load error is
// recorded as a test failure, but the manifest is still returned so the test goes on.
std::unique_ptr<Manifest> shippedManifest()
{
    auto manifest = std::make_unique<Manifest>();
    const auto error = loadManifestFile (*manifest, juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json"));
    EXPECT_TRUE (error.isEmpty()) << error;
    return manifest;
}

// Returns the first control with that id. When there is none it records a failure and hands back
// the first control, so the caller's edit still has a target instead of the test stopping here.
ControlSpec& controlOf (Manifest& manifest, const juce::String& id)
{
    for (auto& control : manifest.controls)
        if (control.id == id)
            return control;

    ADD_FAILURE() << "no control " << id;
    return manifest.controls.getReference (0);
}

// The bindings are thrown away; only the error text is returned. The EXPECT_EQ holds that binding
// succeeds exactly when the error is empty, so an error set on success (or a failure without text)
// is caught.
juce::String bindFailure (const ConsoleSkin& skin, const Manifest& manifest)
{
    std::vector<KnobBinding> bindings;
    juce::String error;
    const bool bound = bindConsoleControls (skin, manifest, bindings, error);
    EXPECT_EQ (bound, error.isEmpty()) << error;
    return error;
}

// Every skin knob gets one binding, in the skin's knob order. Only 't_mod' is left unbound, with a
// null control, and the first knob binds to pitch_gestures with a display scale of 100.
TEST (ConsoleBinding, TheShippedManifestBindsEveryKnob)
{
    const auto manifest = shippedManifest();
    std::vector<KnobBinding> bindings;
    juce::String error;
    ASSERT_TRUE (bindConsoleControls (sharedSkin(), *manifest, bindings, error)) << error;
    ASSERT_EQ (bindings.size(), (size_t) sharedSkin().knobs.size());

    for (size_t i = 0; i < bindings.size(); ++i)
    {
        const auto& id = sharedSkin().knobs[(int) i].id;
        EXPECT_EQ (bindings[i].unbound, id == "t_mod") << id;
        EXPECT_EQ (bindings[i].control == nullptr, id == "t_mod") << id;
    }

    EXPECT_EQ (bindings[0].control->id, "pitch_gestures");
    EXPECT_EQ (bindings[0].displayScale, 100.0);
}

TEST (ConsoleBinding, ManifestChangesThatBreakTheConsole)
{
    struct Case
    {
        const char* what;
        std::function<void (Manifest&)> edit;
        juce::String failure;   // empty: still binds
    };

    // The two cases that still bind show where the limits lie: an upper bound 5e-9 off still
    // matches the skin knob 'gest', while 1e-5 off is refused, so the range comparison allows a
    // tolerance between the two. bend_depth binds whatever its range is, even with none at all.
    const Case cases[] {
        { "a required control missing",
          [] (Manifest& m) { m.controls.removeIf ([] (const ControlSpec& c) { return c.id == "use_cc11"; }); },
          "manifest has no control 'use_cc11'" },
        { "a knob's control missing",
          [] (Manifest& m) { m.controls.removeIf ([] (const ControlSpec& c) { return c.id == "legato"; }); },
          "manifest has no control 'legato'" },
        { "a knob's control without a range",
          [] (Manifest& m) { controlOf (m, "timing_jitter").hasRange = false; },
          "control 'timing_jitter' has no range" },
        { "an upper bound just inside the tolerance",
          [] (Manifest& m) { controlOf (m, "pitch_gestures").hi = 1.000000005; },
          {} },
        { "an upper bound outside it",
          [] (Manifest& m) { controlOf (m, "pitch_gestures").hi = 1.00001; },
          "skin knob 'gest' range disagrees with manifest 'pitch_gestures'" },
        { "a ratio-modes control keeps whatever range it has",
          [] (Manifest& m) { controlOf (m, "bend_depth").lo = 7.0; controlOf (m, "bend_depth").hasRange = false; },
          {} },
        { "a chicken head's control without options",
          [] (Manifest& m) { controlOf (m, "vibrato").domain.clear(); },
          "control 'vibrato' has no options" },
        { "the contour toggle's control without options",
          [] (Manifest& m) { controlOf (m, "pressure_contour").domain.clear(); },
          "control 'pressure_contour' has no options" },
    };

    // A new manifest for each case, so the edits never pile up and each expected message comes
    // from that case's single change.
    for (const auto& c : cases)
    {
        auto manifest = shippedManifest();
        c.edit (*manifest);
        EXPECT_EQ (bindFailure (sharedSkin(), *manifest), c.failure) << c.what;
    }
}

TEST (ConsoleBinding, SkinElementsWithoutAMeaning)
{
    struct Case
    {
        std::function<void (ConsoleSkin&)> edit;
        juce::String failure;
    };

    // Each case renames one element of one kind to an id nothing binds, and the message names that
    // kind. The last case breaks two kinds at once to pin down which check runs first.
    const Case cases[] {
        { [] (ConsoleSkin& s) { s.knobs.getReference (3).id = "wobble"; }, "skin knob 'wobble' has no binding" },
        { [] (ConsoleSkin& s) { s.toggles.getReference (0).id = "wobble"; }, "skin toggle 'wobble' has no binding" },
        { [] (ConsoleSkin& s) { s.chickens.getReference (0).id = "wobble"; }, "skin chicken head 'wobble' has no binding" },
        { [] (ConsoleSkin& s) { s.selectors.getReference (1).id = "wobble"; }, "skin selector 'wobble' has no binding" },
        { [] (ConsoleSkin& s) { s.buttons.getReference (4).id = "wobble"; }, "skin button 'wobble' has no binding" },
        // The first failing check decides: knobs are checked before toggles.
        { [] (ConsoleSkin& s) { s.toggles.getReference (0).id = "a"; s.knobs.getReference (17).id = "b"; },
          "skin knob 'b' has no binding" },
    };

    // Shared read-only by every case here; only the skin is edited.
    const auto manifest = shippedManifest();

    for (const auto& c : cases)
    {
        // auto deduces a plain value type, so this is a copy: the edit stays inside the case, and
        // other tests still see the original shared skin.
        auto skin = sharedSkin();
        c.edit (skin);
        EXPECT_EQ (bindFailure (skin, *manifest), c.failure);
    }
}

// The expected boxes are the values in the embedded skin manifest, and they agree with each other:
// 5 lanes of 27.8 fill the 139-high lanes box.
TEST (ConsoleNativeGeometry, ReadsTheEmbeddedBoxesAndRefusesUnusableOnes)
{
    NativeGeometry geometry;
    juce::String error;
    ASSERT_TRUE (readNativeGeometry (embeddedResources(), geometry, error)) << error;
    EXPECT_EQ (juce::Rectangle<float> (geometry.pianoRollX, geometry.pianoRollY, geometry.pianoRollW, geometry.pianoRollH),
               juce::Rectangle<float> (661, 196, 620, 245));
    EXPECT_EQ (juce::Rectangle<float> (geometry.ccLanesX, geometry.ccLanesY, geometry.ccLanesW, geometry.ccLanesH),
               juce::Rectangle<float> (661, 488, 620, 139));
    EXPECT_FLOAT_EQ (geometry.laneH, 27.8f);
    EXPECT_FLOAT_EQ (geometry.chipH, 23.8f);
    EXPECT_FLOAT_EQ (geometry.reasonTextLeft, 84.0f);
    EXPECT_EQ (geometry.lanes, 5);

    struct Case
    {
        std::function<void (juce::var&)> edit;
        juce::String failure;
    };

    // Bad values (four lanes, a zero lane height, a negative width) give "unexpected geometry",
    // while a missing field such as chip counts as native_views missing, the same as removing the
    // whole section.
    const Case cases[] {
        { [] (juce::var& root) { object (root["native_views"]["cc_lanes"]).setProperty ("lanes", 4); },
          "native_views has unexpected geometry" },
        { [] (juce::var& root) { object (root["native_views"]["cc_lanes"]).setProperty ("lane_h", 0); },
          "native_views has unexpected geometry" },
        { [] (juce::var& root) { object (root["native_views"]["piano_roll"]).setProperty ("w", -1); },
          "native_views has unexpected geometry" },
        { [] (juce::var& root) { object (root["native_views"]["cc_lanes"]).removeProperty ("chip"); },
          "native_views missing from the skin manifest" },
        { [] (juce::var& root) { object (root).removeProperty ("native_views"); },
          "native_views missing from the skin manifest" },
    };

    for (const auto& c : cases)
    {
        EditedResources files;
        files.editJson ("skin_manifest.json", c.edit);
        NativeGeometry edited;
        // Filled in first, so the check proves that a failure overwrites the error text rather
        // than leaving an earlier reader's message in place.
        juce::String failure = "an earlier reader's text";
        EXPECT_FALSE (readNativeGeometry (files.loader(), edited, failure));
        EXPECT_EQ (failure, c.failure);
    }

    // Text that does not parse as JSON has its own message, separate from a parsed manifest that
    // lacks native_views.
    EditedResources broken;
    broken.replace ("skin_manifest.json", "{ not json");
    juce::String failure;
    EXPECT_FALSE (readNativeGeometry (broken.loader(), geometry, failure));
    EXPECT_EQ (failure, "skin manifest does not parse");
}

} // namespace
} // namespace tw::console
