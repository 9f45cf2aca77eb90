#pragma once

#include "processor/view/RollModel.h"

#include <juce_core/juce_core.h>

namespace tw
{

// Fills the roll (performed notes, bend curve, bar grid and, when the reply carries them, the
// source notes) and the five expression lanes from an accepted reply. The roll's view fields stay,
// except a hovered-note index that no longer points into the source notes. Never fails: events it
// cannot use are passed over.
void buildPerformanceView (const juce::var& reply, double tempoBpm, int beatsPerBar,
                           RollModel& roll, ExpressionLanes& lanes);

} // namespace tw
