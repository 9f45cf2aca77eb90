#include "editor/roll/RollView.h"

#include "editor/widgets/Theme.h"

#include <cmath>

namespace tw
{

namespace
{
bool isBlackKey (int note)
{
    switch (note % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
} // namespace

RollView::RollView (RollModel& modelToDraw, RollViewport& viewportToUse)
    : model (&modelToDraw), viewport (&viewportToUse)
{
    model->lastPlayheadSeconds = -1.0;
    startTimer (33);
}

RollView::~RollView()
{
    stopTimer();
}

const NoteIndex& RollView::indexFor (const std::vector<SourceNote>& notes, NoteIndex& cache, const void*& key, std::size_t& size) const
{
    // A new list comes with a new buffer or a new length; either way the order is checked again.
    if (key != notes.data() || size != notes.size())
    {
        cache = NoteIndex::of (notes);
        key = notes.data();
        size = notes.size();
    }
    return cache;
}

void RollView::resized()
{
    viewport->setViewSize (getWidth(), getHeight() - laneAreaHeight());
}

void RollView::mouseDown (const juce::MouseEvent& e)
{
    lastMouse = e.position;
    dragging = false;
}

void RollView::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging && e.position.getDistanceFrom (lastMouse) > 2.0f)
        dragging = true;
    if (! dragging)
        return;
    userMoved = true;
    const auto delta = e.position - lastMouse;
    viewport->panBy (delta.x, delta.y);
    lastMouse = e.position;
    repaint();
}

void RollView::mouseUp (const juce::MouseEvent& e)
{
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
        const double factor = 1.0 + 0.6 * wheel.deltaY;
        if (factor > 0.0 && std::isfinite (factor))
            viewport->zoomBy (factor, e.position.x);
    }
    else
    {
        viewport->panBy (wheel.deltaX * 120.0, wheel.deltaY * 40.0);
    }
    repaint();
}

void RollView::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    userMoved = true;
    if (scaleFactor > 0.0f && std::isfinite (scaleFactor))
        viewport->zoomBy (scaleFactor, e.position.x);
    repaint();
}

void RollView::tick()
{
    const double pos = playheadSource ? playheadSource() : -1.0;
    const double old = model->lastPlayheadSeconds;
    if (pos == old || (pos < 0.0 && old < 0.0))
        return;

    const int noteAreaHeight = getHeight() - laneAreaHeight();
    juce::Rectangle<int> dirty;
    if (old >= 0.0)
        dirty = rollGeometry::playheadStrip (*model, old, noteAreaHeight);

    model->lastPlayheadSeconds = pos < 0.0 ? -1.0 : pos;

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
    const int G = juce::jmin (w, RollViewport::gutter);
    const int L = juce::jmin (laneAreaHeight(), h);
    const int A = h - L;
    const int W = w - G;
    const int n = rollGeometry::rows (m);
    const double r = juce::jmax (rollGeometry::rowHeight (m), 1.0);
    const auto clip = g.getClipBounds();

    g.setColour (juce::Colour (colours::face));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);
    g.setColour (juce::Colour (colours::dark));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 4.0f, 1.0f);

    if (clip.getX() < G)
    {
        g.setColour (juce::Colour (colours::dark));
        g.fillRect (0, 0, G, A);
        g.setFont (juce::Font (9.0f));
        for (int k = m.lowNote; k <= m.highNote; ++k)
        {
            const auto y = (float) rollGeometry::noteY (m, k);
            g.setColour (juce::Colour (isBlackKey (k) ? colours::blackKey : colours::whiteKey));
            g.fillRect (juce::Rectangle<float> (0.0f, y, (float) G, (float) r - 1.0f));
            if (k % 12 == 0 && r > 9.0)
            {
                g.setColour (juce::Colour (colours::disabled));
                g.drawText ("C" + juce::String (k / 12 - 1), juce::Rectangle<float> (3.0f, y, (float) (G - 5), (float) r),
                            juce::Justification::centredLeft, false);
            }
        }
    }
    juce::ignoreUnused (n);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (G, 0, W, A);
        g.setOrigin (G, 0);

        g.setColour (juce::Colour (colours::blackKeyRow));
        for (int k = m.lowNote; k <= m.highNote; ++k)
            if (isBlackKey (k))
                g.fillRect (juce::Rectangle<float> (0.0f, (float) rollGeometry::noteY (m, k), (float) W, (float) r - 1.0f));

        if (m.beatsPerSecond > 0.0 && m.beatsPerBar > 0)
        {
            const double bar = m.beatsPerBar / m.beatsPerSecond;
            const double end = m.viewStart + m.secondsPerPixel * m.viewWidth;
            g.setColour (juce::Colour (colours::barLine));
            for (double t = bar * std::floor (m.viewStart / bar); t <= end; t += bar)
                if (t >= m.viewStart)
                    g.fillRect ((int) rollGeometry::timeX (m, t), 0, 1, A);
        }

        const float hh = (float) juce::jmax (r - 1.0, 3.0);
        const float corner = juce::jmin (0.3f * hh, 2.0f);
        auto noteBox = [&m, hh] (const SourceNote& note)
        {
            const auto x0 = (float) rollGeometry::timeX (m, note.start);
            const auto x1 = (float) rollGeometry::timeX (m, note.end);
            return juce::Rectangle<float> (x0, (float) rollGeometry::noteY (m, note.note), juce::jmax (x1 - x0, 2.0f), hh);
        };

        if (showPerformed)
        {
            g.setColour (juce::Colour (colours::accent));
            forEachVisibleNote (m, m.performedNotes, indexFor (m.performedNotes, performedIndex, performedKey, performedSize),
                                [&] (int i) { g.fillRoundedRectangle (noteBox (m.performedNotes[(size_t) i]), corner); });
        }

        g.setColour (juce::Colour (colours::sourceNote));
        forEachVisibleNote (m, m.sourceNotes, indexFor (m.sourceNotes, sourceIndex, sourceKey, sourceSize), [&] (int i)
        {
            const auto box = noteBox (m.sourceNotes[(size_t) i]);
            g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (box.getWidth() - 1.0f, 0.0f),
                                    juce::jmax (hh - 1.0f, 0.0f), corner, 1.4f);
        });

        if (m.hoveredNote >= 0 && m.hoveredNote < (int) m.sourceNotes.size())
        {
            const auto box = noteBox (m.sourceNotes[(size_t) m.hoveredNote]);
            g.setColour (juce::Colour (colours::white));
            g.drawRoundedRectangle (box.getX() - 1.5f, box.getY() - 1.5f, box.getWidth() + 3.0f, hh + 3.0f, corner, 1.5f);
        }

        if (m.lastPlayheadSeconds >= 0.0)
        {
            const auto x = (float) rollGeometry::timeX (m, m.lastPlayheadSeconds);
            if (x >= 0.0f && x <= (float) W)
            {
                g.setColour (juce::Colour (colours::playhead));
                g.fillRect (juce::Rectangle<float> (x - 0.75f, 0.0f, 1.5f, (float) A));
            }
        }
    }

    if (w > 0 && L > 0 && clip.getBottom() > A)
        paintLanes (g, w, h, L);
}

void RollView::paintLanes (juce::Graphics& g, int w, int h, int L) const
{
    const auto& m = *model;
    const int A = h - L;
    const int gutter = RollViewport::gutter;
    g.setColour (juce::Colour (colours::dark));
    g.fillRect (gutter, A, juce::jmax (w - gutter, 0), L);
    if (w > gutter)
    {
        g.setColour (juce::Colour (colours::idleOutline));
        g.fillRect (gutter, A, w - gutter, 1);
    }

    if (lanes != nullptr)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (gutter, A, juce::jmax (w - gutter, 0), L);
        const int mid = A + L / 2;
        auto xOf = [&m, gutter] (double t) { return (float) ((t - m.viewStart) / m.secondsPerPixel + gutter); };

        for (auto& id : shownLaneIds)
        {
            const auto& points = lanes->lane (id);
            if (points.empty())
                continue;
            const auto colour = laneColour (id);

            if (id == "velocity")
            {
                g.setColour (colour.withAlpha ((juce::uint8) 0xD9));
                for (auto& p : points)
                {
                    const float x = xOf (p.time);
                    if (x >= 48.0f && x <= (float) w)
                        g.fillRect (juce::Rectangle<float> (x, (float) (h - L * p.value), 2.5f, (float) (L * p.value)));
                }
                continue;
            }

            const bool pitch = id == "pitch";
            lanePath.clear();
            bool started = false;
            for (auto& p : points)
            {
                const float x = xOf (p.time);
                if (x < 12.0f || x > (float) (w + 40))
                    continue;
                const float y = pitch ? (float) (mid - 0.42 * L * p.value) : (float) (h - 0.9 * L * p.value);
                if (! started) lanePath.startNewSubPath (x, y);
                else           lanePath.lineTo (x, y);
                started = true;
            }
            if (! started)
                continue;
            if (pitch)
            {
                g.setColour (juce::Colour (colours::dim));
                g.fillRect (gutter, mid, w - gutter, 1);
            }
            g.setColour (colour);
            g.strokePath (lanePath, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    g.setFont (smallFont());
    g.setColour (juce::Colour (colours::dim));
    g.drawText ("PERFORMED EXPRESSION   " + shownLaneLabels.joinIntoString ("   "),
                juce::Rectangle<float> (58.0f, (float) (A + 2), (float) juce::jmax (w - gutter - 12, 0), (float) juce::jmax (L - 4, 0)),
                juce::Justification::topLeft, false);
}

} // namespace tw
