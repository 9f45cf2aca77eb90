/*
 * Times runExactPass over a made-up 10,000-note piano line under two styles, and times writing and
 * reading the same notes through juce::MidiFile as a reference. Both fixtures are built once
 * before timing. Each iteration then copies the schedule, so every pass starts from the same input
 * and the reference pays for the same copy. Items processed count notes, so the three results
 * compare per note.
 */
#include "processor/exact/ExactPass.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
    constexpr int noteCount = 10000;

    // A piano line of 10,000 notes on one channel: legato-ish lengths, varied velocities.
    zn3::Schedule pianoPerformance()
    {
        zn3::Schedule schedule;
        // There are two events per note, so the reserve avoids regrowth while pushing.
        schedule.events.reserve (noteCount * 2);
        for (int i = 0; i < noteCount; ++i)
        {
            const double start = 0.3 * i;
            // Keys walk 36 to 83 in steps of 7 modulo 48; for example, i = 7 gives 36 + 49 % 48 =
            // 37. Velocities cycle from 40 to 119.
            const auto key = (std::uint8_t) (36 + (i * 7) % 48);
            zn3::Schedule::Event on { start, { 0x90, key, (std::uint8_t) (40 + i % 80), 0 }, 3, "note_on" };
            // The note-off comes 0.25 to 0.27 s after its note-on, before the next note-on at 0.3
            // s, so a key is never struck while still held.
            zn3::Schedule::Event off { start + 0.25 + 0.01 * (i % 3), { 0x80, key, 0, 0 }, 3, "note_off" };
            schedule.events.push_back (on);
            schedule.events.push_back (off);
        }
        return schedule;
    }

    tw::ReferenceTiming sourceTiming()
    {
        tw::ReferenceTiming timing;
        timing.timeFormat = 480;
        timing.firstNoteOnSeconds = 0.5;
        // These are raw meta events held as bytes; two fall at tick 0 and one at tick 1920, which
        // the reference writes as they stand.
        timing.tempoEvents.push_back ({ 0.0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 } });
        timing.tempoEvents.push_back ({ 0.0, { 0xFF, 0x58, 0x04, 4, 2, 24, 8 } });
        timing.tempoEvents.push_back ({ 1920.0, { 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80 } });
        return timing;
    }

    void runPass (benchmark::State& state, const char* style)
    {
        const auto performance = pianoPerformance();
        const auto timing = sourceTiming();
        for (auto _ : state)
        {
            // The copy sits inside the timed loop because the pass is handed the schedule to work
            // on, and each iteration must begin from the unaltered performance.
            auto schedule = performance;
            auto report = tw::runExactPass (schedule, timing, "piano", "standard", style, true);
            benchmark::DoNotOptimize (report);
            // Marking the event data as used keeps the pass's writes to the schedule from being
            // optimised away.
            benchmark::DoNotOptimize (schedule.events.data());
        }
        state.SetItemsProcessed (state.iterations() * noteCount);
    }

    void exactPassStaccato (benchmark::State& state) { runPass (state, "piano_heavy_staccato"); }
    void exactPassLegato (benchmark::State& state) { runPass (state, "piano_light_legato"); }

    // The reference cost: the same two tracks written and read back by juce::MidiFile.
    void juceMidiFileWriteAndRead (benchmark::State& state)
    {
        const auto performance = pianoPerformance();
        const auto timing = sourceTiming();
        for (auto _ : state)
        {
            auto schedule = performance;   // same copy the pass pays for
            juce::MidiMessageSequence reference, track;
            for (const auto& event : timing.tempoEvents)
                reference.addEvent (juce::MidiMessage (event.bytes.data(), (int) event.bytes.size(), event.tick));
            for (const auto& event : schedule.events)
                track.addEvent (juce::MidiMessage (event.bytes.data(), event.length,
                                                   std::round ((event.seconds + timing.firstNoteOnSeconds) * 960.0)));
            track.sort();

            juce::MidiFile file;
            file.setTicksPerQuarterNote (timing.timeFormat);
            file.addTrack (reference);
            file.addTrack (track);
            juce::MemoryOutputStream out;
            file.writeTo (out);

            // The input stream reads the written buffer in place, without copying it.
            juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
            juce::MidiFile read;
            benchmark::DoNotOptimize (read.readFrom (in));
            benchmark::DoNotOptimize (read.getNumTracks());
        }
        state.SetItemsProcessed (state.iterations() * noteCount);
    }
}

BENCHMARK (exactPassStaccato)->Unit (benchmark::kMillisecond);
BENCHMARK (exactPassLegato)->Unit (benchmark::kMillisecond);
BENCHMARK (juceMidiFileWriteAndRead)->Unit (benchmark::kMillisecond);
