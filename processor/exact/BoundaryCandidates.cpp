/*
 * Finds note releases that a Staccato or Legato preset may move, then rechecks each move with
 * exact tempo arithmetic. findBoundaryCandidates groups note events by channel and key and pairs
 * each onset with its release. It then searches a floating-point tempo map for a new release tick
 * within the cut or extension bounds, dropping any move whose span touches a held sustain pedal.
 * qualifyCandidates takes that list and keeps only candidates whose note length and shift pass the
 * same bounds on an ExactTempoMap, so floating rounding cannot let a move through.
 */
#include "processor/exact/BoundaryCandidates.h"

#include "processor/exact/ExactTempoMap.h"
#include "processor/exact/FloatingTempoMap.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace tw
{

namespace
{
    // Bounds in seconds: only notes strictly longer than minimumNote and shorter than maximumNote
    // are moved, and a shortened note keeps at least minimumNote.
    constexpr double minimumNote = 0.04;
    constexpr double maximumNote = 1.5;
    constexpr double maximumCut = 0.18;
    constexpr double maximumExtension = 0.08;
    // The floating search allows a nanosecond of rounding; the exact check decides.
    constexpr double cutLimit = 0.180000001;
    constexpr double noteLimit = 0.039999999;
    constexpr double extensionLimit = 0.080000001;

    struct NotePair
    {
        const MidiFileEvent* onset = nullptr;
        const MidiFileEvent* release = nullptr;
    };

    struct Sustain
    {
        std::int64_t tick = 0;
        int value = 0;
    };

    struct Gathered
    {
        // sustain holds one tick-ordered list of controller 64 events for each of the 16 channels;
        // lastTick holds each track's final tick (0 when empty), which caps a legato extension.
        std::vector<std::vector<const MidiFileEvent*>> keys;    // in order of first appearance
        std::vector<std::vector<Sustain>> sustain = std::vector<std::vector<Sustain>> (16);
        std::vector<std::int64_t> lastTick;
    };

    Gathered gather (const ParsedMidiFile& file)
    {
        Gathered gathered;
        std::array<int, 16 * 128> keyIndex;
        keyIndex.fill (-1);
        for (const auto* event : mergedOrder (file))
        {
            if (event->isNoteOn() || event->isRelease())
            {
                // One slot per channel and note number (16 × 128); -1 marks a key not yet seen,
                // and its new index is its position in keys.
                auto& index = keyIndex[(std::size_t) (event->channel * 128 + event->data1)];
                if (index < 0)
                {
                    index = (int) gathered.keys.size();
                    gathered.keys.emplace_back();
                }
                gathered.keys[(std::size_t) index].push_back (event);
            }
            else if (event->isController (64))
            {
                gathered.sustain[(std::size_t) event->channel].push_back ({ event->tick, event->data2 });
            }
        }

        for (const auto& track : file.tracks)
            gathered.lastTick.push_back (track.empty() ? 0 : track.back().tick);
        return gathered;
    }

    // Pairs each release with the pending note-on; nothing for a key whose notes overlap or
    // whose release comes without an onset, since no move of such a key is safe.
    std::vector<NotePair> pairNotes (const std::vector<const MidiFileEvent*>& events)
    {
        std::vector<NotePair> pairs;
        const MidiFileEvent* pending = nullptr;
        for (const auto* event : events)
        {
            if (event->isNoteOn())
            {
                if (pending != nullptr)
                    return {};
                pending = event;
            }
            else
            {
                if (pending == nullptr)
                    return {};
                // An onset still pending when the events end has no release and yields no pair.
                pairs.push_back ({ pending, event });
                pending = nullptr;
            }
        }
        return pairs;
    }

    std::optional<std::int64_t> staccatoRelease (const FloatingTempoMap& map, std::int64_t s, std::int64_t q, double d)
    {
        // Example d = 0.4 s: d - minimumNote = 0.36 and 0.35 × d = 0.14, so cut = min(0.36,
        // min(0.14, 0.18)) = 0.14 s; the start tick is clamped to lie between s + 1 and q.
        const double cut = std::min (std::max (d - minimumNote, 0.0), std::min (0.35 * d, maximumCut));
        auto b = std::max (std::min (map.tick (map.seconds (q) - cut), q), s + 1);
        // Walks later from the target; the first tick where both limits hold gives the largest
        // allowed cut, and reaching q means no move.
        for (; b < q; ++b)
            if (map.seconds (q) - map.seconds (b) <= cutLimit
                && map.seconds (b) - map.seconds (s) >= noteLimit)
                return b;
        return std::nullopt;
    }

    std::optional<std::int64_t> legatoRelease (const FloatingTempoMap& map, std::int64_t q, double d, std::int64_t limit)
    {
        // Example d = 0.2 s: extension = min(0.05, 0.08) = 0.05 s; the search starts 0.05 s past
        // q, or at limit if that is sooner, and walks back toward q.
        const double extension = std::min (0.25 * d, maximumExtension);
        auto b = std::min (limit, map.tick (map.seconds (q) + extension));
        for (; b > q; --b)
            if (map.seconds (b) - map.seconds (q) <= extensionLimit)
                return b;
        return std::nullopt;
    }

    // The pedal events of a channel are in tick order: the search starts where the range does.
    bool pedalDown (const std::vector<Sustain>& sustain, std::int64_t lo, std::int64_t hi)
    {
        auto from = std::lower_bound (sustain.begin(), sustain.end(), lo,
                                      [] (const Sustain& event, std::int64_t tick) { return event.tick < tick; });
        for (auto at = from; at != sustain.end() && at->tick <= hi; ++at)
            if (at->value != 0)
                return true;
        // A pedal whose last event before lo left it down also holds the range.
        return from != sustain.begin() && std::prev (from)->value != 0;
    }
}

std::vector<BoundaryAdjustment> findBoundaryCandidates (const ParsedMidiFile& file, Articulation articulation)
{
    // Natural keeps every release where it is, so nothing is searched.
    if (articulation == Articulation::Natural)
        return {};

    const auto gathered = gather (file);
    const FloatingTempoMap map (file);
    std::vector<BoundaryAdjustment> candidates;

    for (const auto& key : gathered.keys)
    {
        const auto pairs = pairNotes (key);
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            const auto& onset = *pairs[i].onset;
            const auto& release = *pairs[i].release;
            // Pairs whose onset and release sit on different tracks are left alone.
            if (onset.track != release.track)
                continue;

            const auto s = onset.tick;
            const auto q = release.tick;
            const double d = map.seconds (q) - map.seconds (s);
            if (! (d > minimumNote && d < maximumNote))
                continue;

            std::optional<std::int64_t> moved;
            if (articulation == Articulation::Staccato)
            {
                moved = staccatoRelease (map, s, q, d);
            }
            else
            {
                const auto trackEnd = gathered.lastTick[(std::size_t) release.track];
                // One tick before the same key's next onset, and never past the release track's
                // last event, so an extended note cannot reach its successor.
                const auto limit = i + 1 < pairs.size() ? std::min (pairs[i + 1].onset->tick - 1, trackEnd) : trackEnd;
                moved = legatoRelease (map, q, d, limit);
            }
            if (! moved)
                continue;

            const auto b = *moved;
            // The span between old and new release is checked on the release's channel; any pedal
            // down in it cancels the move.
            if (pedalDown (gathered.sustain[(std::size_t) release.channel], std::min (b, q), std::max (b, q)))
                continue;

            // The candidate records the release event's track and index, the onset and release
            // ticks, and the new release tick.
            candidates.push_back ({ release.track, release.index, s, q, b });
        }
    }
    return candidates;
}

std::vector<BoundaryAdjustment> qualifyCandidates (const ParsedMidiFile& file,
                                                   const std::vector<BoundaryAdjustment>& candidates,
                                                   Articulation articulation)
{
    const ExactTempoMap map (file);
    const ExactTime division = file.division;
    std::vector<BoundaryAdjustment> accepted;

    for (const auto& candidate : candidates)
    {
        const auto onset = map.at (candidate.onsetTick);
        const auto release = map.at (candidate.releaseTick);
        const auto moved = map.at (candidate.newReleaseTick);

        const auto length = release - onset;
        // These limits mirror minimumNote, maximumNote and the other constants as exact values
        // multiplied by division; the moved note must still be at least the minimum length.
        if (! (length > 40000 * division && length < 1500000 * division) || moved - onset < 40000 * division)
            continue;

        const auto shift = moved - release;
        // Staccato needs a strictly earlier release cut by at most the maximum; Legato needs a
        // later one extended by at most the maximum.
        if (articulation == Articulation::Staccato && ! (shift >= -180000 * division && shift < 0))
            continue;
        if (articulation == Articulation::Legato && ! (shift >= 1 && shift <= 80000 * division))
            continue;
        accepted.push_back (candidate);
    }
    return accepted;
}

} // namespace tw
