#pragma once

#include "processor/playback/Schedule.h"
#include "processor/view/RollModel.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace tw
{

// What an accepted reply gives the roll and the lanes, built apart from the records the editors
// read so that it can be made off the message thread and installed in one step.
struct PerformanceView
{
    std::vector<SourceNote> sourceNotes; // empty: the roll keeps the source notes it has
    std::vector<SourceNote> performedNotes;
    std::vector<LanePoint> bendPoints;
    double beatsPerSecond = 0.0;
    int beatsPerBar = 0;
    ExpressionLanes lanes;
};

// Reads the performed notes, bend curve, bar grid, the reply's source notes and the five expression
// lanes from an accepted reply. Never fails: events it cannot use are passed over.
PerformanceView readPerformanceView (const juce::var& reply, double tempoBpm, int beatsPerBar);
// The same from the reply's events already read into a list (in the reply's order); the source
// notes still come from the reply's "capture". A raised stop ends the reading within
// stopCheckStride events or notes, with the view only partly built.
PerformanceView readPerformanceView (const std::vector<zn3::Schedule::Event>& events, const juce::var& reply,
                                     double tempoBpm, int beatsPerBar, const std::atomic<bool>* stop = nullptr);

// Moves the view into the records. The roll's view fields stay, except a hovered-note index that
// no longer points into the source notes; the lanes' revision moves on.
void installPerformanceView (PerformanceView&& view, RollModel& roll, ExpressionLanes& lanes);

// Both of the above.
void buildPerformanceView (const juce::var& reply, double tempoBpm, int beatsPerBar,
                           RollModel& roll, ExpressionLanes& lanes);

} // namespace tw
