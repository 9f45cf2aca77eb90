/*
 * Maps between seconds of the performance and ticks of the source file, using a table of tempo
 * changes built once in the constructor. Each entry holds its tick, the new tempo and the absolute
 * seconds at which it starts. Both lookups take the last entry at or before their point and
 * extrapolate linearly at that entry's tempo. Performance time 0 is the source's first note-on, so
 * firstNoteOnSeconds is added going in and subtracted going out.
 */
#include "processor/exact/ReferenceClock.h"

#include <algorithm>
#include <cmath>

namespace tw
{

namespace
{
    constexpr double defaultTempo = 500000.0;
    // Far beyond any tick a track chunk can reach, and still exact in a double.
    constexpr double largestTick = 1.0e15;

    // The 24-bit tempo of an FF 51 meta, after its variable-length length field.
    std::optional<double> tempoOf (const std::vector<std::uint8_t>& bytes)
    {
        if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0x51)
            return std::nullopt;

        // Skips the continuation bytes of the length field and then its final byte, so that at
        // lands on the first tempo byte.
        std::size_t at = 2;
        while (at < bytes.size() && (bytes[at] & 0x80) != 0)
            ++at;
        ++at;
        if (at + 3 > bytes.size())
            return std::nullopt;
        return double ((bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2]);
    }
}

ReferenceClock::ReferenceClock (const ReferenceTiming& timing)
    : ticksPerQuarter (timing.timeFormat), firstNoteOnSeconds (timing.firstNoteOnSeconds)
{
    double tick = 0.0, tempo = defaultTempo, seconds = 0.0;
    for (const auto& event : timing.tempoEvents)
    {
        const auto eventTempo = tempoOf (event.bytes);
        if (! eventTempo)
            continue;

        // Adds the seconds up to this event at the previous tempo; at 480 ticks per quarter,
        // reaching tick 960 at 500000 adds 1.0 s.
        seconds += tempo * (event.tick - tick) / 1000000.0 / ticksPerQuarter;
        changes.push_back ({ event.tick, *eventTempo, seconds });
        tick = event.tick;
        tempo = *eventTempo;
    }
}

std::optional<std::int64_t> ReferenceClock::tickAt (double performanceSeconds) const
{
    const double t = performanceSeconds + firstNoteOnSeconds;
    double tick = 0.0, seconds = 0.0, tempo = defaultTempo;
    for (const auto& change : changes)
    {
        // Entries are in ascending seconds, following list order; the walk stops at the first
        // change that lies after t.
        if (t < change.seconds)
            break;
        tick = change.tick;
        seconds = change.seconds;
        tempo = change.tempo;
    }

    // Example: 1.5 s, with the last change at tick 960, 1.0 s and tempo 500000, at 480 per
    // quarter, gives 0.5 * 1e6 / 500000 * 480 + 960 = 1440.
    const double exact = (t - seconds) * 1000000.0 / tempo * ticksPerQuarter + tick;
    if (std::isnan (exact) || exact > largestTick)
        return std::nullopt;
    // Times before tick 0 are clamped to 0; std::round rounds halves away from zero.
    return static_cast<std::int64_t> (std::round (std::max (exact, 0.0)));
}

double ReferenceClock::secondsAt (std::int64_t tick) const
{
    const double k = static_cast<double> (tick);
    double sum = 0.0, segmentTick = 0.0, tempo = defaultTempo;
    for (const auto& change : changes)
    {
        if (change.tick > k)
            break;
        sum = change.seconds;
        segmentTick = change.tick;
        tempo = change.tempo;
    }
    return sum + (k - segmentTick) * tempo / 1000000.0 / ticksPerQuarter - firstNoteOnSeconds;
}

} // namespace tw
