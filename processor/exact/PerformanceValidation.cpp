/*
 * Decides whether a parsed file is a plain piano performance, returning a short reason code for
 * the first rule it breaks or an empty text when none is broken. Header timing and track layout
 * are checked first, then each track's end-of-track. Only then are events walked in merged tick
 * order, so tempo conflicts and note pairing are judged across all tracks together, as they would
 * sound.
 */
#include "processor/exact/PerformanceValidation.h"

#include <array>

namespace tw
{

namespace
{
    bool isEndOfTrack (const MidiFileEvent& event) { return event.isMeta && event.metaType == 0x2F; }

    // Each track needs exactly one end-of-track, and it must be its last event; an empty track
    // fails because it has no last event.
    juce::String checkTrackEnds (const ParsedMidiFile& file)
    {
        for (const auto& track : file.tracks)
        {
            int ends = 0;
            for (const auto& event : track)
                ends += isEndOfTrack (event) ? 1 : 0;
            if (track.empty() || ! isEndOfTrack (track.back()) || ends != 1)
                return "invalid_track_end";
        }
        return {};
    }
}

const std::set<int>& allowedMetaTypes()
{
    static const std::set<int> types { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x2F, 0x58, 0x59 };
    return types;
}

juce::String validatePerformanceFile (const ParsedMidiFile& file)
{
    // Only formats 0 and 1 pass, with a division of 1 to 32767 ticks per quarter.
    if (file.format > 1 || file.division < 1 || file.division > 32767)
        return "unsupported_timing";
    if (file.tracks.empty() || (file.format == 0 && file.tracks.size() > 1))
        return "invalid_track_layout";
    if (auto trackEnd = checkTrackEnds (file); trackEnd.isNotEmpty())
        return trackEnd;

    const auto& metaTypes = allowedMetaTypes();
    std::array<std::array<int, 128>, 16> keyCounts {};
    std::array<bool, 16> hasNotes {};
    std::array<bool, 16> hasProgram {};
    // Tick and value of the last accepted tempo; -1 means no tick has a tempo yet, so the first
    // tempo cannot conflict.
    std::int64_t tempoTick = -1;
    std::int64_t tempoAtTick = 0;

    for (const auto* event : mergedOrder (file))
    {
        if (event->isMeta)
        {
            if (event->isTempo())
            {
                const auto tempo = event->tempo();
                // Several tempos at one tick pass only when they agree: 500000 twice at tick 960
                // passes, but 500000 then 400000 there fails.
                if (tempo == 0 || (event->tick == tempoTick && tempo != tempoAtTick))
                    return "invalid_or_conflicting_tempo";
                if (event->tick != tempoTick)
                {
                    tempoTick = event->tick;
                    tempoAtTick = tempo;
                }
            }
            else if (metaTypes.count (event->metaType) == 0)
            {
                return "unsupported_meta";
            }
            continue;
        }

        const auto kind = event->status & 0xF0;
        const auto channel = static_cast<std::size_t> (event->channel);
        // Counts are kept per channel and key: an onset adds one and a release takes one away, so
        // a release with no open onset drives the count below zero.
        if (event->isNoteOn() || event->isRelease())
        {
            hasNotes[channel] = true;
            auto& count = keyCounts[channel][static_cast<std::size_t> (event->data1)];
            count += event->isNoteOn() ? 1 : -1;
            if (count < 0)
                return "unmatched_release";
        }
        else if (kind == 0xB0)
        {
            // In General MIDI these are volume, sustain pedal and reverb depth; every other
            // controller number is refused.
            if (event->data1 != 7 && event->data1 != 64 && event->data1 != 91)
                return "unsupported_controller";
        }
        else if (kind == 0xC0)
        {
            // A program change is allowed once per channel, and only before that channel's first
            // note-on or release.
            if (hasNotes[channel] || hasProgram[channel])
                return "program_change_during_performance";
            hasProgram[channel] = true;
        }
        else
        {
            return "unsupported_event";
        }
    }

    // Any count still above zero here is an onset that was never released.
    for (const auto& channel : keyCounts)
        for (auto count : channel)
            if (count != 0)
                return "unmatched_onset";
    return {};
}

} // namespace tw
