/*
 * Checks the tw::Workflow state machine through its public fields and calls. Each test builds a
 * workflow, often forced into a state by inState, calls one method, and compares the returned ok
 * flag and message with the resulting state, hasSource, sourceRevision and fingerprint fields.
 * States appear both as numbers (0 to 7 in stateName) and as named constants, and the first test's
 * table pairs the two. Capture tests call beginCapture before finishCapture. Perform tests call
 * sourceLoaded, then beginPerform, then finishPerform or failPerform, because the end calls are
 * refused when nothing is running.
 */
#include "processor/Workflow.h"

#include <gtest/gtest.h>

namespace
{
    // Sets state directly and skips every transition, so a test can start from any value,
    // including ones outside 0 to 7 such as 42. All other fields keep their defaults.
    tw::Workflow inState (int state)
    {
        tw::Workflow workflow;
        workflow.state = state;
        return workflow;
    }
}

TEST (Workflow, StateNamesCoverEveryStateAndUnknownValues)
{
    // 8 and -1 lie just outside the named range on each side, so both ends of the range check are
    // exercised and must give "?".
    const std::vector<std::pair<int, const char*>> cases {
        { 0, "no source" }, { 1, "capturing" }, { 2, "source ready" }, { 3, "processing" },
        { 4, "performance ready" }, { 5, "output armed" }, { 6, "outputting" }, { 7, "error" },
        { 8, "?" }, { -1, "?" }
    };
    for (auto& [state, name] : cases)
        EXPECT_EQ (tw::Workflow::stateName (state), name) << state;
}

TEST (Workflow, SourceChangeRefusalsNameTheAction)
{
    // An empty expected text marks a state that allows the change: the loop expects ok to be true
    // exactly when the text is empty.
    const std::vector<std::pair<int, const char*>> cases {
        { tw::OutputArmed, "Disarm the output before recording another source." },
        { tw::Outputting,  "Disarm the output before recording another source." },
        { tw::Processing,  "Wait for the performance to finish." },
        { tw::Capturing,   "Stop recording before recording another source." },
        { tw::NoSource, "" }, { tw::SourceReady, "" }, { tw::PerformanceReady, "" }, { tw::Error, "" },
    };
    for (auto& [state, text] : cases)
    {
        auto result = inState (state).checkSourceChange ("recording");
        EXPECT_EQ (result.ok, juce::String (text).isEmpty()) << state;
        EXPECT_EQ (result.message, text) << state;
    }
    // The action word passed in appears in the message, as this loading case shows against the
    // recording cases above.
    EXPECT_EQ (inState (tw::Capturing).checkSourceChange ("loading").message,
               "Stop recording before loading another source.");
}

TEST (Workflow, PerformBlockedReasonByState)
{
    auto error = inState (tw::Error);
    // Only the Error state appends errorMessage to its reason, after a colon, as the expectation
    // below shows.
    error.errorMessage = "Helper failed to start.";

    EXPECT_EQ (inState (tw::NoSource).performBlockedReason(), "Load a MIDI file or record a phrase first.");
    EXPECT_EQ (inState (tw::Capturing).performBlockedReason(), "Stop recording first.");
    EXPECT_EQ (inState (tw::SourceReady).performBlockedReason(), "");
    EXPECT_EQ (inState (tw::PerformanceReady).performBlockedReason(), "");
    EXPECT_EQ (inState (tw::Processing).performBlockedReason(), "Already performing.");
    EXPECT_EQ (inState (tw::OutputArmed).performBlockedReason(), "Disarm the output first.");
    EXPECT_EQ (inState (tw::Outputting).performBlockedReason(), "Disarm the output first.");
    EXPECT_EQ (error.performBlockedReason(), "Clear the error first: Helper failed to start.");
    // 42 is no known state, so the fallback reason applies.
    EXPECT_EQ (inState (42).performBlockedReason(), "Not available.");
}

TEST (Workflow, CaptureOutcomes)
{
    // A kept take goes from NoSource through Capturing to SourceReady and gives the first source
    // revision, 1.
    auto good = inState (tw::NoSource);
    ASSERT_TRUE (good.beginCapture().ok);
    EXPECT_EQ (good.state, tw::Capturing);
    EXPECT_TRUE (good.finishCapture (true).ok);
    EXPECT_EQ (good.state, tw::SourceReady);
    EXPECT_TRUE (good.hasSource);
    EXPECT_EQ (good.sourceRevision, 1);

    // A take that is not used puts back the state it started from, with the performance still current.
    tw::Workflow performed;
    // These three calls leave the workflow in PerformanceReady with a stored fingerprint, the
    // starting point for the discarded take below.
    performed.sourceLoaded();
    performed.beginPerform();
    performed.finishPerform();
    ASSERT_TRUE (performed.beginCapture().ok);
    // While capturing, the stored performance no longer counts as current.
    EXPECT_FALSE (performed.performanceIsCurrent());
    performed.finishCapture (false);
    EXPECT_EQ (performed.state, tw::PerformanceReady);
    EXPECT_TRUE (performed.performanceIsCurrent());
    EXPECT_TRUE (performed.hasSource);
    // The discarded take leaves the revision from sourceLoaded at 1 rather than adding one.
    EXPECT_EQ (performed.sourceRevision, 1);

    auto failed = inState (tw::Error);
    failed.errorMessage = "Helper failed to start.";
    // Starting a capture from Error clears errorMessage, yet discarding the take restores both the
    // Error state and the old message.
    ASSERT_TRUE (failed.beginCapture().ok);
    EXPECT_TRUE (failed.errorMessage.isEmpty());
    failed.finishCapture (false);
    EXPECT_EQ (failed.state, tw::Error);
    EXPECT_EQ (failed.errorMessage, "Helper failed to start.");

    auto none = inState (tw::NoSource);
    none.beginCapture();
    none.finishCapture (false);
    EXPECT_EQ (none.state, tw::NoSource);
    EXPECT_FALSE (none.hasSource);

    // finishCapture outside Capturing is refused with a message and leaves the state as it was.
    auto idle = inState (tw::SourceReady);
    auto refused = idle.finishCapture (true);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, "Not recording.");
    EXPECT_EQ (idle.state, tw::SourceReady);
    EXPECT_EQ (inState (tw::Capturing).beginCapture().message, "Already recording.");
    EXPECT_EQ (inState (tw::OutputArmed).beginCapture().message, "Disarm the output before recording another source.");
    EXPECT_EQ (inState (tw::Processing).beginCapture().message, "Wait for the performance to finish.");
}

TEST (Workflow, PerformStoresAndClearsTheFingerprint)
{
    tw::Workflow workflow;
    // The expected fingerprint below joins three parts with '|': the source revision 1, each
    // settings entry written as name=value followed by ';', and tempo= with tempoText, here
    // "none".
    workflow.settings.set ("config", "instrument=synth_lead;style=fusion_lead;midi_mode=standard");
    workflow.sourceLoaded();
    ASSERT_TRUE (workflow.beginPerform().ok);
    ASSERT_TRUE (workflow.finishPerform().ok);
    EXPECT_EQ (workflow.performedFingerprint,
               "1|config=instrument=synth_lead;style=fusion_lead;midi_mode=standard;|tempo=none");
    EXPECT_TRUE (workflow.performanceIsCurrent());

    // performanceIsCurrent compares against the stored fingerprint, so changing a setting and then
    // restoring it makes the performance current again.
    workflow.settings.set ("config", "other");
    EXPECT_FALSE (workflow.performanceIsCurrent());
    workflow.settings.set ("config", "instrument=synth_lead;style=fusion_lead;midi_mode=standard");
    EXPECT_TRUE (workflow.performanceIsCurrent());

    // A tempo that changes while the helper runs leaves the performance made at the tempo it was asked for.
    ASSERT_TRUE (workflow.beginPerform().ok);
    // The tempo changes between beginPerform and finishPerform. The stored fingerprint keeps the
    // tempo from the request, so the new tempo makes the result stale until the old text is set
    // back.
    workflow.tempoText = "90.0000";
    ASSERT_TRUE (workflow.finishPerform().ok);
    EXPECT_FALSE (workflow.performanceIsCurrent());
    workflow.tempoText = "none";
    EXPECT_TRUE (workflow.performanceIsCurrent());

    workflow.beginPerform();
    // failPerform moves to Error and empties the fingerprint. After that, nothing is running, so a
    // second failPerform and a finishPerform are both refused.
    workflow.failPerform ("Helper failed to start.");
    EXPECT_EQ (workflow.state, tw::Error);
    EXPECT_TRUE (workflow.performedFingerprint.isEmpty());
    EXPECT_EQ (workflow.failPerform ("x").message, "No performance is running.");
    EXPECT_EQ (workflow.finishPerform().message, "No performance is running.");

    // A source was loaded earlier, so clearing the error returns to SourceReady rather than
    // NoSource.
    workflow.clearError();
    EXPECT_EQ (workflow.state, tw::SourceReady);
}

TEST (Workflow, SettingsKeyListsOverridesInCaseInsensitiveOrder)
{
    tw::Selection selection;
    // A default Selection gives only the three base fields. Overrides follow, sorted without
    // regard to case so Zeta comes after bend_depth; true is written as 1 and 0.5 is kept as 0.5.
    EXPECT_EQ (tw::settingsKey (selection), "instrument=synth_lead;style=fusion_lead;midi_mode=standard");

    selection.overrides.set ("Zeta", 1);
    selection.overrides.set ("bend_depth", 0.5);
    selection.overrides.set ("alpha", true);
    EXPECT_EQ (tw::settingsKey (selection),
               "instrument=synth_lead;style=fusion_lead;midi_mode=standard;alpha=1;bend_depth=0.5;Zeta=1");
}
