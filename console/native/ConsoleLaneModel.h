#pragma once

#include "editor/roll/RollViewport.h"
#include "processor/EditorHost.h"

#include <array>
#include <vector>

namespace tw::console
{

enum class LaneState
{
    on = 0,
    empty = 1,
    notApplicable = 2
};

struct ConsoleLane
{
    const char* id;
    const char* caption;
    juce::uint32 colour;
    LaneState state = LaneState::empty;
    juce::String reason;
};

/** One line of a lane's curve, its points in time order. */
struct LaneCurve
{
    std::vector<LanePoint> points;
};

struct BeatMark
{
    double time = 0.0;
    int bar = 1;    // from 1
    int beat = 1;   // from 1 within the bar
};

/** The beats in the roll's time window. A tempo outside what any phrase plays, or a window
    wider than the grid can mark, gives no grid rather than a paint that never ends. */
std::vector<BeatMark> beatGrid (const RollModel& roll);

/** What the console's roll and lanes show: a copy of the host's notes, the lane points split
    into curves, and each lane's state. Rebuilt from the host when its content changed. */
class ConsoleLaneModel
{
public:
    // Time starts at the same x in the roll and in the lanes: right of the lanes' captions,
    // where the roll's key strip ends. A time is at one x in both views.
    static constexpr float keyStrip = 80.0f;
    static constexpr int viewWidth = 540;   // the 620-pixel views less the strip
    static constexpr int viewHeight = 211;

    explicit ConsoleLaneModel (EditorHost& hostToUse);

    /** True when anything the views show changed. */
    bool rebuild();

    juce::var controlValue (const juce::String& setting) const;

    /** Clamps scale, pitch span and start as a pan with no movement does. */
    void normalise();

    /** The hash of the host's notes, tempo and lane sizes that decides whether to copy them. */
    static juce::uint64 contentHashOf (const RollModel& roll, const ExpressionLanes& lanes);

    /** The lane states and reasons for a selection and the lanes that hold points. */
    static void laneStates (const Manifest& manifest, const Selection& selection, const juce::StringArray& withPoints,
                            const std::function<juce::var (const juce::String&)>& value,
                            std::array<ConsoleLane, 5>& lanes);

    /** Splits a lane's points into curves: per channel, broken where a performed note on that
        channel starts, when the output uses more than one channel; else one curve. Each curve
        runs in time order, and the curves are sorted by their first point, so that a paint
        can start at the first curve and point in view. */
    static std::vector<LaneCurve> splitCurves (const std::vector<LanePoint>& points,
                                               const std::vector<SourceNote>& performed);

    float timeX (double seconds) const { return keyStrip + (float) ((seconds - roll.viewStart) / roll.secondsPerPixel); }

    EditorHost* host = nullptr;
    RollModel roll;
    NoteIndex sourceIndex, performedIndex;   // found once per content change, not per paint
    RollViewport viewport;
    int lastRevision = -1;
    juce::uint64 contentHash = ~juce::uint64 (0);
    bool userMoved = false;
    bool listensToPerformed = true;
    juce::StringArray lanesWithPoints;
    std::array<ConsoleLane, 5> lanes;
    std::array<std::vector<LaneCurve>, 5> curves;   // split once per content change, not per paint,
    std::array<double, 5> longestCurve {};          // sorted by start, so a paint skips all but
                                                    // the curves in view
    double pitchScale = 2.0;
};

} // namespace tw::console
