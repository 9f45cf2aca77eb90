#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tw
{

struct SourceNote
{
    double start = 0.0;
    double end = 0.0;
    int note = 0;
    int velocity = 0;
    int channel = 0;
};

struct LanePoint
{
    double time = 0.0;
    double value = 0.0;
    int channel = 0;
};

// What both piano rolls draw; the view fields are written by the roll views only.
struct RollModel
{
    std::vector<SourceNote> sourceNotes;
    std::vector<SourceNote> performedNotes;
    std::vector<LanePoint> bendPoints;
    double viewStart = 0.0;
    double secondsPerPixel = 0.01;
    int lowNote = 36;
    int highNote = 84;
    int viewWidth = 800;
    int viewHeight = 400;
    double beatsPerSecond = 0.0;
    int beatsPerBar = 0;
    double lastPlayheadSeconds = 0.0;
    int hoveredNote = -1;
};

struct ExpressionLanes
{
    std::vector<LanePoint> velocity;
    std::vector<LanePoint> cc11;
    std::vector<LanePoint> pressure;
    std::vector<LanePoint> pitch;
    std::vector<LanePoint> timbre;
    std::vector<LanePoint> other; // stays empty: what an unknown lane id yields
    double endSeconds = 0.0;
    double pitchScale = 2.0;
    // Raised whenever the lanes are emptied or filled anew, so a view can tell a new set of points
    // (another Perform of the same notes keeps every count) without reading them all.
    juce::uint32 revision = 0;

    const std::vector<LanePoint>& lane (const juce::String& id) const;
    std::size_t totalPoints() const;
    // Back to the state of a new record: no points, no end time, the default pitch scale.
    void clear();
};

} // namespace tw
