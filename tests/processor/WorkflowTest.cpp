#include "processor/Workflow.h"

#include <gtest/gtest.h>

namespace
{
    tw::Workflow inState (int state)
    {
        tw::Workflow workflow;
        workflow.state = state;
        return workflow;
    }
}

TEST (Workflow, StateNamesCoverEveryStateAndUnknownValues)
{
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
    EXPECT_EQ (inState (tw::Capturing).checkSourceChange ("loading").message,
               "Stop recording before loading another source.");
}

TEST (Workflow, PerformBlockedReasonByState)
{
    auto error = inState (tw::Error);
    error.errorMessage = "Helper failed to start.";

    EXPECT_EQ (inState (tw::NoSource).performBlockedReason(), "Load a MIDI file or record a phrase first.");
    EXPECT_EQ (inState (tw::Capturing).performBlockedReason(), "Stop recording first.");
    EXPECT_EQ (inState (tw::SourceReady).performBlockedReason(), "");
    EXPECT_EQ (inState (tw::PerformanceReady).performBlockedReason(), "");
    EXPECT_EQ (inState (tw::Processing).performBlockedReason(), "Already performing.");
    EXPECT_EQ (inState (tw::OutputArmed).performBlockedReason(), "Disarm the output first.");
    EXPECT_EQ (inState (tw::Outputting).performBlockedReason(), "Disarm the output first.");
    EXPECT_EQ (error.performBlockedReason(), "Clear the error first: Helper failed to start.");
    EXPECT_EQ (inState (42).performBlockedReason(), "Not available.");
}

TEST (Workflow, CaptureOutcomes)
{
    auto good = inState (tw::Capturing);
    EXPECT_TRUE (good.finishCapture (true, false, {}).ok);
    EXPECT_EQ (good.state, tw::SourceReady);
    EXPECT_TRUE (good.hasSource);
    EXPECT_EQ (good.sourceRevision, 1);

    auto empty = inState (tw::Capturing);
    empty.hasSource = true;
    empty.finishCapture (true, true, {});
    EXPECT_EQ (empty.state, tw::NoSource);
    EXPECT_FALSE (empty.hasSource);
    EXPECT_EQ (empty.sourceRevision, 0);

    auto full = inState (tw::Capturing);
    full.finishCapture (false, false, {});
    EXPECT_EQ (full.state, tw::Error);
    EXPECT_EQ (full.errorMessage, "Recording could not be used.");

    auto idle = inState (tw::SourceReady);
    auto refused = idle.finishCapture (true, false, {});
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, "Not recording.");
    EXPECT_EQ (idle.state, tw::SourceReady);
}

TEST (Workflow, PerformStoresAndClearsTheFingerprint)
{
    tw::Workflow workflow;
    workflow.settings.set ("config", "instrument=synth_lead;style=fusion_lead;midi_mode=standard");
    workflow.sourceLoaded();
    ASSERT_TRUE (workflow.beginPerform().ok);
    ASSERT_TRUE (workflow.finishPerform().ok);
    EXPECT_EQ (workflow.performedFingerprint,
               "1|config=instrument=synth_lead;style=fusion_lead;midi_mode=standard;|tempo=none");
    EXPECT_TRUE (workflow.performanceIsCurrent());

    workflow.settings.set ("config", "other");
    EXPECT_FALSE (workflow.performanceIsCurrent());
    workflow.settings.set ("config", "instrument=synth_lead;style=fusion_lead;midi_mode=standard");
    EXPECT_TRUE (workflow.performanceIsCurrent());

    // A tempo that changes while the helper runs leaves the performance made at the tempo it was asked for.
    ASSERT_TRUE (workflow.beginPerform().ok);
    workflow.tempoText = "90.0000";
    ASSERT_TRUE (workflow.finishPerform().ok);
    EXPECT_FALSE (workflow.performanceIsCurrent());
    workflow.tempoText = "none";
    EXPECT_TRUE (workflow.performanceIsCurrent());

    workflow.beginPerform();
    workflow.failPerform ("Helper failed to start.");
    EXPECT_EQ (workflow.state, tw::Error);
    EXPECT_TRUE (workflow.performedFingerprint.isEmpty());
    EXPECT_EQ (workflow.failPerform ("x").message, "No performance is running.");
    EXPECT_EQ (workflow.finishPerform().message, "No performance is running.");

    workflow.clearError();
    EXPECT_EQ (workflow.state, tw::SourceReady);
}

TEST (Workflow, SettingsKeyListsOverridesInCaseInsensitiveOrder)
{
    tw::Selection selection;
    EXPECT_EQ (tw::settingsKey (selection), "instrument=synth_lead;style=fusion_lead;midi_mode=standard");

    selection.overrides.set ("Zeta", 1);
    selection.overrides.set ("bend_depth", 0.5);
    selection.overrides.set ("alpha", true);
    EXPECT_EQ (tw::settingsKey (selection),
               "instrument=synth_lead;style=fusion_lead;midi_mode=standard;alpha=1;bend_depth=0.5;Zeta=1");
}
