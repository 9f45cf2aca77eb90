#pragma once

#include "processor/view/RollModel.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace tw
{

// Pan, zoom and fit of a roll, written into the model's view fields so that the view survives
// editor rebuilds. Both editors' rolls go through it.
struct RollViewport
{
    static constexpr int gutter = 52;          // keyboard width left of the note area
    static constexpr double minSecondsPerPixel = 0.0005;
    static constexpr double maxSecondsPerPixel = 0.2;
    static constexpr int minSpan = 12;
    static constexpr int maxSpan = 96;

    RollModel* model = nullptr;
    double contentStart = 0.0;
    double contentEnd = 4.0;

    void panBy (double dx, double dy);
    void fitToContent();
    // Zoom by f around a pointer x in roll coordinates; the time under the pointer stays put.
    void zoomBy (double factor, float pointerX);
    // Sets the note area size from the roll's size and lane height, then normalises.
    void setViewSize (int rollWidth, int noteAreaHeight);
    // Clamps the scale, the start and the note span to their limits.
    void normalise();
};

// Whether a note overlaps the shown time window.
inline bool noteVisible (const RollModel& model, const SourceNote& note)
{
    const double t0 = model.viewStart;
    const double t1 = t0 + model.secondsPerPixel * model.viewWidth;
    return t0 <= note.end && note.start <= t1;
}

// The indices, in list order, of the notes that overlap the shown time window.
std::vector<int> visibleNoteIndices (const RollModel& model, const std::vector<SourceNote>& notes);

// What a roll needs to find visible notes quickly: whether the list is sorted by start and the
// longest note, so that a binary search can skip every note that ends before the window.
struct NoteIndex
{
    bool sorted = true;
    double longest = 0.0;
    static NoteIndex of (const std::vector<SourceNote>& notes);
};

// Calls fn (index) for each visible note in list order, without allocating.
template <typename Fn>
void forEachVisibleNote (const RollModel& model, const std::vector<SourceNote>& notes, const NoteIndex& index, Fn&& fn)
{
    const double t0 = model.viewStart;
    const double t1 = t0 + model.secondsPerPixel * model.viewWidth;
    std::size_t first = 0;
    if (index.sorted)
    {
        const double earliest = t0 - index.longest;
        std::size_t lo = 0, hi = notes.size();
        while (lo < hi)
        {
            const auto mid = (lo + hi) / 2;
            if (notes[mid].start < earliest) lo = mid + 1;
            else                             hi = mid;
        }
        first = lo;
    }
    for (auto i = first; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        if (index.sorted && note.start > t1)
            break;
        if (t0 <= note.end && note.start <= t1)
            fn ((int) i);
    }
}

// Whether lane points run in time order, checked once per new list, so that a paint can start at
// the first point in view instead of walking the whole lane.
struct PointOrder
{
    const void* key = nullptr;
    std::size_t size = 0;
    bool sorted = false;

    bool isSorted (const std::vector<LanePoint>& points)
    {
        if (key != points.data() || size != points.size())
        {
            key = points.data();
            size = points.size();
            sorted = std::is_sorted (points.begin(), points.end(),
                                     [] (const LanePoint& a, const LanePoint& b) { return a.time < b.time; });
        }
        return sorted;
    }
};

// Geometry shared by painting and hit testing.
namespace rollGeometry
{
    // The lane area under the notes: none without shown lanes, else a quarter of the roll, at least 48.
    inline int laneHeight (int rollHeight, bool lanesShown) { return lanesShown ? juce::jmax (rollHeight / 4, 48) : 0; }
    // The lane area's caption line along its top, under the separator, and the plot of the lanes below it:
    // bars and curves stay out of the caption however short the roll is.
    struct LaneBands { int captionTop = 0, captionHeight = 0, plotTop = 0, plotHeight = 0; };
    LaneBands laneBands (int laneAreaTop, int laneHeight);
    inline int rows (const RollModel& m) { return juce::jmax (m.highNote - m.lowNote, 0) + 1; }
    inline double rowHeight (const RollModel& m) { return (double) m.viewHeight / rows (m); }
    inline double noteY (const RollModel& m, int note) { return (m.highNote - note) * (double) m.viewHeight / rows (m); }
    inline double timeX (const RollModel& m, double seconds) { return (seconds - m.viewStart) / m.secondsPerPixel; }
    // The 7-px strip around a playhead line, in roll coordinates.
    juce::Rectangle<int> playheadStrip (const RollModel& m, double seconds, int noteAreaHeight);
    // The source note under a pointer, or -1: the highest index of a note on that row sounding then.
    int pickSourceNote (const RollModel& m, float x, float y);
}

} // namespace tw
