/*
 * Paints the five expression lanes on the roll's time axis, reading the shared ConsoleLaneModel
 * and never changing it. paint draws the beat grid over the whole height, then for each lane its
 * stripes if not applicable, its divider, its reason text or its curves, and its caption chip,
 * then the playhead line. paintCurves uses the model's curves, sorted by first point, and each
 * lane's longestCurve span to reach only the curves under the clip. playheadStrip gives the owner
 * the small rectangle to repaint when the playhead moves, wider than the line paint draws so its
 * soft edges are covered.
 */
#include "console/native/ConsoleLaneView.h"

#include "console/native/ConsoleNativeText.h"

#include <algorithm>
#include <cmath>

namespace tw::console
{

namespace
{

// drawNativeText compares the family with this exact name and uses the embedded face for it when
// ConsoleText holds one.
const juce::String mono { "Share Tech Mono" };
constexpr float timeLeft = ConsoleLaneModel::keyStrip;   // right of the captions, as in the roll

// Rounds the corners, not the size, so two rectangles that share an edge meet with no gap or
// overlap: x0 0.4 and x1 10.6 give left 0 and width 11.
juce::Rectangle<int> wholePixels (float x0, float y0, float x1, float y1)
{
    const auto left = juce::roundToInt (x0), top = juce::roundToInt (y0);
    return { left, top, juce::roundToInt (x1) - left, juce::roundToInt (y1) - top };
}

} // namespace

ConsoleLaneView::ConsoleLaneView (const ConsoleLaneModel& modelToShow, const ConsoleText& textToUse,
                                  const NativeGeometry& geometryToUse, std::function<double()> playhead)
    : model (modelToShow), text (textToUse), geometry (geometryToUse), playheadSeconds (std::move (playhead))
{
    setTitle ("Expression lanes");
    // The view only draws; clicks pass through to the component behind it.
    setInterceptsMouseClicks (false, false);
}

juce::Rectangle<int> ConsoleLaneView::playheadStrip (double seconds) const
{
    const auto x = model.timeX (seconds);

    // No strip for a negative time, which means no playhead, for a non-finite x, as an infinite
    // secondsPerPixel ratio gives, or for an x more than 2 pixels outside the time area.
    if (seconds < 0.0 || ! std::isfinite (x) || x < timeLeft - 2.0f || x > (float) getWidth() + 2.0f)
        return {};

    // Five pixels from two left of floor(x): x 100.3 gives 98 to 103, which holds the 1.2-pixel
    // line paint draws from 99.7 to 100.9.
    return { (int) std::floor (x) - 2, 0, 5, getHeight() };
}

float ConsoleLaneView::pitchOffset (double value, double pitchScale)
{
    // Keeps the divisor below above zero when pitchScale is zero or negative.
    const double p = juce::jmax (pitchScale, 1e-6);
    const double v = juce::jlimit (-p, p, value * pitchScale);
    const double sign = v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
    // A log curve scaled so 0 maps to 0 and ±p to ±10 pixels, which gives small bends more height
    // than a linear scale: with pitchScale 2, value 0.01 makes v 0.02, log1p(1)/log1p(100) is
    // about 0.15, so 1.5 pixels.
    return (float) (10.0 * sign * std::log1p (std::abs (v) / 0.02) / std::log1p (p / 0.02));
}

void ConsoleLaneView::paintCurves (juce::Graphics& g, size_t lane, float y0)
{
    const auto& info = model.lanes[lane];
    // Values 0 to 1 rise 20 pixels above yb; the pitch lane centres on yc instead.
    const float yb = y0 + 25.8f;
    const float yc = y0 + 13.9f;
    // Only the time under the clip: a playhead frame repaints a strip a few pixels wide.
    const auto clip = g.getClipBounds();
    // The window reaches 4 pixels past each clip edge so a line segment that enters from just
    // outside is still drawn; it never starts left of the time area.
    const double left = juce::jmax ((double) timeLeft, (double) clip.getX() - 4.0);
    const double right = juce::jmin (getWidth(), clip.getRight() + 4);
    // t0 starts a further 4 pixels earlier, so a point up to that far left, such as the start of a
    // 4-pixel velocity bar, is still reached.
    const double t0 = model.roll.viewStart + (left - 4.0 - ConsoleLaneModel::keyStrip) * model.roll.secondsPerPixel;
    const double t1 = model.roll.viewStart + (right - ConsoleLaneModel::keyStrip) * model.roll.secondsPerPixel;
    const juce::String id (info.id);

    auto yOf = [&] (double value)
    {
        if (id == "pitch")
            return yc - pitchOffset (value, model.pitchScale);
        return yb - 20.0f * (float) juce::jlimit (0.0, 1.0, value);
    };

    // Curves are sorted by their first point: skip those that end before the window, stop
    // at the first that starts after it.
    const auto& curves = model.curves[lane];
    const auto earliest = t0 - model.longestCurve[lane];
    // A curve whose first point is before t0 less the longest span cannot reach t0; front() needs
    // every curve to hold at least one point.
    auto firstCurve = std::lower_bound (curves.begin(), curves.end(), earliest,
                                        [] (const LaneCurve& c, double t) { return c.points.front().time < t; });
    // One more curve is kept; the end check below skips it if it ends before t0.
    if (firstCurve != curves.begin())
        --firstCurve;

    for (auto curveIt = firstCurve; curveIt != curves.end() && curveIt->points.front().time <= t1; ++curveIt)
    {
        const auto& points = curveIt->points;
        // This curve starts early enough but ends before the window.
        if (points.back().time < t0)
            continue;

        // Points run in time order: start one before the window, stop one after it.
        auto first = std::lower_bound (points.begin(), points.end(), t0,
                                       [] (const LanePoint& p, double t) { return p.time < t; });
        if (first != points.begin())
            --first;

        // Velocity draws a bar per point rather than a line between points.
        if (id == "velocity")
        {
            g.setColour (juce::Colour (info.colour).withAlpha ((juce::uint8) 0xd9));
            for (auto it = first; it != points.end() && it->time <= t1; ++it)
            {
                const auto v = (float) juce::jlimit (0.0, 1.0, it->value);
                // A 4-pixel bar from the point's x, its height 20 pixels times the value clamped
                // to 0 to 1.
                g.fillRect (model.timeX (it->time), yb - 20.0f * v, 4.0f, 20.0f * v);
            }
            continue;
        }

        juce::Path path;
        int count = 0;
        // The first point past t1 is added before the break, so the line runs on to the window's
        // right edge.
        for (auto it = first; it != points.end(); ++it)
        {
            const juce::Point<float> p { model.timeX (it->time), yOf (it->value) };
            if (count++ == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
            if (it->time > t1)
                break;
        }

        // A single point has no segment to stroke.
        if (count > 1)
        {
            g.setColour (juce::Colour (info.colour));
            g.strokePath (path, juce::PathStrokeType (1.8f));
        }
    }
}

void ConsoleLaneView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float lh = geometry.laneH;
    const auto clip = g.getClipBounds().toFloat();

    // Rebuilt on each paint; an empty result draws no grid.
    const auto marks = beatGrid (model.roll);
    // Every beat gets a line only when beats are at least 8 pixels apart; at 6 pixels only the
    // first beat of each bar is drawn.
    const bool everyBeat = marks.size() >= 2 && model.timeX (marks[1].time) - model.timeX (marks[0].time) >= 8.0f;
    g.setColour (juce::Colour (0x1a5ff2f2u));
    for (const auto& mark : marks)
    {
        const float x = model.timeX (mark.time);
        // A line is drawn only in the time area and within a pixel of the clip, so a playhead
        // frame redraws just its few lines.
        if (x >= timeLeft && x <= w && (everyBeat || mark.beat == 1) && x + 1.0f >= clip.getX() && x - 1.0f <= clip.getRight())
            g.fillRect (x - 0.5f, 0.0f, 1.0f, h);
    }

    for (size_t i = 0; i < model.lanes.size(); ++i)
    {
        const auto& lane = model.lanes[i];
        const float y0 = lh * (float) i;
        const auto colour = juce::Colour (lane.colour);
        const bool notApplicable = lane.state == LaneState::notApplicable;

        // Lanes entirely outside the clip are skipped.
        if (y0 > clip.getBottom() || y0 + lh < clip.getY())
            continue;

        if (notApplicable)
        {
            juce::Graphics::ScopedSaveState state (g);
            // The stripes extend past the lane and are cut to it here; the saved state restores
            // the clip afterwards.
            g.reduceClipRegion (wholePixels (0.0f, y0, w, y0 + lh));
            const float root2 = std::sqrt (2.0f);
            juce::Path stripes;
            // Each band is 5√2 wide along the top and shifted lh left at the bottom, a 45-degree
            // slant; the loop runs until bands pass the lane's width plus that shift.
            for (float k = 0.0f; k < (lh + w) / root2 + 10.0f; k += 10.0f)
            {
                stripes.startNewSubPath (k * root2, y0);
                stripes.lineTo ((k + 5.0f) * root2, y0);
                stripes.lineTo ((k + 5.0f) * root2 - lh, y0 + lh);
                stripes.lineTo (k * root2 - lh, y0 + lh);
                stripes.closeSubPath();
            }
            g.setColour (juce::Colour (0x47000000u));
            g.fillPath (stripes);
        }

        g.setColour (juce::Colour (0x145ff2f2u));
        // A one-pixel divider along each lane's bottom edge.
        g.fillRect (0.0f, y0 + lh - 1.0f, w, 1.0f);

        if (lane.state != LaneState::on)
        {
            // Empty and not-applicable lanes show their reason instead of curves, drawn only when
            // the clip reaches the text's left edge.
            if (clip.getRight() >= geometry.reasonTextLeft)
                drawNativeText (g, text, lane.reason, juce::Colour (notApplicable ? 0xff74735fu : 0xff5b8f92u),
                                NativeAlign::left, false, mono, 11.0f, geometry.reasonTextLeft, y0 + lh * 0.5f, 0.22f);
        }
        else
        {
            juce::Graphics::ScopedSaveState state (g);
            // Curves are clipped to the time area so they never cross the caption column.
            g.reduceClipRegion (wholePixels (timeLeft, y0, w, y0 + lh));
            paintCurves (g, i, y0);
        }

        if (! clip.intersects (juce::Rectangle<float> (geometry.chipX, y0 + geometry.chipY, geometry.chipW, geometry.chipH)))
            continue;

        // The layer fades the chip's fill, border and caption together: 60 percent for an empty
        // lane, full for the others.
        g.beginTransparencyLayer (lane.state == LaneState::empty ? 0.6f : 1.0f);
        g.setColour (juce::Colour (notApplicable ? 0xff0b2227u : 0xff07303au));
        g.fillRoundedRectangle (geometry.chipX, y0 + geometry.chipY, geometry.chipW, geometry.chipH, 2.0f);
        g.setColour (notApplicable ? juce::Colour (0xff4d4c42u) : colour);
        g.drawRoundedRectangle (geometry.chipX + 0.5f, y0 + geometry.chipY + 0.5f, juce::jmax (geometry.chipW - 1.0f, 0.0f),
                                juce::jmax (geometry.chipH - 1.0f, 0.0f), 2.0f, 1.0f);
        drawNativeText (g, text, lane.caption, notApplicable ? juce::Colour (0xff7b7a6cu) : colour, NativeAlign::left, true,
                        mono, 11.0f, geometry.chipX + 7.0f, y0 + geometry.chipY + 11.5f, 0.0f);
        g.endTransparencyLayer();
    }

    // With no playhead callback the time is -1 and no line is drawn.
    if (const auto seconds = playheadSeconds ? playheadSeconds() : -1.0; seconds >= 0.0)
    {
        const float x = model.timeX (seconds);
        if (x >= timeLeft && x <= w)
        {
            g.setColour (juce::Colour (0xcccffcffu));
            g.fillRect (x - 0.6f, 0.0f, 1.2f, h);
        }
    }
}

} // namespace tw::console
