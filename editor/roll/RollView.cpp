/*
 * Paints the piano roll from a shared RollModel and turns mouse input into viewport pans, zooms
 * and note picks. paint draws the frame, the keyboard gutter, the row bands, the bar lines and the
 * notes in the note area, then hands the bottom band to paintLanes. A 33 ms timer calls tick,
 * which repaints only the strips the playhead leaves and enters. The model holds the view state
 * that RollViewport changes and this view reads. Each note list's order check is cached, keyed by
 * the vector's buffer and length.
 */
#include "editor/roll/RollView.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

#include <array>
#include <cmath>
#include <limits>

namespace tw
{

namespace
{
// Pitch classes 1, 3, 6, 8 and 10 are black keys; note 61 gives 1, so it is black.
bool isBlackKey (int note)
{
    switch (note % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
// Touching narrow notes on one row, gathered into single rectangles while a paint walks the notes
// in time order; fixed arrays, so painting allocates nothing.
struct NoteRuns
{
    // One open run per MIDI note number; an empty rectangle means no run is open on that row.
    std::array<juce::Rectangle<int>, 128> open {};

    void add (juce::Graphics& g, int note, juce::Rectangle<int> box)
    {
        // Notes outside 0..127 have no slot and are not drawn.
        if (! juce::isPositiveAndBelow (note, 128))
            return;
        auto& run = open[(size_t) note];
        // A box joins the open run when it starts at or before the run's right edge and has the
        // same top; a run over x 10..13 and a box over 13..15 become one run over 10..15.
        if (! run.isEmpty() && box.getX() <= run.getRight() && box.getY() == run.getY())
        {
            run.setRight (juce::jmax (run.getRight(), box.getRight()));
            return;
        }
        // Otherwise the old run is drawn now, and the new box opens the next run.
        if (! run.isEmpty())
            g.fillRect (run);
        run = box;
    }

    void flush (juce::Graphics& g)
    {
        // Runs are drawn only when something replaces them, so this must follow every pass; it
        // also empties the slots for the next pass.
        for (auto& run : open)
            if (! run.isEmpty())
            {
                g.fillRect (run);
                run = {};
            }
    }
};
} // namespace

void RollView::paintFrame (juce::Graphics& g, int w, int h, int gutterWidth, int noteAreaHeight)
{
    // The face shows only below the gutter; the gutter, the rows and the lane area paint over
    // the rest, so it is not filled there. The outline goes on as whole-pixel edges, and only the
    // four rounded corners go through paths, clipped to their own small squares.
    g.setColour (juce::Colour (colours::face));
    g.fillRect (0, noteAreaHeight, gutterWidth, h - noteAreaHeight);
    g.setColour (juce::Colour (colours::dark));
    // The straight edges stop 4 px short of each end, leaving the corners to the rounded paths
    // below.
    g.fillRect (4, 0, juce::jmax (w - 8, 0), 1);
    g.fillRect (4, h - 1, juce::jmax (w - 8, 0), 1);
    g.fillRect (0, 4, 1, juce::jmax (h - 8, 0));
    g.fillRect (w - 1, 4, 1, juce::jmax (h - 8, 0));

    for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (w - 4, 0), juce::Point<int> (0, h - 4), juce::Point<int> (w - 4, h - 4) })
    {
        juce::Graphics::ScopedSaveState state (g);
        // The whole rounded rectangle is filled and stroked, but only this 4x4 corner shows, so
        // each corner gets the face fill and the curved outline.
        g.reduceClipRegion (corner.x, corner.y, 4, 4);
        g.setColour (juce::Colour (colours::face));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);
        g.setColour (juce::Colour (colours::dark));
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 4.0f, 1.0f);
    }
}

// Boxes at least 4 px both ways get square-cut corners: the body inset by one pixel on each side,
// plus the two side columns shortened by a pixel at top and bottom.
void RollView::fillNote (juce::Graphics& g, juce::Rectangle<int> box)
{
    if (box.getWidth() < 4 || box.getHeight() < 4)
    {
        g.fillRect (box);
        return;
    }
    g.fillRect (box.reduced (1, 0));
    g.fillRect (box.getX(), box.getY() + 1, 1, box.getHeight() - 2);
    g.fillRect (box.getRight() - 1, box.getY() + 1, 1, box.getHeight() - 2);
}

// Each edge leaves out its corner pixel, matching fillNote's cut corners; smaller boxes get a
// plain one-pixel rectangle.
void RollView::outlineNote (juce::Graphics& g, juce::Rectangle<int> box)
{
    if (box.getWidth() < 4 || box.getHeight() < 4)
    {
        g.drawRect (box, 1);
        return;
    }
    g.fillRect (box.getX() + 1, box.getY(), box.getWidth() - 2, 1);
    g.fillRect (box.getX() + 1, box.getBottom() - 1, box.getWidth() - 2, 1);
    g.fillRect (box.getX(), box.getY() + 1, 1, box.getHeight() - 2);
    g.fillRect (box.getRight() - 1, box.getY() + 1, 1, box.getHeight() - 2);
}

RollView::RollView (RollModel& modelToDraw, RollViewport& viewportToUse)
    : model (&modelToDraw), viewport (&viewportToUse)
{
    // -1 means no playhead is drawn, so the first tick with a real position paints one.
    model->lastPlayheadSeconds = -1.0;
    // At 33 ms the playhead updates about 30 times a second.
    startTimer (33);
}

RollView::~RollView()
{
    // Stopping first keeps tick from running on a view that is being destroyed.
    stopTimer();
}

const NoteIndex& RollView::indexFor (const std::vector<SourceNote>& notes, NoteIndex& cache, const void*& key, std::size_t& size) const
{
    // A new list comes with a new buffer or a new length; either way the order is checked again.
    if (key != notes.data() || size != notes.size())
    {
        // The index is rebuilt only on a new buffer or length, so edits that keep both reuse the
        // cached order.
        cache = NoteIndex::of (notes);
        key = notes.data();
        size = notes.size();
    }
    return cache;
}

void RollView::resized()
{
    // The viewport is sized to the area above the lanes, so rows divide only the note area's
    // height.
    viewport->setViewSize (getWidth(), getHeight() - laneAreaHeight());
}

void RollView::mouseDown (const juce::MouseEvent& e)
{
    // A press only becomes a drag after the pointer moves more than 2 px.
    lastMouse = e.position;
    dragging = false;
}

void RollView::mouseDrag (const juce::MouseEvent& e)
{
    // The threshold keeps a shaky click from panning, so mouseUp can still treat it as a pick.
    if (! dragging && e.position.getDistanceFrom (lastMouse) > 2.0f)
        dragging = true;
    if (! dragging)
        return;
    // Any real drag turns off the playhead's auto-scroll.
    userMoved = true;
    const auto delta = e.position - lastMouse;
    viewport->panBy (delta.x, delta.y);
    // Each step pans by the distance since the last event, not since the press.
    lastMouse = e.position;
    repaint();
}

void RollView::mouseUp (const juce::MouseEvent& e)
{
    // A drag ends without a pick; a click picks the source note under the pointer, or clears the
    // hover with -1.
    if (dragging)
        return;
    model->hoveredNote = model->sourceNotes.empty() ? -1 : rollGeometry::pickSourceNote (*model, e.position.x, e.position.y);
    repaint();
}

void RollView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    userMoved = true;
    // Linux has no pinch gesture: Ctrl with the wheel zooms.
    if (e.mods.isCommandDown() || e.mods.isCtrlDown())
    {
        // A deltaY of 0.25 zooms by 1.15; a delta of -1.67 or below makes the factor zero or less,
        // and it is ignored.
        const double factor = 1.0 + 0.6 * wheel.deltaY;
        if (factor > 0.0 && std::isfinite (factor))
            viewport->zoomBy (factor, e.position.x);
    }
    else
    {
        // The horizontal wheel moves 120 px per unit and the vertical wheel 40 px, which panBy
        // turns into whole rows.
        viewport->panBy (wheel.deltaX * 120.0, wheel.deltaY * 40.0);
    }
    repaint();
}

void RollView::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    userMoved = true;
    // Non-positive or non-finite scales are dropped and never reach zoomBy.
    if (scaleFactor > 0.0f && std::isfinite (scaleFactor))
        viewport->zoomBy (scaleFactor, e.position.x);
    repaint();
}

void RollView::tick()
{
    // With no source set, the position is -1, meaning no playhead.
    const double pos = playheadSource ? playheadSource() : -1.0;
    const double old = model->lastPlayheadSeconds;
    // Nothing changes when the time is the same, or when both the old and the new value mean no
    // playhead.
    if (pos == old || (pos < 0.0 && old < 0.0))
        return;

    const int noteAreaHeight = getHeight() - laneAreaHeight();
    juce::Rectangle<int> dirty;
    // The old strip is captured before the model moves on, so the old line gets painted over.
    if (old >= 0.0)
        dirty = rollGeometry::playheadStrip (*model, old, noteAreaHeight);

    model->lastPlayheadSeconds = pos < 0.0 ? -1.0 : pos;

    // Unless the user has panned or zoomed, a playhead off the left edge or within 24 px of the
    // right edge scrolls the view so that it sits 24 px from the left. For example, v = 900 at
    // 0.002 s per pixel moves viewStart on by 876 × 0.002 = 1.752 s, and the whole roll repaints.
    if (pos >= 0.0 && ! userMoved)
    {
        const double v = (pos - model->viewStart) / model->secondsPerPixel;
        if (v < 0.0 || v > juce::jmax (getWidth() - RollViewport::gutter, 1) - 24)
        {
            model->viewStart += (v - 24.0) * model->secondsPerPixel;
            viewport->normalise();
            repaint();
            return;
        }
    }

    if (pos >= 0.0 && noteAreaHeight > 0)
    {
        const auto strip = rollGeometry::playheadStrip (*model, pos, noteAreaHeight);
        // The old and new strips merge into one repaint, clipped to the component.
        dirty = dirty.isEmpty() ? strip : dirty.getUnion (strip);
    }
    dirty = dirty.getIntersection (getLocalBounds());
    if (! dirty.isEmpty())
        repaint (dirty);
}

void RollView::paint (juce::Graphics& g)
{
    const auto& m = *model;
    const int w = getWidth(), h = getHeight();
    // The gutter and lane heights are capped by the component's size, so the note-area width W and
    // height A are never negative.
    const int G = juce::jmin (w, RollViewport::gutter);
    const int L = juce::jmin (laneAreaHeight(), h);
    const int A = h - L;
    const int W = w - G;
    // Rows are at least 1 px for the note-box height and the label check below.
    const double r = juce::jmax (rollGeometry::rowHeight (m), 1.0);
    const auto clip = g.getClipBounds();

    paintFrame (g, w, h, G, A);

    // Rows in whole pixels: each row's top and bottom are the rounded edges of its exact span, so
    // neighbouring rows meet without gaps or overlaps.
    auto rowTop = [&m] (int k) { return juce::roundToInt (rollGeometry::noteY (m, k)); };
    // rowBottom with less = 1 ends a row a pixel early, leaving a one-pixel line under it.
    auto rowBottom = [&m, r] (int k, double less) { return juce::roundToInt (rollGeometry::noteY (m, k) + r - less); };

    // The gutter is painted only when the clip reaches it, so narrow playhead repaints further
    // right skip it.
    if (clip.getX() < G)
    {
        g.setColour (juce::Colour (colours::dark));
        // This dark fill shows through the one-pixel lines between keys.
        g.fillRect (0, 0, G, A);
        g.setFont (juce::Font (9.0f));
        for (int k = m.lowNote; k <= m.highNote; ++k)
        {
            const int top = rowTop (k);
            g.setColour (juce::Colour (isBlackKey (k) ? colours::blackKey : colours::whiteKey));
            g.fillRect (0, top, G, rowBottom (k, 1.0) - top);
            // Octave names on C rows appear only when rows are taller than 9 px; note 60 reads
            // "C4".
            if (k % 12 == 0 && r > 9.0)
            {
                g.setColour (juce::Colour (colours::disabled));
                g.drawText ("C" + juce::String (k / 12 - 1), juce::Rectangle<float> (3.0f, (float) rollGeometry::noteY (m, k), (float) (G - 5), (float) r),
                            juce::Justification::centredLeft, false);
            }
        }
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        // From here on, x = 0 is the gutter's right edge, and nothing spills into the gutter or
        // the lanes.
        g.reduceClipRegion (G, 0, W, A);
        g.setOrigin (G, 0);

        // Each row is filled once in its final colour: the black-key tint is blended here, not
        // painted over the face, which halves the pixels a full repaint writes.
        const auto face = juce::Colour (colours::face);
        const auto tinted = face.overlaidWith (juce::Colour (colours::blackKeyRow));
        int covered = 0;
        // Rows run from the highest note down, which is top to bottom. covered is the lowest y
        // filled so far, so a row whose rounded top overlaps the row above starts below it.
        for (int k = m.highNote; k >= m.lowNote; --k)
        {
            const int top = juce::jmax (rowTop (k), covered);
            // Black-key rows are tinted except for their last pixel, which is left face-coloured
            // as a separator; white rows get no tint.
            const int tintEnd = isBlackKey (k) ? rowBottom (k, 1.0) : top;
            const int end = rowBottom (k, 0.0);
            if (tintEnd > top)
            {
                g.setColour (tinted);
                g.fillRect (0, top, W, tintEnd - top);
            }
            g.setColour (face);
            g.fillRect (0, juce::jmax (top, tintEnd), W, end - juce::jmax (top, tintEnd));
            covered = juce::jmax (covered, end);
        }
        // Any space below the lowest row, down to the lanes, gets the face colour.
        if (covered < A)
        {
            g.setColour (face);
            g.fillRect (0, covered, W, A - covered);
        }

        if (m.beatsPerSecond > 0.0 && m.beatsPerBar > 0)
        {
            // With 4 beats per bar at 2 beats per second, a bar is 2 s; lines start at the bar at
            // or before viewStart and run to the view's end.
            const double bar = m.beatsPerBar / m.beatsPerSecond;
            const double end = m.viewStart + m.secondsPerPixel * m.viewWidth;
            g.setColour (juce::Colour (colours::barLine));
            for (double t = bar * std::floor (m.viewStart / bar); t <= end; t += bar)
                if (t >= m.viewStart)
                    g.fillRect ((int) rollGeometry::timeX (m, t), 0, 1, A);
        }

        // Notes are a pixel shorter than their row but never under 3 px; corner is used only by
        // the hover ring.
        const float hh = (float) juce::jmax (r - 1.0, 3.0);
        const float corner = juce::jmin (0.3f * hh, 2.0f);
        auto noteBox = [&m, hh] (const SourceNote& note)
        {
            const auto x0 = (float) rollGeometry::timeX (m, note.start);
            const auto x1 = (float) rollGeometry::timeX (m, note.end);
            // Very short notes are widened to 2 px so they stay visible.
            return juce::Rectangle<float> (x0, (float) rollGeometry::noteY (m, note.note), juce::jmax (x1 - x0, 2.0f), hh);
        };

        // Notes are snapped to whole pixels and their 2-px corners cut square: whole-pixel
        // rectangles fill without the edge tables that thousands of rounded paths would need.
        // Zoomed out, notes a few pixels wide that touch on a row merge into one rectangle, so
        // a paint fills about as many rectangles as the rows show runs, not one per note.
        NoteRuns runs;
        // solidOnly and outlinedOnly split one list into boxes too small to outline and the rest,
        // so the two groups can be drawn on either side of another layer.
        enum class Pass { all, solidOnly, outlinedOnly };
        auto paintNotes = [&] (const std::vector<SourceNote>& notes, const NoteIndex& index, auto drawWide, Pass pass)
        {
            forEachVisibleNote (m, notes, index, [&] (int i)
            {
                const auto& note = notes[(size_t) i];
                const auto box = noteBox (note).getSmallestIntegerContainer();
                // A box under 4 px either way is filled whole, outline or not.
                const bool solid = box.getWidth() < 4 || box.getHeight() < 4;
                // The outlined pass skips solid boxes, and the solid pass skips outlined ones;
                // Pass::all draws both.
                if (solid ? pass == Pass::outlinedOnly : pass == Pass::solidOnly)
                    return;
                // Boxes under 4 px wide go into runs. Wider boxes go to drawWide even when under 4
                // px tall, and drawWide's own size check fills those whole.
                if (box.getWidth() < 4) runs.add (g, note.note, box);
                else                    drawWide (g, box);
            });
            // Flushing after each list keeps one list's runs from joining the next list's runs or
            // taking its colour.
            runs.flush (g);
        };

        // The source index is looked up once and used by both source passes.
        const auto& sourceOrder = indexFor (m.sourceNotes, sourceIndex, sourceKey, sourceSize);
        g.setColour (juce::Colour (colours::sourceNote));
        if (showPerformed)
        {
            // Source notes too small for an outline are filled; over the performed notes they would hide
            // them wherever the roll is zoomed out, so they go underneath, and only true outlines on top.
            paintNotes (m.sourceNotes, sourceOrder, outlineNote, Pass::solidOnly);
            g.setColour (juce::Colour (colours::accent));
            paintNotes (m.performedNotes, indexFor (m.performedNotes, performedIndex, performedKey, performedSize), fillNote, Pass::all);
            g.setColour (juce::Colour (colours::sourceNote));
        }
        // When performed notes are hidden, this one pass draws every source note.
        paintNotes (m.sourceNotes, sourceOrder, outlineNote, showPerformed ? Pass::outlinedOnly : Pass::all);

        // The index is checked because the note list may have changed since the pick.
        if (m.hoveredNote >= 0 && m.hoveredNote < (int) m.sourceNotes.size())
        {
            const auto box = noteBox (m.sourceNotes[(size_t) m.hoveredNote]);
            g.setColour (juce::Colour (colours::white));
            // The ring sits 1.5 px outside the note box on every side.
            g.drawRoundedRectangle (box.getX() - 1.5f, box.getY() - 1.5f, box.getWidth() + 3.0f, hh + 3.0f, corner, 1.5f);
        }

        // This uses the same stored time that tick used for its dirty strips, so the repainted
        // strip holds the line.
        if (m.lastPlayheadSeconds >= 0.0)
        {
            const auto x = (float) rollGeometry::timeX (m, m.lastPlayheadSeconds);
            // x is relative to the shifted origin here, so the check keeps the line within the
            // note area's width.
            if (x >= 0.0f && x <= (float) W)
            {
                g.setColour (juce::Colour (colours::playhead));
                g.fillRect (juce::Rectangle<float> (x - 0.75f, 0.0f, 1.5f, (float) A));
            }
        }
    }

    // Playhead strips end at A, so their repaints skip the lanes.
    if (w > 0 && L > 0 && clip.getBottom() > A)
        paintLanes (g, w, h, L);
}

void RollView::paintLanes (juce::Graphics& g, int w, int h, int L) const
{
    const auto& m = *model;
    const int A = h - L;
    // The lane area splits into a one-pixel separator, a caption line and the plot below it.
    const auto bands = rollGeometry::laneBands (A, L);
    const int P = bands.plotHeight;
    const int gutter = RollViewport::gutter;
    g.setColour (juce::Colour (colours::dark));
    // The lanes are painted only right of the gutter; the face fill from paintFrame stays in the
    // gutter below the notes.
    g.fillRect (gutter, A, juce::jmax (w - gutter, 0), L);
    if (w > gutter)
    {
        g.setColour (juce::Colour (colours::idleOutline));
        g.fillRect (gutter, A, w - gutter, 1);
    }

    if (lanes != nullptr && P > 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the plot band keeps overshooting points and wide strokes off the caption.
        g.reduceClipRegion (gutter, bands.plotTop, juce::jmax (w - gutter, 0), P);
        const int mid = bands.plotTop + P / 2;
        // xOf returns component x with the gutter added, because this method draws without the
        // note area's shifted origin.
        auto xOf = [&m, gutter] (double t) { return (float) ((t - m.viewStart) / m.secondsPerPixel + gutter); };

        // laneOrder holds one order check per id in this list; an id not in the list falls back to
        // slot 0.
        static const juce::StringArray laneOrderIds { "velocity", "cc11", "pressure", "pitch", "timbre" };
        for (auto& id : shownLaneIds)
        {
            const auto& points = lanes->lane (id);
            if (points.empty())
                continue;
            const auto colour = laneColour (id);

            // Only the points near the lane area are drawn; in time order they are found by search.
            auto first = points.begin();
            const int orderIndex = juce::jmax (0, laneOrderIds.indexOf (id));
            // When the points are reported as sorted, a binary search finds the start and the
            // loops stop early; otherwise every point is visited.
            const bool sorted = laneOrder[orderIndex].isSorted (points);
            // Points are used from 12 px left of the plot to 40 px past the right edge, so lines
            // entering and leaving the view stay joined.
            const double lastTime = m.viewStart + (w + 40 - gutter) * m.secondsPerPixel;
            if (sorted)
            {
                const double firstTime = m.viewStart + (12 - gutter) * m.secondsPerPixel;
                // Finds the first point at or after firstTime.
                first = std::lower_bound (points.begin(), points.end(), firstTime,
                                          [] (const LanePoint& p, double t) { return p.time < t; });
            }

            if (id == "velocity")
            {
                // One bar per pixel column, the tallest: a zoomed-out lane draws no more bars than pixels.
                g.setColour (colour.withAlpha ((juce::uint8) 0xD9));
                // The sentinel column matches no real pixel, so the first point always opens a
                // column.
                int column = std::numeric_limits<int>::min();
                float columnX = 0.0f;
                double tallest = -1.0;
                auto flush = [&]
                {
                    if (tallest >= 0.0)
                        g.fillRect (juce::Rectangle<float> (columnX, (float) (h - P * tallest), 2.5f, (float) (P * tallest)));
                };
                for (auto it = first; it != points.end(); ++it)
                {
                    if (sorted && it->time > lastTime)
                        break;
                    const float x = xOf (it->time);
                    // Points left of x = 48 or right of the width are skipped.
                    if (x < 48.0f || x > (float) w)
                        continue;
                    // Unsorted points each get their own bar, because a column that comes back
                    // later could not be merged.
                    if ((int) x != column || ! sorted)
                    {
                        flush();
                        column = (int) x;
                        columnX = x;
                        tallest = it->value;
                    }
                    else
                    {
                        tallest = juce::jmax (tallest, it->value);
                    }
                }
                flush();
                continue;
            }

            const bool pitch = id == "pitch";
            // Pitch is centred on the middle line and uses 42% of the plot each way for ±1; the
            // other lanes rise from the bottom to 90% of the plot at 1.
            auto yOf = [&] (double value) { return pitch ? (float) (mid - 0.42 * P * value) : (float) (h - 0.9 * P * value); };
            lanePath.clear();
            bool started = false;
            // Within one pixel column only the first, lowest, highest and last points matter.
            int column = std::numeric_limits<int>::min();
            float lowY = 0.0f, highY = 0.0f, lastY = 0.0f, columnX = 0.0f;
            bool pending = false;
            // Ends a column's gathered points with vertical moves to their low, high and last y,
            // so a busy pixel column costs three segments.
            auto flushColumn = [&]
            {
                if (! pending)
                    return;
                lanePath.lineTo (columnX, lowY);
                lanePath.lineTo (columnX, highY);
                lanePath.lineTo (columnX, lastY);
                pending = false;
            };
            for (auto it = first; it != points.end(); ++it)
            {
                if (sorted && it->time > lastTime)
                    break;
                const float x = xOf (it->time);
                if (x < 12.0f || x > (float) (w + 40))
                    continue;
                const float y = yOf (it->value);
                // The first point in range starts the path and sets the column later points
                // compare with.
                if (! started)
                {
                    lanePath.startNewSubPath (x, y);
                    started = true;
                    column = (int) x;
                    continue;
                }
                // In sorted lanes, points in the same pixel column as the last drawn point are
                // gathered and not drawn one by one.
                if (sorted && (int) x == column)
                {
                    if (! pending)
                    {
                        lowY = highY = y;
                        pending = true;
                    }
                    lowY = juce::jmin (lowY, y);
                    highY = juce::jmax (highY, y);
                    lastY = y;
                    columnX = x;
                    continue;
                }
                // A point in a new column first closes any pending column, then draws a line to
                // itself.
                flushColumn();
                lanePath.lineTo (x, y);
                column = (int) x;
            }
            flushColumn();
            // A lane with no point in range draws nothing, not even the pitch centre line.
            if (! started)
                continue;
            if (pitch)
            {
                g.setColour (juce::Colour (colours::dim));
                // The dim line marks pitch zero at the plot's middle.
                g.fillRect (gutter, mid, w - gutter, 1);
            }
            g.setColour (colour);
            // Butt caps keep the stroke from reaching past the first and last points.
            g.strokePath (lanePath, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    g.setFont (smallFont());
    g.setColour (juce::Colour (colours::dim));
    const auto captionWidth = (float) juce::jmax (w - gutter - 12, 0);
    // The caption starts at x = 58 and is elided to w - gutter - 12 px.
    g.drawText (elided ("PERFORMED EXPRESSION   " + shownLaneLabels.joinIntoString ("   "), smallFont(), captionWidth),
                juce::Rectangle<float> (58.0f, (float) bands.captionTop, captionWidth, (float) bands.captionHeight),
                juce::Justification::centredLeft, false);
}

} // namespace tw
