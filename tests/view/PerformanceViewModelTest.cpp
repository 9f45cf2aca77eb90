/*
 * Tests buildPerformanceView, which turns a JSON engine report of timed raw MIDI events ("t" in
 * seconds, "b" the bytes) and optional captured source notes into a RollModel and ExpressionLanes.
 * build fixes the tempo at 90 BPM and three beats per bar and starts from a caller-given model, so
 * tests can check what a rebuild keeps, clears or resets. Cases cover note pairing, velocity,
 * controller and pressure lanes, pitch bends scaled by per-channel ranges from BendRanges, and the
 * handling of malformed numbers.
 */
#include "processor/view/BendRanges.h"
#include "processor/view/PerformanceViewModel.h"

#include <gtest/gtest.h>

namespace
{
    struct Built
    {
        tw::RollModel roll;
        tw::ExpressionLanes lanes;
    };

    // start is taken by value, filled in place and returned, so the caller's copy is left
    // unchanged.
    Built build (const char* json, Built start = {})
    {
        tw::buildPerformanceView (juce::JSON::parse (juce::String (json)), 90.0, 3, start.roll, start.lanes);
        return start;
    }
}

TEST (PerformanceViewModel, PairsNotesAndFillsTheVelocityLane)
{
    auto built = build (R"({"events":[{"t":0.0,"b":[144,60,100]},{"t":0.5,"b":[128,60,0]}]})");
    ASSERT_EQ (built.roll.performedNotes.size(), 1u);
    const auto& note = built.roll.performedNotes[0];
    EXPECT_EQ (note.start, 0.0);
    EXPECT_EQ (note.end, 0.5);
    EXPECT_EQ (note.note, 60);
    EXPECT_EQ (note.velocity, 100);
    EXPECT_EQ (note.channel, 0);
    ASSERT_EQ (built.lanes.velocity.size(), 1u);
    EXPECT_NEAR (built.lanes.velocity[0].value, 100.0 / 127.0, 1e-12);
    // 90 BPM over 60 gives 1.5 beats per second.
    EXPECT_DOUBLE_EQ (built.roll.beatsPerSecond, 1.5);
    EXPECT_EQ (built.roll.beatsPerBar, 3);
}

TEST (PerformanceViewModel, RepeatedNoteOnRestartsAndUnreleasedNotesAreDropped)
{
    // The note-on at 0.2 restarts key 60, and the note 70 at 2.0 has no release.
    auto built = build (R"({"events":[{"t":0.0,"b":[144,60,100]},{"t":0.2,"b":[144,60,90]},{"t":0.5,"b":[128,60,0]},
                                      {"t":1.0,"b":[145,64,80]},{"t":1.4,"b":[145,64,0]},{"t":2.0,"b":[144,70,80]}]})");
    ASSERT_EQ (built.roll.performedNotes.size(), 2u);
    EXPECT_EQ (built.roll.performedNotes[0].start, 0.2);
    EXPECT_EQ (built.roll.performedNotes[0].velocity, 90);
    EXPECT_EQ (built.roll.performedNotes[1].channel, 1);
    EXPECT_EQ (built.roll.performedNotes[1].end, 1.4);
    // All four note-ons with a nonzero velocity get a velocity point, including the restarted and
    // unreleased ones.
    EXPECT_EQ (built.lanes.velocity.size(), 4u);
    // The end time is the last event's time, even when that event makes no note.
    EXPECT_EQ (built.lanes.endSeconds, 2.0);
}

TEST (PerformanceViewModel, BendFollowsTheRangeEachChannelRegistered)
{
    struct Case
    {
        const char* events;
        double semitones;
    };
    const Case cases[] = {
        { R"([{"b":[224,0,96]}])", 1.0 },
        { R"([{"b":[176,101,0]},{"b":[176,100,0]},{"b":[176,6,12]},{"b":[224,0,96]}])", 6.0 },
        // Another channel's range does not apply.
        { R"([{"b":[177,101,0]},{"b":[177,100,0]},{"b":[177,6,12]},{"b":[224,0,96]}])", 1.0 },
        // Data entry counts only for the selected pitch-bend sensitivity.
        { R"([{"b":[176,101,0]},{"b":[176,100,1]},{"b":[176,6,12]},{"b":[224,0,96]}])", 1.0 },
        { R"([{"b":[176,101,0]},{"b":[176,100,0]},{"b":[176,6,12]},{"b":[176,38,50]},{"b":[224,0,96]}])", 6.25 },
    };

    for (auto& c : cases)
    {
        tw::RollModel roll;
        tw::ExpressionLanes lanes;
        tw::buildPerformanceView (juce::JSON::parse (juce::String ("{\"events\":") + c.events + "}"), 120.0, 4, roll, lanes);
        ASSERT_EQ (lanes.pitch.size(), 1u) << c.events;
        EXPECT_NEAR (lanes.pitch[0].value * lanes.pitchScale, c.semitones, 1e-9) << c.events;
        // With one point, the roll's value is expected to be the bend in semitones divided by the
        // larger of 2 and the bend's size.
        EXPECT_NEAR (roll.bendPoints[0].value * std::max (2.0, std::abs (c.semitones)), c.semitones, 1e-9) << c.events;
    }
}

TEST (PerformanceViewModel, MpeConfigurationWidensMemberChannels)
{
    // RPN 0,6 with data 15 on channel 0 is the MPE configuration; the bend 127, 127 on channel 1
    // is then 8191/8192 of 48 semitones.
    auto built = build (R"({"events":[{"b":[176,101,0]},{"b":[176,100,6]},{"b":[176,6,15]},{"t":1,"b":[225,127,127]},{"t":2,"b":[224,0,96]}]})");
    ASSERT_EQ (built.lanes.pitch.size(), 2u);
    EXPECT_NEAR (built.lanes.pitchScale, 48.0 * 8191.0 / 8192.0, 1e-9);
    // pitchScale becomes the largest bend in semitones and lane values are divided by it, so the
    // largest bend reads 1.0.
    EXPECT_NEAR (built.lanes.pitch[0].value, 1.0, 1e-12);
    // Channel 0 keeps the default 2 semitones, so its half-way bend of 1 semitone reads 1 /
    // pitchScale.
    EXPECT_NEAR (built.lanes.pitch[1].value, 1.0 / built.lanes.pitchScale, 1e-12);

    tw::BendRanges ranges;
    ranges.controller (14, 101, 0);
    ranges.controller (14, 100, 6);
    ranges.controller (14, 6, 15);
    // Configured on channel 14, channel 14 keeps 2 semitones while channel 15 gets 48.
    EXPECT_EQ (ranges.range (14), 2.0);
    EXPECT_EQ (ranges.range (15), 48.0);
}

TEST (PerformanceViewModel, SmallBendsKeepTheDefaultScale)
{
    // The bends are +0.5, -0.5 and 0 semitones, and the events are not in time order.
    auto built = build (R"({"events":[{"t":0,"b":[224,0,80]},{"t":2.5,"b":[224,0,48]},{"t":1,"b":[224,0,64]}]})");
    // No bend exceeds 2 semitones, so the scale stays at 2.
    EXPECT_EQ (built.lanes.pitchScale, 2.0);
    // endSeconds is the latest time, 2.5, though that event is not the last one listed.
    EXPECT_EQ (built.lanes.endSeconds, 2.5);
    for (auto& point : built.lanes.pitch)
        EXPECT_LE (std::abs (point.value), 0.5);
}

TEST (PerformanceViewModel, ControllerAndPressureLanes)
{
    auto built = build (R"({"events":[{"t":0.1,"b":[176,11,127]},{"t":0.2,"b":[178,74,0]},{"t":0.3,"b":[208,64]},{"t":0.4,"b":[176,7,100]}]})");
    ASSERT_EQ (built.lanes.cc11.size(), 1u);
    EXPECT_EQ (built.lanes.cc11[0].value, 1.0);
    ASSERT_EQ (built.lanes.timbre.size(), 1u);
    // CC 74 on status 178 goes to the timbre lane with channel 2, counted from 0.
    EXPECT_EQ (built.lanes.timbre[0].channel, 2);
    ASSERT_EQ (built.lanes.pressure.size(), 1u);
    // Channel pressure of 64 is scaled by 127, like the other lanes.
    EXPECT_NEAR (built.lanes.pressure[0].value, 64.0 / 127.0, 1e-12);
}

TEST (PerformanceViewModel, CaptureNotesReplaceTheSourceOnlyWhenComplete)
{
    Built start;
    start.roll.sourceNotes = { { 0, 1, 50, 60, 0 } };
    // The second captured entry has too few numbers and is left out, while the complete one
    // replaces the previous source notes.
    auto withCapture = build (R"({"events":[],"capture":{"source_notes":[[0,1,60,90,0],[1,2,62]]}})", start);
    ASSERT_EQ (withCapture.roll.sourceNotes.size(), 1u);
    EXPECT_EQ (withCapture.roll.sourceNotes[0].note, 60);

    auto without = build (R"({"events":[]})", start);
    // Without a capture the source notes from before the rebuild are kept.
    ASSERT_EQ (without.roll.sourceNotes.size(), 1u);
    EXPECT_EQ (without.roll.sourceNotes[0].note, 50);
}

TEST (PerformanceViewModel, EngineNumbersAreClampedAndStaleIndicesReset)
{
    Built start;
    start.roll.sourceNotes.assign (10, tw::SourceNote {});
    start.roll.hoveredNote = 7;
    start.roll.viewStart = 3.0;
    // Only the last event is valid: the others have a note above 127, a "nan" time, a negative
    // velocity, a missing byte, a 1e99 time, or no object around the bytes.
    auto built = build (R"({"events":[{"t":0,"b":[144,300,100]},{"t":"nan","b":[144,60,100]},{"t":0,"b":[144,60,-3]},
                                      {"t":0,"b":[176,6]},{"t":1e99,"b":[144,61,1]}, [144,60,1], {"t":0,"b":[144,62,9]}],
                           "capture":{"source_notes":[[0,1,1000,-5,99],[0,"nan",60,90,0]]}})", start);

    ASSERT_EQ (built.roll.sourceNotes.size(), 1u);
    // Captured numbers are clamped into range instead of being refused: note 1000 becomes 127,
    // velocity -5 becomes 0 and channel 99 becomes 15.
    EXPECT_EQ (built.roll.sourceNotes[0].note, 127);
    EXPECT_EQ (built.roll.sourceNotes[0].velocity, 0);
    EXPECT_EQ (built.roll.sourceNotes[0].channel, 15);
    // The hovered index 7 no longer points at one of the notes, so it is reset to -1, while
    // viewStart is kept.
    EXPECT_EQ (built.roll.hoveredNote, -1);
    EXPECT_EQ (built.roll.viewStart, 3.0);
    ASSERT_EQ (built.lanes.velocity.size(), 1u);
    // Out-of-range events are left out of the lanes rather than clamped, so only the velocity 9
    // note remains.
    EXPECT_EQ (built.lanes.velocity[0].value, 9.0 / 127.0);
}

TEST (PerformanceViewModel, RebuildEmptiesTheLanesFirst)
{
    auto first = build (R"({"events":[{"t":3,"b":[176,11,5]},{"t":3,"b":[224,127,127]}]})");
    // The second build starts from the first's filled lanes and bend points.
    auto second = build (R"({"events":[{"t":1,"b":[176,74,5]}]})", first);
    EXPECT_TRUE (second.lanes.cc11.empty());
    EXPECT_TRUE (second.lanes.pitch.empty());
    EXPECT_TRUE (second.roll.bendPoints.empty());
    EXPECT_EQ (second.lanes.endSeconds, 1.0);
    // With no bends left, the scale returns to the default 2.
    EXPECT_EQ (second.lanes.pitchScale, 2.0);
}
