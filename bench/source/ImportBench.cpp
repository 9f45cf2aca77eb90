// The two costs that must stay near JUCE's own parsers:
//   reply:  (checked parse + readEvents + install) / juce::JSON::parse alone  <= 1.5
//   import: the program's import (read, check, normalise, the copy's bytes and notes, the picked
//           file's timing) / juce::MidiFile::readFrom of the same bytes, on a synthetic 100k-note
//           file and on a real-shaped 2,739-note piano file; from a file it also writes the copy
#include "tests/source/RealShapedPiano.h"

#include "processor/perform/HelperReply.h"
#include "processor/playback/ScheduleExchange.h"
#include "processor/source/MidiFileWriting.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/source/SourceImport.h"

#include <benchmark/benchmark.h>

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
    const juce::MemoryBlock& midiBytes()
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

    void midiReadFrom (benchmark::State& state)
    {
        const auto& bytes = midiBytes();
        for (auto _ : state)
        {
            juce::MemoryInputStream in (bytes, false);
            juce::MidiFile file;
            benchmark::DoNotOptimize (file.readFrom (in));
        }
    }

    void midiNormalise (benchmark::State& state)
    {
        const auto& bytes = midiBytes();
        const tw::SourceImport::Timing timing { true, 100.0, 4, 4 };
        for (auto _ : state)
        {
            auto imported = tw::SourceImport::importData (bytes.getData(), bytes.getSize(), timing);
            if (imported.error.isNotEmpty())
                state.SkipWithError ("unreadable");
            benchmark::DoNotOptimize (imported.notes.data());
        }
    }

    // The same two from a file, as the user's pick is read: the importer opens it, checks that it
    // is a regular file and reads it through the descriptor.
    struct MidiOnDisk
    {
        juce::File file = juce::File::createTempFile (".mid");
        MidiOnDisk() { file.replaceWithData (midiBytes().getData(), midiBytes().getSize()); }
        ~MidiOnDisk() { file.deleteFile(); }
    };

    void midiReadFromFile (benchmark::State& state)
    {
        MidiOnDisk disk;
        for (auto _ : state)
        {
            juce::FileInputStream in (disk.file);
            juce::MidiFile file;
            benchmark::DoNotOptimize (file.readFrom (in));
        }
    }

    // The whole import from the user's file, as the program makes it: read once, normalised,
    // and the private copy written to a new file, which the next import removes.
    void importFromDisk (benchmark::State& state, const juce::File& picked, const tw::SourceImport::Timing& timing)
    {
        const auto folder = juce::File::createTempFile ("");
        folder.createDirectory();
        for (auto _ : state)
        {
            auto imported = tw::SourceImport::importFile (picked, timing);
            const auto copy = tw::createUniqueFile (folder, "imported.mid");
            if (imported.error.isNotEmpty() || ! tw::writeBytesInPlace (imported.normalisedBytes, copy))
                state.SkipWithError ("not imported");
            benchmark::DoNotOptimize (imported.notes.data());
            copy.deleteFile();
        }
        folder.deleteRecursively();
    }

    void midiImportFile (benchmark::State& state)
    {
        MidiOnDisk disk;
        importFromDisk (state, disk.file, { true, 100.0, 4, 4 });
    }

    const juce::MemoryBlock& pianoBytes()
    {
        static const juce::MemoryBlock bytes = realShapedPianoFile();
        return bytes;
    }

    void pianoReadFrom (benchmark::State& state)
    {
        const auto& bytes = pianoBytes();
        for (auto _ : state)
        {
            juce::MemoryInputStream in (bytes, false);
            juce::MidiFile file;
            benchmark::DoNotOptimize (file.readFrom (in));
        }
    }

    // Without a project tempo the file's tempo map turns every time into seconds, the costlier way.
    void pianoImport (benchmark::State& state, bool tempoKnown)
    {
        const auto& bytes = pianoBytes();
        const tw::SourceImport::Timing timing { tempoKnown, 100.0, 4, 4 };
        for (auto _ : state)
        {
            auto imported = tw::SourceImport::importData (bytes.getData(), bytes.getSize(), timing);
            if (imported.error.isNotEmpty())
                state.SkipWithError ("unreadable");
            benchmark::DoNotOptimize (imported.notes.data());
        }
    }

    void pianoImportProjectTempo (benchmark::State& state) { pianoImport (state, true); }
    void pianoImportFileTempo (benchmark::State& state) { pianoImport (state, false); }

    void pianoImportFile (benchmark::State& state)
    {
        const auto file = juce::File::createTempFile (".mid");
        file.replaceWithData (pianoBytes().getData(), pianoBytes().getSize());
        importFromDisk (state, file, { false, 100.0, 4, 4 });
        file.deleteFile();
    }
}

BENCHMARK (replyParseOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (replyParseReadInstall)->Unit (benchmark::kMillisecond);

// Each warms up first and repeats; compare the medians of one run.
#define TW_IMPORT_BENCHMARK(name) \
    BENCHMARK (name)->Unit (benchmark::kMillisecond)->MinWarmUpTime (0.3)->Repetitions (5)->ReportAggregatesOnly (true)
TW_IMPORT_BENCHMARK (pianoReadFrom);
TW_IMPORT_BENCHMARK (pianoImportProjectTempo);
TW_IMPORT_BENCHMARK (pianoImportFileTempo);
TW_IMPORT_BENCHMARK (pianoImportFile);
TW_IMPORT_BENCHMARK (midiReadFrom);
TW_IMPORT_BENCHMARK (midiNormalise);
TW_IMPORT_BENCHMARK (midiReadFromFile);
TW_IMPORT_BENCHMARK (midiImportFile);
