// Any bytes picked as a MIDI file: the importer refuses or normalises, never crashes or stalls, and
// the program's one-reading import refuses exactly what reading with JUCE and normalising refuse.
#include "processor/source/SourceImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    namespace si = tw::SourceImport;

    juce::MidiFile picked;
    const auto readError = si::readMidiData (data, size, picked);
    if (readError.isEmpty())
        (void) si::originalTempoEvents (picked);

    const si::Timing timings[] = { { true, 97.0, 7, 8 }, { false, 120.0, 4, 4 } };
    for (auto& timing : timings)
    {
        const auto imported = si::importData (data, size, timing);
        if (readError.isNotEmpty())
        {
            if (imported.error != readError)
                __builtin_trap();
            continue;
        }

        juce::MidiFile copy (picked);
        auto result = si::normalise (copy, timing);
        if (imported.error != result.error)
            __builtin_trap();
        if (result.error.isNotEmpty())
            continue;

        juce::MemoryBlock written;
        {
            juce::MemoryOutputStream out (written, false);
            result.normalised.writeTo (out, 1);
        }
        juce::MidiFile reread;
        if (si::readMidiData (written.getData(), written.getSize(), reread).isEmpty())
            (void) si::notesOf (reread);
    }
    return 0;
}
