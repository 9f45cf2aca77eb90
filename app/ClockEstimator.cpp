#include "app/ClockEstimator.h"

#include <algorithm>
#include <cmath>

namespace tw_app
{

double TickLine::slopeError() const noexcept
{
    return spread > 0.0 ? residualSd / std::sqrt (spread) : 0.0;
}

TickLine fitTickLine (const double* times, int count) noexcept
{
    TickLine line;
    line.count = count;
    if (count < 2)
        return line;

    line.meanIndex = (count - 1) * 0.5;
    double sumTime = 0.0;
    for (int k = 0; k < count; ++k)
        sumTime += times[k];
    line.meanTime = sumTime / count;

    double sxy = 0.0;
    for (int k = 0; k < count; ++k)
    {
        const double dx = k - line.meanIndex;
        line.spread += dx * dx;
        sxy += dx * (times[k] - line.meanTime);
    }
    line.slope = sxy / line.spread;

    if (count > 2)
    {
        double squares = 0.0;
        for (int k = 0; k < count; ++k)
        {
            const double r = times[k] - line.timeAt (k);
            squares += r * r;
        }
        line.residualSd = std::sqrt (squares / (count - 2));
    }
    return line;
}

void ClockEstimator::reset() noexcept
{
    segmentStart = segmentCount = 0;
    fittedInterval = 0.0;
    captured = false;
    following = true;
    roughShown = false;
    clockState = ClockState::waiting;
}

void ClockEstimator::update (ClockInput& input, bool sharedBus, double now)
{
    const auto r = input.consumed();
    const auto w = input.written();

    if (sharedBus)
    {
        // The same bus as our output would echo our own MIDI back: never listen to it.
        if (w != r)
            input.consumeUpTo (w);
        reset();
    }
    else if (w != r)
    {
        for (auto i = r; i < w; ++i)
            addTick (input.tickAt (i));
        input.consumeUpTo (w);
    }

    if ((clockState == ClockState::acquiring || clockState == ClockState::locked) && now - lastTick >= lossTimeout)
        clockState = ClockState::stopped;
}

void ClockEstimator::startSegment (double t) noexcept
{
    segmentStart = 0;
    segmentCount = 1;
    segment[0] = t;
    fittedInterval = 0.0;
}

void ClockEstimator::keepNewest (int count) noexcept
{
    segmentStart = (segmentStart + segmentCount - count) % segmentSize;
    segmentCount = count;
}

void ClockEstimator::addTick (double t)
{
    lastTick = t;

    if (clockState == ClockState::waiting || clockState == ClockState::stopped)
    {
        startSegment (t);
        clockState = ClockState::acquiring;
        return;
    }

    const auto d = t - tickOf (segmentCount - 1);
    const bool outOfRange = ! (d >= shortestInterval && d <= longestInterval);
    // A missing or doubled tick is far off the interval the line has found so far.
    const bool offTheLine = fittedInterval > 0.0 && (d < 0.75 * fittedInterval || d > 1.25 * fittedInterval);
    if (outOfRange || offTheLine)
    {
        startSegment (t);
        clockState = ClockState::acquiring;
        return;
    }

    if (segmentCount == segmentSize)
        keepNewest (segmentSize - 1);
    segment[(size_t) ((segmentStart + segmentCount) % segmentSize)] = t;
    ++segmentCount;

    if (segmentCount - 1 <= intervalsBeforeEstimate)
    {
        clockState = ClockState::acquiring;
        return;
    }
    estimate();
}

int ClockEstimator::fillOrdered() noexcept
{
    // Times relative to the stretch's first tick keep the sums well inside a double's precision.
    const double origin = tickOf (0);
    for (int k = 0; k < segmentCount; ++k)
        ordered[(size_t) k] = tickOf (k) - origin;
    return segmentCount;
}

int ClockEstimator::changeStart (int count) const noexcept
{
    // The tick where the new tempo began: the split that leaves the least scatter, with the ticks
    // before it on the old line and the ticks from it on a line of their own.
    const int older = count - changeProbe;
    const auto line = fitTickLine (ordered.data(), older);
    int best = older;
    double bestCost = -1.0;
    double onOldLine = 0.0;
    for (int c = older; c <= count - 3; ++c)
    {
        if (c > older)
        {
            const double r = ordered[(size_t) (c - 1)] - line.timeAt (c - 1);
            onOldLine += r * r;
        }
        const auto fresh = fitTickLine (ordered.data() + c, count - c);
        const double cost = onOldLine + fresh.residualSd * fresh.residualSd * (count - c - 2);
        if (bestCost < 0.0 || cost < bestCost)
        {
            bestCost = cost;
            best = c;
        }
    }
    return best;
}

bool ClockEstimator::newestTicksLeftTheLine (int count) const noexcept
{
    const int older = count - changeProbe;
    const auto line = fitTickLine (ordered.data(), older);

    double offset = 0.0;
    for (int k = older; k < count; ++k)
        offset += ordered[(size_t) k] - line.timeAt (k);
    offset /= changeProbe;

    // How far the mean of the newest ticks may stray by jitter alone, including the uncertainty of
    // the line carried forward to them.
    const double probeCentre = older + (changeProbe - 1) * 0.5;
    const double lever = probeCentre - line.meanIndex;
    const double spread = line.residualSd * std::sqrt (1.0 / changeProbe + 1.0 / older + lever * lever / line.spread);
    return std::abs (offset) > std::max (1.0e-4, 6.0 * spread);
}

void ClockEstimator::estimate()
{
    int count = fillOrdered();
    if (count >= 4 * changeProbe && newestTicksLeftTheLine (count))
    {
        keepNewest (count - changeStart (count));
        following = true;
        fittedInterval = 0.0;
        if (segmentCount - 1 <= intervalsBeforeEstimate)
            return;
        count = fillOrdered();
    }

    const auto line = fitTickLine (ordered.data(), count);
    fittedInterval = line.slope;
    const double bpm = 60.0 / (line.slope * ticksPerQuarter);
    const double error = bpm * line.slopeError() / line.slope;

    // A clock clearly outside 20 to 300 BPM never locks. The margin covers what jitter can still
    // move the estimate by, and a twentieth of a percent beside it, so a clock right at either end
    // stays locked.
    const double margin = 4.0 * error + 0.0005 * bpm;
    if (bpm - margin > 300.0 || bpm + margin < 20.0)
    {
        clockState = ClockState::acquiring;
        return;
    }

    const double inRange = juce::jlimit (20.0, 300.0, bpm);
    const double rounded = std::round (inRange * 100.0) / 100.0;
    const bool precise = error <= preciseBpm;

    // A shown tempo that came from a rough estimate gives way to the first precise one; a precise
    // one moves only by the hysteresis.
    if (! captured || (following && ! precise) || (roughShown && precise)
        || std::abs (inRange - shown) + 1e-9 >= hysteresis)
    {
        shown = rounded;
        roughShown = ! precise;
    }
    if (precise)
        following = false;
    captured = true;
    clockState = ClockState::locked;
}

} // namespace tw_app
