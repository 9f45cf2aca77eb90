// The two costs that must stay near JUCE's own parsers:
//   reply:  (checked parse + readEvents + install) / juce::JSON::parse alone  <= 1.5
//   import: the program's import (read, check, merge and normalise, the copy's bytes and notes,
//           the picked file's timing) / juce::MidiFile::readFrom of the same bytes  <= 1.5, on a
//           real-shaped 2,739-note piano file with the project's tempo and with the file's own,
//           and on a synthetic 100k-note file; from disk the import also writes the private copy.
//           Each case takes both in turns within every iteration after a warm-up, so the machine's
//           load falls on both alike, and reports both times and their ratio as counters.
//
// Medians of one Release run (load average 2.0 on 8 cores), import against readFrom:
//   piano, project tempo      0.32 / 0.33 ms  0.98x   (under callgrind 0.91x in instructions)
//   piano, file tempo         0.37 / 0.37 ms  1.01x   (under callgrind 0.96x)
//   piano, from disk          0.66 / 0.62 ms  1.10x   (with the copy written)
//   synthetic 100k notes      9.8 / 18.0 ms   0.55x
//   synthetic, from disk      10.0 / 16.6 ms  0.60x
#include "tests/source/RealShapedPiano.h"

#include "bench/InTurns.h"

#include "processor/perform/HelperReply.h"
#include "processor/playback/ScheduleExchange.h"
#include "processor/source/MidiFileWriting.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/source/SourceImport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
    constexpr int eventCount = 100000;
    constexpr int noteCount = 100000;

    // A performance-like reply: notes with expression controllers and bends between them.
    const juce::String& replyText()
    {
        static const juce::String text = []
        {
            juce::Random random (7);
            juce::MemoryOutputStream out;
            out << "{\"status\":\"ok\",\"host_modulation_permitted\":false,\"events\":[";
            for (int i = 0; i < eventCount; ++i)
            {
                auto t = i * 0.005;
                int kind = i % 4;
                if (i > 0)
                    out << ",";
                out << "{\"t\":" << juce::String (t, 6) << ",\"b\":[";
                if (kind == 0)      out << 144 << "," << 48 + random.nextInt (24) << "," << 1 + random.nextInt (126) << "],\"k\":\"note_on\"}";
                else if (kind == 1) out << 176 << ",11," << random.nextInt (128) << "],\"k\":\"cc11\"}";
                else if (kind == 2) out << 224 << "," << random.nextInt (128) << "," << random.nextInt (128) << "],\"k\":\"bend\"}";
                else                out << 128 << "," << 48 + random.nextInt (24) << ",0],\"k\":\"note_off\"}";
            }
            out << "]}";
            return out.toString();
        }();
        return text;
    }

    void replyParseOnly (benchmark::State& state)
    {
        const auto& text = replyText();
        for (auto _ : state)
        {
            auto reply = juce::JSON::parse (text);
            benchmark::DoNotOptimize (reply);
        }
    }

    void replyParseReadInstall (benchmark::State& state)
    {
        const auto& text = replyText();
        tw::ScheduleExchange exchange;
        std::unique_ptr<zn3::Schedule> owner;
        std::atomic<zn3::Schedule*> slot { nullptr };

        for (auto _ : state)
        {
            juce::var reply;
            if (! tw::parseReply (text, reply))
                state.SkipWithError ("unparseable");
            auto schedule = std::make_unique<zn3::Schedule>();
            juce::String error;
            if (! tw::readEvents (reply, *schedule, error))
                state.SkipWithError (error.toRawUTF8());
            tw::sortByTime (*schedule);
            exchange.publish (owner, slot, std::move (schedule));
        }
    }

    // A two-track file at 480 ticks per quarter with a tempo map, running status and pedal.
    const juce::MemoryBlock& syntheticBytes()
    {
        static const juce::MemoryBlock bytes = []
        {
            juce::Random random (11);
            juce::MidiMessageSequence conductor, notes;
            for (int i = 0; i < 16; ++i)
                conductor.addEvent (juce::MidiMessage::tempoMetaEvent (400000 + i * 10000).withTimeStamp (i * 480.0 * 8));
            for (int i = 0; i < noteCount; ++i)
            {
                auto note = 48 + random.nextInt (24);
                // Sixty-fourth notes: a longer file would be refused as too long to import.
                auto start = i * 30.0;
                notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (126))).withTimeStamp (start));
                notes.addEvent (juce::MidiMessage::noteOff (1, note).withTimeStamp (start + 25.0));
                if (i % 64 == 0)
                    notes.addEvent (juce::MidiMessage::controllerEvent (1, 64, i % 128 == 0 ? 127 : 0).withTimeStamp (start));
            }
            juce::MidiFile file;
            file.setTicksPerQuarterNote (480);
            file.addTrack (conductor);
            file.addTrack (notes);
            juce::MemoryOutputStream out;
            file.writeTo (out, 1);
            return out.getMemoryBlock();
        }();
        return bytes;
    }

    const juce::MemoryBlock& pianoBytes()
    {
        static const juce::MemoryBlock bytes = realShapedPianoFile();
        return bytes;
    }

    using BytesOf = const juce::MemoryBlock& (*)();

    const tw::SourceImport::Timing projectTempo { true, 100.0, 4, 4 };
    const tw::SourceImport::Timing fileTempo { false, 100.0, 4, 4 };

    // The allocator gathers small freed blocks only when a large block is next asked for. JUCE's
    // reader frees thousands of small blocks, which the import's first large block would otherwise
    // gather in its time; a large block asked for between the two, untimed, leaves each side with
    // only its own work.
    void settleFreedMemory()
    {
        auto* block = std::malloc (256 * 1024);
        benchmark::DoNotOptimize (block);
        std::free (block);
    }

    // JUCE's reader and the import of one file in turns, each a callable.
    template <typename ReadFrom, typename Import>
    void inTurns (benchmark::State& state, ReadFrom readFrom, Import import)
    {
        // The warm-up rounds warm the heap, the caches and the page cache.
        tw::bench::timeInTurns (state, 5, tw::bench::Side { "read_from_ms", readFrom }, tw::bench::Side { "import_ms", import },
                                settleFreedMemory);
    }

    // The import from memory: read, check, merge and normalise, the copy's bytes and notes, the
    // picked file's timing.
    void BM_ImportAgainstReadFrom (benchmark::State& state, BytesOf bytesOf, const tw::SourceImport::Timing* timing)
    {
        const auto& bytes = bytesOf();
        bool failed = false;
        size_t notes = 0;
        inTurns (state,
                 [&]
                 {
                     juce::MemoryInputStream in (bytes, false);
                     juce::MidiFile file;
                     benchmark::DoNotOptimize (file.readFrom (in));
                 },
                 [&]
                 {
                     auto imported = tw::SourceImport::importData (bytes.getData(), bytes.getSize(), *timing);
                     failed = failed || imported.error.isNotEmpty();
                     notes = imported.notes.size();
                     benchmark::DoNotOptimize (imported.notes.data());
                 });
        state.counters["notes"] = (double) notes;
        if (failed)
            state.SkipWithError ("not imported");
    }

    // The same from a file, as the user's pick is taken: JUCE's reader on a FileInputStream
    // against the import opening the file, checking that it is a regular file, reading it
    // through the descriptor, and writing the private copy to a new file (removed again).
    void BM_ImportFileAgainstReadFrom (benchmark::State& state, BytesOf bytesOf, const tw::SourceImport::Timing* timing)
    {
        const auto folder = juce::File::createTempFile ("");
        folder.createDirectory();
        const auto picked = folder.getChildFile ("picked.mid");
        picked.replaceWithData (bytesOf().getData(), bytesOf().getSize());

        bool failed = false;
        size_t notes = 0;
        inTurns (state,
                 [&]
                 {
                     juce::FileInputStream in (picked);
                     juce::MidiFile file;
                     benchmark::DoNotOptimize (file.readFrom (in));
                 },
                 [&]
                 {
                     auto imported = tw::SourceImport::importFile (picked, *timing);
                     const auto copy = tw::createUniqueFile (folder, "imported.mid");
                     failed = failed || imported.error.isNotEmpty() || ! tw::writeBytesInPlace (imported.normalisedBytes, copy);
                     notes = imported.notes.size();
                     benchmark::DoNotOptimize (imported.notes.data());
                     copy.deleteFile();
                 });
        state.counters["notes"] = (double) notes;
        folder.deleteRecursively();
        if (failed)
            state.SkipWithError ("not imported");
    }
}

BENCHMARK (replyParseOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (replyParseReadInstall)->Unit (benchmark::kMillisecond);

// Each case takes JUCE's reader and the import in turns, repeated; compare the medians.
#define TW_IMPORT_BENCHMARK(function, name, bytes, timing, iterations) \
    BENCHMARK_CAPTURE (function, name, bytes, &timing)->Unit (benchmark::kMillisecond)->UseRealTime() \
        ->Iterations (iterations)->Repetitions (5)->ReportAggregatesOnly (true)
TW_IMPORT_BENCHMARK (BM_ImportAgainstReadFrom, piano_project_tempo, pianoBytes, projectTempo, 200);
TW_IMPORT_BENCHMARK (BM_ImportAgainstReadFrom, piano_file_tempo, pianoBytes, fileTempo, 200);
TW_IMPORT_BENCHMARK (BM_ImportFileAgainstReadFrom, piano_file_tempo_from_disk, pianoBytes, fileTempo, 200);
TW_IMPORT_BENCHMARK (BM_ImportAgainstReadFrom, synthetic_100k_project_tempo, syntheticBytes, projectTempo, 5);
TW_IMPORT_BENCHMARK (BM_ImportFileAgainstReadFrom, synthetic_100k_project_tempo_from_disk, syntheticBytes, projectTempo, 5);
