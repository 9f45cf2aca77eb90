/*
 * Keeps the roll's time window and note range within limits and changes them for pans, zooms, fits
 * to the notes and resizes. Each change writes straight into the RollModel and ends in normalise,
 * which clamps the zoom, the start time against the content span, and the note span within 0..127.
 * This file also builds NoteIndex order checks, the list of visible notes, and the geometry
 * helpers for lane bands, playhead strips and note picking.
 */
#include "editor/roll/RollViewport.h"

#include <cmath>

namespace tw
{

void RollViewport::normalise()
{
    auto& m = *model;
    m.secondsPerPixel = juce::jlimit (minSecondsPerPixel, maxSecondsPerPixel, m.secondsPerPixel);

    const double visible = m.viewWidth * m.secondsPerPixel;
    // The view may start a quarter of a screen before the content and stop three quarters of a
    // screen short of its end; with 10 s visible over content 0..60, viewStart stays within
    // -2.5..52.5.
    const double lo = contentStart - 0.25 * visible;
    // When the view is wider than the content, hi is raised to lo so the range never inverts.
    const double hi = juce::jmax (lo, contentEnd - 0.75 * visible);
    m.viewStart = juce::jmax (lo, juce::jmin (m.viewStart, hi));

    // The span is clamped first, then lowNote is kept within 0..127 - span, so highNote never
    // passes 127.
    const int span = juce::jlimit (minSpan, maxSpan, m.highNote - m.lowNote);
    m.lowNote = juce::jlimit (0, 127 - span, m.lowNote);
    m.highNote = m.lowNote + span;
}

void RollViewport::panBy (double dx, double dy)
{
    auto& m = *model;
    if (dy != 0.0)
    {
        const double rowHeight = juce::jmax ((double) m.viewHeight / rollGeometry::rows (m), 1.0);
        const double exact = dy / rowHeight;
        // Rounds half away from zero: 1.5 rows gives 2, -1.5 gives -2, and moves under half a row
        // change nothing.
        const int steps = (int) (exact < 0 ? -std::floor (-exact + 0.5) : std::floor (exact + 0.5));
        if (steps != 0)
        {
            const int span = m.highNote - m.lowNote;
            int low = m.lowNote + steps;
            low = low < 0 ? 0 : juce::jmin (low, 127 - span);
            m.lowNote = low;
            m.highNote = low + span;
            if (m.highNote < m.lowNote)
                std::swap (m.lowNote, m.highNote);
        }
    }
    // Dragging right (positive dx) moves the view earlier in time.
    m.viewStart -= dx * m.secondsPerPixel;
    normalise();
}

void RollViewport::fitToContent()
{
    auto& m = *model;
    double first = 1e9, last = -1e9;
    int lowest = 127, highest = 0;
    bool any = false;
    for (auto* list : { &m.sourceNotes, &m.performedNotes })
        for (auto& note : *list)
        {
            any = true;
            first = juce::jmin (first, note.start);
            last = juce::jmax (last, note.end);
            lowest = juce::jmin (lowest, note.note);
            highest = juce::jmax (highest, note.note);
        }
    // With no notes in either list, the view is left as it is.
    if (! any)
        return;

    contentStart = first;
    // Content is at least 0.25 s long, so a single instant note still gives a finite zoom.
    contentEnd = juce::jmax (last, first + 0.25);
    m.viewWidth = juce::jmax (m.viewWidth, 1);
    m.viewHeight = juce::jmax (m.viewHeight, 1);
    m.viewStart = first;
    // Fits the whole content to the width: 30 s over 600 px gives 0.05 s per pixel, before
    // normalise clamps it.
    m.secondsPerPixel = (contentEnd - contentStart) / m.viewWidth;

    // The note span is set below; keep it out of the clamp that the time needs now.
    const int keepLow = m.lowNote, keepHigh = m.highNote;
    normalise();
    m.lowNote = keepLow;
    m.highNote = keepHigh;

    // Adds three notes of padding on each side within 0..127. Notes 60..64 give 57..67, a span
    // under 12, so the view centres on 62 instead and shows 56..68.
    const int lowPad = juce::jmax (lowest, 3) - 3;
    const int highPad = juce::jmin (highest, 124) + 3;
    int low = lowPad, high = highPad;
    if (highPad - lowPad < 12)
    {
        const int mid = juce::jmax ((juce::jmax (lowest, 3) + juce::jmin (highest, 124)) / 2, 6);
        low = mid - 6;
        high = mid + 6;
    }
    const int span = juce::jlimit (minSpan, maxSpan, std::abs (high - low));
    // Shifts the range down where needed so that highNote stays at or below 127.
    m.lowNote = juce::jmin (juce::jmin (low, high), 127 - span);
    m.highNote = m.lowNote + span;
}

void RollViewport::zoomBy (double factor, float pointerX)
{
    auto& m = *model;
    // Seconds per pixel are divided by the factor, so 2 zooms in to half; the result never drops
    // below 0.000001.
    const double next = juce::jmax (m.secondsPerPixel / factor, 0.000001);
    const double p = pointerX - gutter;
    // The time under the pointer stays under it: the anchor is found at the old scale, and
    // viewStart is solved for at the new one.
    const double anchor = m.viewStart + p * m.secondsPerPixel;
    m.viewStart = anchor - p * next;
    m.secondsPerPixel = next;
    normalise();
}

void RollViewport::setViewSize (int rollWidth, int noteAreaHeight)
{
    // The gutter is taken out of the width, and both sizes stay at least 1 so divisions by them
    // stay finite.
    model->viewWidth = juce::jmax (rollWidth - gutter, 1);
    model->viewHeight = juce::jmax (noteAreaHeight, 1);
    normalise();
}

std::vector<int> visibleNoteIndices (const RollModel& model, const std::vector<SourceNote>& notes)
{
    std::vector<int> indices;
    // A fresh index is built on every call, unlike RollView's cache.
    forEachVisibleNote (model, notes, NoteIndex::of (notes), [&indices] (int i) { indices.push_back (i); });
    return indices;
}

NoteIndex NoteIndex::of (const std::vector<SourceNote>& notes)
{
    NoteIndex index;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        // longest records the longest note duration, and sorted is cleared by any start that goes
        // backwards.
        index.longest = juce::jmax (index.longest, notes[i].end - notes[i].start);
        if (i > 0 && notes[i].start < notes[i - 1].start)
            index.sorted = false;
        if (notes[i].end < notes[i].start) // a reversed note breaks the "ends after start" the search relies on
            index.sorted = false;
    }
    return index;
}

namespace rollGeometry
{
LaneBands laneBands (int laneAreaTop, int laneHeight)
{
    // One line of the small font, under the 1-px separator.
    constexpr int captionLine = 15;
    LaneBands bands;
    bands.captionTop = laneAreaTop + 1;
    // The caption is at most 15 px high and shrinks to what is left below the separator. An 80 px
    // lane area at y 300 gives a caption at 301..316 and a 63 px plot from 317.
    bands.captionHeight = juce::jlimit (0, captionLine, laneHeight - 1);
    bands.plotTop = bands.captionTop + bands.captionHeight + 1;
    bands.plotHeight = juce::jmax (0, laneAreaTop + laneHeight - bands.plotTop);
    return bands;
}

juce::Rectangle<int> playheadStrip (const RollModel& m, double seconds, int noteAreaHeight)
{
    const double x = std::floor (timeX (m, seconds));
    // A non-finite or huge x gives an empty strip instead of an overflowing int conversion.
    if (! std::isfinite (x) || std::abs (x) > 1.0e8)
        return {};
    // Returns a 7 px strip in component x, with the gutter added, around the playhead's pixel so
    // it covers the 1.5 px line.
    return { (int) x + RollViewport::gutter - 3, 0, 7, noteAreaHeight };
}

int pickSourceNote (const RollModel& m, float x, float y)
{
    const double r = rowHeight (m);
    // Rows count down from highNote, so a y inside the first row picks highNote.
    const int note = m.highNote - (int) std::floor (y / r);
    const double time = m.viewStart + (x - RollViewport::gutter) * m.secondsPerPixel;
    // The search runs from the end, so among overlapping notes the one stored last wins.
    for (int i = (int) m.sourceNotes.size(); --i >= 0;)
    {
        const auto& n = m.sourceNotes[(size_t) i];
        if (n.note == note && n.start <= time && time < n.end)
            return i;
    }
    return -1;
}
} // namespace rollGeometry

} // namespace tw
