/*
 * Measures the player's work per audio block on one dense schedule, built once and shared,
 * starting near its beginning and near its end, and the cost of exporting that schedule as a MIDI
 * file against JUCE's own file building and writing of the same events. The block runs feed the
 * player a fixed block context and a link of atomics that points at the shared schedule; the
 * export runs use a snapshot with eight tempo changes.
 */
#include "processor/playback/Playback.h"
#include "processor/playback/PerformanceExport.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int eventCount = 100000;
    // 512 / 48000 is about 10.67 ms of audio per block.
    constexpr double blockSeconds = blockSize / rate;

    // 100,000 events over 100 s: about ten per block, across fifteen MPE channels.
    const zn3::Schedule& denseSchedule()
    {
        static const zn3::Schedule schedule = []
        {
            zn3::Schedule s;
            s.hostModulationPermitted = true;
            s.events.reserve (eventCount);
            for (int i = 0; i < eventCount; ++i)
            {
                zn3::Schedule::Event e;
                // One event per millisecond, so 100,000 events span 100 s and a block of 10.67 ms
                // holds about ten.
                e.seconds = i * 0.001;
                // Each run of four events shares one channel nibble, 1 to 15; the channel moves on
                // every four events and repeats after sixty.
                const int ch = 1 + (i / 4) % 15;
                switch (i % 4)
                {
                    case 0: e.bytes = { (std::uint8_t) (0xb0 | ch), 74, 60, 0 }; break;
                    case 1: e.bytes = { (std::uint8_t) (0x90 | ch), (std::uint8_t) (48 + i % 24), 100, 0 }; break;
                    case 2: e.bytes = { (std::uint8_t) (0xe0 | ch), 0, 70, 0 }; break;
                    // (i - 2) is the key of the note-on two events earlier: for i = 7 it is 48 + 5
                    // = 53, the note-on of i = 5.
                    default: e.bytes = { (std::uint8_t) (0x80 | ch), (std::uint8_t) (48 + (i - 2) % 24), 0, 0 }; break;
                }
                // Every message here is three bytes long; the fourth byte is not sent.
                e.length = 3;
                s.events.push_back (e);
            }
            return s;
        }();
        return schedule;
    }

    // Plays consecutive blocks from `startSeconds`, wrapping back after a window of 200 blocks.
    void playBlocksFrom (benchmark::State& state, double startSeconds)
    {
        std::atomic<bool> armed { true }, transportWait { false }, freshArm { false }, restart { true },
            notesOff { false }, controllerReset { false }, original { false };
        std::atomic<int> sendState { 0 };
        std::atomic<std::int64_t> position { 0 };
        std::atomic<zn3::Schedule*> live { const_cast<zn3::Schedule*> (&denseSchedule()) }, liveOriginal { nullptr };
        std::atomic<double> playhead { -1.0 };
        // The link holds references to these atomics, so they must outlive the player's calls
        // within this run; armed and restart start true.
        tw::PlaybackLink link { armed, transportWait, freshArm, restart, notesOff, controllerReset, original,
                                sendState, position, live, liveOriginal, playhead };
        tw::Player player;
        tw::BlockContext context;
        context.numSamples = blockSize;
        context.sampleRate = rate;
        context.modulationEnabled = true;
        context.modulationValue = 0.5f;
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        // The start in samples: 97 s gives 4,656,000.
        const auto start = (std::int64_t) (startSeconds * rate);
        int block = 0;
        position = start;
        for (auto _ : state)
        {
            // Every 200 blocks, about 2.13 s, the position goes back to the start, so the run from
            // 97 s stays below the schedule's end near 100 s.
            if (++block == 200)
            {
                block = 0;
                position = start;
            }
            midi.clear();
            benchmark::DoNotOptimize (player.process (link, context, midi));
        }
        // The audio seconds played over the time taken, inverted: processing time per second of
        // audio, where 0.01 means 1% of realtime.
        state.counters["fraction_of_realtime"] = benchmark::Counter ((double) state.iterations() * blockSeconds,
                                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_BlockNearStart (benchmark::State& state) { playBlocksFrom (state, 1.0); }
    void BM_BlockNearEnd (benchmark::State& state) { playBlocksFrom (state, 97.0); }

    juce::MidiFile plainFileOf (const zn3::Schedule& s)
    {
        juce::MidiMessageSequence sequence;
        for (const auto& e : s.events)
            sequence.addEvent (juce::MidiMessage (e.bytes.data(), (int) e.length, std::round (e.seconds * 960.0)));
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (sequence);
        return file;
    }

    tw::ExportSnapshot snapshot()
    {
        tw::ExportSnapshot s;
        s.valid = true;
        s.tempo.timeFormat = 480;
        s.tempo.firstNoteOnSeconds = 0.25;
        for (int i = 0; i < 8; ++i)
        {
            // Tempos of 500,000 to 570,000 microseconds per quarter, one every 9,600 ticks, which
            // is twenty quarters at 480 ticks per quarter.
            auto m = juce::MidiMessage::tempoMetaEvent (500000 + i * 10000);
            m.setTimeStamp (i * 9600.0);
            s.tempo.tempoEvents.add (m);
        }
        return s;
    }

    // Building the file on the source grid and writing it, as export does (into memory).
    void BM_ExportPerformance (benchmark::State& state)
    {
        const auto& s = denseSchedule();
        const auto snap = snapshot();
        for (auto _ : state)
        {
            juce::MemoryOutputStream out;
            benchmark::DoNotOptimize (tw::performanceMidiFile (s, snap).writeTo (out, 1));
        }
    }

    // The reference: juce::MidiFile::writeTo of the same events, already in a file.
    void BM_MidiFileWriteTo (benchmark::State& state)
    {
        // The file is built once outside the loop, so only the writing is timed.
        const auto file = plainFileOf (denseSchedule());
        for (auto _ : state)
        {
            juce::MemoryOutputStream out;
            benchmark::DoNotOptimize (file.writeTo (out, 1));
        }
    }

    // The same events built into a sequence and a file, then written.
    void BM_MidiFileBuildAndWriteTo (benchmark::State& state)
    {
        for (auto _ : state)
        {
            juce::MemoryOutputStream out;
            // Unlike the run above, each iteration also builds the sequence and file from the
            // schedule.
            benchmark::DoNotOptimize (plainFileOf (denseSchedule()).writeTo (out, 1));
        }
    }
} // namespace

BENCHMARK (BM_BlockNearStart);
BENCHMARK (BM_BlockNearEnd);
BENCHMARK (BM_ExportPerformance)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MidiFileWriteTo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MidiFileBuildAndWriteTo)->Unit (benchmark::kMillisecond);
