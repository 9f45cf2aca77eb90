/*
 * Applies the piano exact-boundary pass to a playback schedule, in place. runExactPass picks a
 * preset and bypasses unless four things hold: the preset is known, the reference is loaded, the
 * schedule is piano in standard mode on one channel with a positive time format, and the preset is
 * not the neutral one. writePassFile then writes the reference tempo events and the schedule,
 * sorted by tick on the reference grid, into a two-track file, recording which schedule index sits
 * at each track position. The boundary stage reads that file back, and matchesWrittenTrack
 * confirms the read track is the one written. Only then are velocities changed and releases
 * retimed.
 */
#include "processor/exact/ExactPass.h"

#include "processor/exact/BoundaryStage.h"
#include "processor/exact/ExactPassPresets.h"
#include "processor/exact/ReferenceClock.h"
#include "processor/exact/TrackChunkWriter.h"
#include "processor/exact/VelocityAdjustment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tw
{

namespace
{
    // choosePreset returns this name for the neutral style, and runExactPass bypasses it before
    // any file is written.
    constexpr const char* neutralPreset = "piano_v2_medium_natural";

    // A 0x9n message with velocity zero is not counted as a note-on here, so it is neither counted
    // nor given a velocity offset.
    bool isNoteOn (const zn3::Schedule::Event& event)
    {
        return event.length == 3 && (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] != 0;
    }

    // The declared length is clamped to the stored byte array, so writing and comparing never go
    // past it, and a negative length gives 0.
    std::size_t lengthOf (const zn3::Schedule::Event& event)
    {
        return (std::size_t) juce::jlimit (0, (int) event.bytes.size(), (int) event.length);
    }

    std::int32_t countNotes (const zn3::Schedule& schedule)
    {
        return (std::int32_t) std::count_if (schedule.events.begin(), schedule.events.end(), isNoteOn);
    }

    // Skips empty and system events. The result is true when every channel message has the same
    // channel, and also for a schedule with no channel messages.
    bool usesOneChannel (const zn3::Schedule& schedule)
    {
        int channel = -1;
        for (const auto& event : schedule.events)
        {
            if (event.length < 1 || event.bytes[0] >= 0xF0)
                continue;
            const int eventChannel = event.bytes[0] & 0x0F;
            if (channel >= 0 && eventChannel != channel)
                return false;
            channel = eventChannel;
        }
        return true;
    }

    // The two-track file, and for each position of the performance track the schedule index
    // written there and its tick.
    struct PassFile
    {
        std::vector<std::uint8_t> bytes;
        // order[p] is the schedule index written at position p of the performance track. ticks[p]
        // is that event's tick on the reference grid.
        std::vector<std::size_t> order;
        std::vector<std::int64_t> ticks;
    };

    // Writes the low count bytes of value, most significant first. For example, value 6 with count
    // 4 gives 00 00 00 06.
    void appendBigEndian (std::vector<std::uint8_t>& out, std::uint32_t value, int count)
    {
        for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
            out.push_back ((std::uint8_t) ((value >> shift) & 0xFF));
    }

    // Empty text when written; otherwise the reason the schedule cannot be put on the grid.
    juce::String writePassFile (PassFile& file, const zn3::Schedule& schedule,
                                const ReferenceTiming& timing, const ReferenceClock& clock)
    {
        // The division is a 15-bit header field; a larger grid would be written as another one.
        if (timing.timeFormat > 0x7FFF)
            return "unsupported_timing";

        // Header with length 6, format 1 and two tracks, keeping the reference division so that
        // ticks keep their meaning on the reference grid.
        file.bytes.insert (file.bytes.end(), { 'M', 'T', 'h', 'd' });
        appendBigEndian (file.bytes, 6, 4);
        appendBigEndian (file.bytes, 1, 2);
        appendBigEndian (file.bytes, 2, 2);
        appendBigEndian (file.bytes, (std::uint32_t) timing.timeFormat, 2);

        std::vector<TickEvent> reference;
        for (const auto& event : timing.tempoEvents)
        {
            // Non-finite or huge tempo ticks bypass here, because llround only gives a defined
            // result for values within range.
            if (! std::isfinite (event.tick) || std::abs (event.tick) > 1.0e15)
                return "tick_out_of_range";
            reference.push_back ({ (std::int64_t) std::llround (event.tick), event.bytes });
        }
        // The sort is stable, so tempo events at the same tick keep their reference order.
        std::stable_sort (reference.begin(), reference.end(),
                          [] (const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
        if (! writeTrackChunk (file.bytes, reference))
            return "tick_out_of_range";

        const auto count = schedule.events.size();
        std::vector<std::int64_t> tickOf (count);
        // Each schedule time is converted once. Any time the clock cannot place bypasses the whole
        // pass before anything is written for the performance.
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto tick = clock.tickAt (schedule.events[i].seconds);
            if (! tick)
                return "tick_out_of_range";
            tickOf[i] = *tick;
        }

        file.order.resize (count);
        std::iota (file.order.begin(), file.order.end(), std::size_t { 0 });
        // The sort is stable, so events at one tick keep schedule order; for example, a release
        // and a new note-on at the same tick stay as scheduled.
        std::stable_sort (file.order.begin(), file.order.end(),
                          [&] (std::size_t a, std::size_t b) { return tickOf[a] < tickOf[b]; });

        // A delta and a three-byte message each, at most: the track is written without regrowing.
        file.bytes.reserve (file.bytes.size() + count * 8 + 16);
        file.ticks.reserve (count);
        TrackChunkWriter performance (file.bytes);
        for (auto index : file.order)
        {
            const auto& event = schedule.events[index];
            // The written length is bounded by lengthOf, and matchesWrittenTrack later compares
            // against the same bound.
            if (! performance.add (tickOf[index], event.bytes.data(), lengthOf (event)))
                return "tick_out_of_range";
            file.ticks.push_back (tickOf[index]);
        }
        if (! performance.finish())
            return "tick_out_of_range";
        return {};
    }

    // The adjustments index the performance track as read back; they may only be applied when
    // that track holds exactly the schedule's events in the written order.
    bool matchesWrittenTrack (const ParsedMidiFile& parsed, const PassFile& file,
                              const zn3::Schedule& schedule, const std::vector<BoundaryAdjustment>& adjustments)
    {
        // The read performance track must hold exactly one event beyond those written; that extra
        // last event is left unchecked by the loop below.
        if (parsed.tracks.size() != 2 || parsed.tracks[1].size() != file.order.size() + 1)
            return false;

        for (std::size_t p = 0; p < file.order.size(); ++p)
        {
            const auto& read = parsed.tracks[1][p];
            const auto& written = schedule.events[file.order[p]];
            // Position p must match both the tick and the bytes written there, so any reordering
            // or rewriting between write and read causes a bypass.
            if (read.tick != file.ticks[p] || ! read.bytes.equals (written.bytes.data(), lengthOf (written)))
                return false;
        }

        // Every adjustment must name the performance track and a written position, so moveReleases
        // can index ticks and moved without further checks.
        return std::all_of (adjustments.begin(), adjustments.end(), [&] (const BoundaryAdjustment& a) {
            return a.track == 1 && a.eventIndex >= 0 && (std::size_t) a.eventIndex < file.order.size();
        });
    }

    // Rebuilds the schedule in the adjusted tick order and retimes only the events that were
    // moved.
    void moveReleases (zn3::Schedule& schedule, const PassFile& file,
                       const std::vector<BoundaryAdjustment>& adjustments, const ReferenceClock& clock)
    {
        const auto count = file.order.size();
        // A copy of the written ticks in which each moved release takes its new tick. A position
        // that appears twice keeps the last adjustment.
        auto ticks = file.ticks;
        std::vector<bool> moved (count, false);
        for (const auto& adjustment : adjustments)
        {
            ticks[(std::size_t) adjustment.eventIndex] = adjustment.newReleaseTick;
            moved[(std::size_t) adjustment.eventIndex] = true;
        }

        std::vector<std::size_t> sorted (count);
        std::iota (sorted.begin(), sorted.end(), std::size_t { 0 });
        // The sort is stable, so events tied at a tick keep their written order.
        std::stable_sort (sorted.begin(), sorted.end(),
                          [&] (std::size_t a, std::size_t b) { return ticks[a] < ticks[b]; });

        const auto timeAt = [&] (std::size_t p) { return schedule.events[file.order[p]].seconds; };

        // Time of the first unmoved event after each sorted place: a moved release may not pass it.
        constexpr auto infinity = std::numeric_limits<double>::infinity();
        std::vector<double> nextUnmoved (count, infinity);
        // Walks backwards, so nextUnmoved[i] becomes the time of the first unmoved event after
        // sorted place i, or infinity when there is none. For example, with place 1 moved and
        // place 2 unmoved at 2.0 s, nextUnmoved[0] and nextUnmoved[1] are both 2.0.
        for (std::size_t i = count; i-- > 1;)
            nextUnmoved[i - 1] = moved[sorted[i]] ? nextUnmoved[i] : timeAt (sorted[i]);

        std::vector<zn3::Schedule::Event> rebuilt;
        rebuilt.reserve (count);
        double previous = -infinity;
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto p = sorted[i];
            // Events are moved out of the old vector, which is replaced whole below. This relies
            // on file.order still indexing the schedule as written.
            auto event = std::move (schedule.events[file.order[p]]);
            if (moved[p])
                event.seconds = std::min (nextUnmoved[i], std::max (previous, clock.secondsAt (ticks[p])));
            previous = event.seconds;
            rebuilt.push_back (std::move (event));
        }
        schedule.events = std::move (rebuilt);
    }

    void adjustVelocities (zn3::Schedule& schedule, int velocityOffset)
    {
        // A zero offset leaves every byte as it was, and other offsets change only note-on
        // velocities.
        if (velocityOffset == 0)
            return;
        for (auto& event : schedule.events)
            if (isNoteOn (event))
                event.bytes[2] = (std::uint8_t) adjustVelocity (event.bytes[2], velocityOffset);
    }

    // Counters are cleared so that a bypass reports none; ran, preset and notes keep their values.
    void bypass (ExactPassReport& report, const juce::String& detail)
    {
        report.status = "BYPASS";
        report.detail = detail;
        report.releases = report.suppressed = report.velocities = 0;
    }
}

ExactPassReport runExactPass (zn3::Schedule& schedule, const ReferenceTiming& timing,
                              const juce::String& instrumentId, const juce::String& midiMode,
                              const juce::String& styleId, bool referenceLoaded)
{
    ExactPassReport report;
    report.preset = choosePreset (instrumentId, styleId);
    // With no preset the report keeps ran false and an empty status.
    if (report.preset.isEmpty())
        return report;

    report.ran = true;
    // Notes are counted before any bypass, so every report of a pass that ran carries the note
    // count.
    report.notes = countNotes (schedule);

    const bool inScope = instrumentId == "piano" && midiMode == "standard"
                      && usesOneChannel (schedule) && timing.timeFormat > 0;
    const auto* preset = findExactPassPreset (report.preset);

    // The first failing check names the bypass, so this order decides which reason wins when
    // several apply.
    if (preset == nullptr)
        bypass (report, "invalid_preset");
    else if (! referenceLoaded)
        bypass (report, "disabled");
    else if (! inScope)
        bypass (report, "scope_unproven");
    else if (report.preset == neutralPreset)
        bypass (report, "neutral");
    // Status is still empty here only when every check passed.
    if (report.status.isNotEmpty())
        return report;

    const ReferenceClock clock (timing);
    PassFile file;
    if (auto problem = writePassFile (file, schedule, timing, clock); problem.isNotEmpty())
    {
        bypass (report, problem);
        return report;
    }

    ParsedMidiFile parsed;
    auto outcome = runBoundaryStage (file.bytes, preset->velocityOffset, preset->articulation, &parsed);
    // Any outcome other than an applied one passes its detail on as the bypass reason, and the
    // schedule is left untouched.
    if (outcome.status != "APPLIED")
    {
        bypass (report, outcome.detail);
        return report;
    }
    // Checked before the schedule is changed, so a mismatch leaves it exactly as it was.
    if (! matchesWrittenTrack (parsed, file, schedule, outcome.adjustments))
    {
        bypass (report, "performance_track_mismatch");
        return report;
    }

    report.status = outcome.status;
    report.detail = outcome.detail;
    report.releases = outcome.releases;
    report.suppressed = outcome.suppressed;
    report.velocities = outcome.velocities;

    // Velocities are changed in place without reordering, so file.order still indexes the schedule
    // when moveReleases runs next.
    adjustVelocities (schedule, preset->velocityOffset);
    if (! outcome.adjustments.empty())
        moveReleases (schedule, file, outcome.adjustments, clock);
    return report;
}

} // namespace tw
