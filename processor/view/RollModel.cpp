/*
 * Looks up expression lanes by id and empties them; an unknown id yields the other lane, which
 * totalPoints leaves out.
 */
#include "processor/view/RollModel.h"

namespace tw
{

const std::vector<LanePoint>& ExpressionLanes::lane (const juce::String& id) const
{
    if (id == "velocity") return velocity;
    if (id == "cc11")     return cc11;
    if (id == "pressure") return pressure;
    if (id == "pitch")    return pitch;
    if (id == "timbre")   return timbre;
    return other;
}

std::size_t ExpressionLanes::totalPoints() const
{
    return velocity.size() + cc11.size() + pressure.size() + pitch.size() + timbre.size();
}

void ExpressionLanes::clear()
{
    velocity.clear();
    cc11.clear();
    pressure.clear();
    pitch.clear();
    timbre.clear();
    endSeconds = 0.0;
    pitchScale = 2.0;
    // Clearing counts as a new set of points, so a view watching revision notices even when every
    // count is unchanged.
    ++revision;
}

} // namespace tw
